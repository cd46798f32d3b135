// Recording played days as demos.
#include "screens/level/DemoRecorder.h"

#include "foundation/QelLog.h"
#include "gameplay/DemoReplay.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"

#include <utility>

void TDemoRecorder::Toggle(TLevelSession* day)
{
    on_ = !on_;
    log_.WriteLog(on_ ? "Demo recording on" : "Demo recording off");
    if (!day)
        return;
    tLevel& level = day->Level();
    if (on_ && !level.Demo.Recording) {
        // A day under way is recorded from now; the demo replays it on a fresh day.
        level.Demo.Recording = true;
        level.Demo.RecordStart = day->Now();
        level.Demo.Lines.clear();
    } else if (!on_) {
        SaveRecordedDemo(level, programFolder_);
        level.Demo.Recording = false;
    }
}

void TDemoRecorder::DayLoaded(TLevelSession& day)
{
    day.Level().Demo.Recording = on_ || std::exchange(nextDay_, false);
}

void TDemoRecorder::DayEnds(const TLevelSession& day) const { SaveRecordedDemo(day.Level(), programFolder_); }
