// The level's score and the player's achievements.
#include "gameplay/Scoring.h"

#include "foundation/Text.h"
#include "gameplay/Level.h"
#include "gameplay/LevelGame.h"
#include "gameplay/Serving.h"

#include <algorithm>

namespace {

// Points taken for each lost garment.
constexpr int32_t kLostGarmentPenalty = 10;
// A countdown that has done its work cannot be reached again in this level.
constexpr int32_t kSpentCountdown = 10000;
// The same spent mark for the extra expert threshold, which is compared against a whole percentage
// above ExGoal.
constexpr int32_t kSpentExpertCountdown = 1000000;

// The score never falls below a goal it has reached.
int32_t ScoreFloor(const tLevel& level, int32_t score)
{
    // The floor is the higher of Goal and ExGoal among those the score has reached. With Goal 100
    // and ExGoal 200, a score of 150 gives 100 and a score of 250 gives 200.
    int32_t floor = 0;
    if (score >= level.Goals.Goal)
        floor = level.Goals.Goal;
    if (score >= level.Goals.ExGoal)
        floor = std::max(floor, level.Goals.ExGoal);
    return std::max(floor, 0);
}

// One countdown step: below 1 it unlocks its item and is spent.
void CountDown(tLevel& level, TLevelGame& game, TUnlockCountdown& countdown, int64_t now)
{
    // After unlocking, the countdown restarts from kSpentCountdown, so later steps keep
    // decrementing from there.
    --countdown.Value;
    if (countdown.Value < 1) {
        UnlockShopItem(level, game, countdown.Slot, now);
        countdown.Value = kSpentCountdown;
    }
}

void CheckExtraExpert(tLevel& level, TLevelGame& game, int64_t now)
{
    const int32_t exGoal = level.Goals.ExGoal;
    const int32_t score = level.Play.Score.LevelScore;
    if (!CountsForUnlocks(level) || exGoal <= 0 || score < exGoal)
        return;
    TUnlockCountdown& threshold = game.ThePlayer().Unlock.ExtraExpertGoal;
    // This is an integer percent above ExGoal: ExGoal 200 and a score of 250 give 25, which
    // unlocks when the threshold is 25 or less.
    const int64_t percent = (static_cast<int64_t>(score) - exGoal) * 100 / exGoal;
    if (percent >= threshold.Value) {
        UnlockShopItem(level, game, threshold.Slot, now);
        threshold.Value = kSpentExpertCountdown;
    }
}

}  // namespace

bool CountsForUnlocks(const tLevel& level)
{
    return level.Rules().Facts().PlayersOwnOutfits && level.LevelIndex > 0 && !level.Demo.Playback;
}

// In demo playback the score stays unchanged and the call returns true. Otherwise the new score is
// clamped between the floor and INT32_MAX. The result is whether it changed, though a queue entry
// is added either way.
bool AddScore(tLevel& level, TLevelGame& game, int32_t amount, int32_t delay, int64_t now)
{
    if (level.Demo.Playback)
        return true;
    TLevelScoring& score = level.Play.Score;
    const int32_t before = score.LevelScore;
    const int32_t floor = ScoreFloor(level, before);
    const int64_t raw = static_cast<int64_t>(before) + amount;
    score.LevelScore = static_cast<int32_t>(std::clamp<int64_t>(raw, floor, INT32_MAX));
    // The money moves with the score, so a loss the floor absorbs costs no money either.
    game.ThePlayer().CurrentScore += score.LevelScore - before;
    score.ScoreQueue.push_back({now + delay, score.LevelScore});
    CheckExtraExpert(level, game, now);
    return score.LevelScore != before;
}

void ChargeLostGarment(tLevel& level, TLevelGame& game, int64_t now)
{
    // The charge goes through AddScore, so the floor may absorb it. The no-loss flag and the lost
    // count change even then.
    AddScore(level, game, -kLostGarmentPenalty, 0, now);
    level.Play.Score.NoLossFlag = false;
    ++level.Play.Score.GarmentsLost;
}

