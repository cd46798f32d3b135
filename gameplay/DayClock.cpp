// The day's clock and its alert.
#include "gameplay/DayClock.h"

#include "audio/SoundEvents.h"
#include "gameplay/Level.h"
#include "gameplay/LevelGame.h"

#include <algorithm>
#include <climits>

namespace {

// Keeps a day's time left and its end-of-day alert. Each call works the time left out from the
// level's start and length, and in the closing window sounds and shows the alert at most once per
// repeat interval. It reports when the time has run out and no completion is pending.
constexpr int32_t kAlertWindow = 30000;  // ms of time left when the alert starts
constexpr int32_t kAlertRepeat = 5000;   // ms
constexpr const char* kAlertEffect = "efTimeEnd.xml";

}  // namespace

bool TickDayClock(tLevel& level, TLevelGame& game, int64_t now, TPoint alertAt)
{
    TLevelFlow& flow = level.Play.Flow;
    // Example: LevelTime 120000 and LevelStart 5000 at now 100000 give 25000 ms left, which is
    // inside the alert window.
    const int64_t left = level.Times.LevelTime + level.Times.LevelStart - now;
    level.Times.TimeLeft = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    if (left > 0 && left <= kAlertWindow && flow.AlertAt <= now) {
        level.Sounds().AddSoundEffect("AlertTime");
        level.Effects().CreateEffect(TEffectList::Screen, kAlertEffect, alertAt.X, alertAt.Y);
        // The next alert can come no earlier than kAlertRepeat after this one.
        flow.AlertAt = now + kAlertRepeat;
    }
    if (left >= 1 || level.Times.CompleteAt != 0)
        return false;
    game.TheHost().DeleteScreenEffect(kAlertEffect);
    return true;
}