int32_t OutfitValue(const tLevel& level, TLevelGame& game, int32_t typeIndex)
{
    return game.TypeValue(level, typeIndex) + game.ThePlayer().ShopBonus;
}

void CountCombo(tLevel& level, TLevelGame& game, int32_t n, int64_t now)
{
    // Values outside 2..kMaxCombo are ignored. A combo of 4 counts one Incredible and steps the
    // Great, Excellent and Incredible countdowns.
    if (n < 2 || n > kMaxCombo)
        return;
    TLevelScoring& score = level.Play.Score;
    TUnlockCountdowns& unlock = game.ThePlayer().Unlock;
    switch (n) {
    case 2: ++score.GreatCount; break;
    case 3: ++score.ExelentCount; break;
    case 4: ++score.IncredibleCount; break;
    default: ++score.FantasticCount; break;
    }
    CountDown(level, game, unlock.Great, now);
    if (n >= 3)
        CountDown(level, game, unlock.Excellent, now);
    if (n >= 4)
        CountDown(level, game, unlock.Incredible, now);
    if (n >= 5)
        CountDown(level, game, unlock.Fantastic, now);
}

void CountEmptiedBag(tLevel& level, TLevelGame& game, int64_t now)
{
    TLevelScoring& score = level.Play.Score;
    ++score.BagsCount;
    TUnlockCountdown& threshold = game.ThePlayer().Unlock.BagsCount;
    // The level's own bag count is compared, not the player's best.
    if (CountsForUnlocks(level) && score.BagsCount >= threshold.Value) {
        UnlockShopItem(level, game, threshold.Slot, now);
        threshold.Value = kSpentCountdown;
    }
}

void UnlockShopItem(tLevel& level, TLevelGame& game, int32_t slot, int64_t /*now*/)
{
    // A slot outside 1..kUpgradeSlots does nothing. Within range, it is flagged for the player and
    // listed once in UnlockedSlots.
    if (slot < 1 || slot > kUpgradeSlots)
        return;
    game.ThePlayer().NewlyUnlocked[static_cast<size_t>(slot - 1)] = true;
    std::vector<int32_t>& slots = level.Play.Flow.UnlockedSlots;
    if (std::find(slots.begin(), slots.end(), slot) == slots.end())
        slots.push_back(slot);
}

void UpdateAchievements(tLevel& level, TLevelGame& game, int64_t now)
{
    // The player's counts keep their maxima across levels. The no-loss unlock fires only the first
    // time a level ends without a loss.
    if (!CountsForUnlocks(level))
        return;
    TPlayer& player = game.ThePlayer();
    const TLevelScoring& score = level.Play.Score;
    player.BagsCount = std::max(player.BagsCount, score.BagsCount);
    player.GreatCount = std::max(player.GreatCount, score.GreatCount);
    player.ExelentCount = std::max(player.ExelentCount, score.ExelentCount);
    player.IncredibleCount = std::max(player.IncredibleCount, score.IncredibleCount);
    player.FantasticCount = std::max(player.FantasticCount, score.FantasticCount);
    if (!player.NoMinus10 && score.NoLossFlag)
        UnlockShopItem(level, game, player.Unlock.NoMinus10Slot, now);
    player.NoMinus10 = player.NoMinus10 || score.NoLossFlag;
    const int32_t exGoal = level.Goals.ExGoal;
    if (exGoal > 0 && score.LevelScore > exGoal) {
        // The percent above ExGoal is rounded half to even: ExGoal 200 and a score of 205 give
        // 2.5, which becomes 2.
        double percent = static_cast<double>(score.LevelScore - exGoal) / exGoal * 100.0;
        player.ExtraExpertGoal = std::max(player.ExtraExpertGoal, RoundHalfEven(percent));
    }
}
