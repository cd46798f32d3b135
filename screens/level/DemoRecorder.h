// The developers' demo recording: while it is on, every day is recorded from its start
// (or from the moment it was switched on) to its end and written beside the program.
#pragma once

#include <cstdint>
#include <filesystem>

class TGameLog;
class TLevelSession;

class TDemoRecorder {
public:
    TDemoRecorder(TGameLog& log, std::filesystem::path programFolder)
        : log_(log), programFolder_(std::move(programFolder))
    {
    }

    // Debug: recording on or off; a day under way is recorded from now, or written now.
    void Toggle(TLevelSession* day);
    bool On() const { return on_; }
    // Debug: the next day started is recorded (the custom-level list's box).
    void RecordNextDay(bool record) { nextDay_ = record; }
    // A day was loaded: it records when recording is on or it was asked for.
    void DayLoaded(TLevelSession& day);
    // A day ends: what it recorded is written.
    void DayEnds(const TLevelSession& day) const;

private:
    TGameLog& log_;
    std::filesystem::path programFolder_;
    bool on_ = false;
    bool nextDay_ = false;
};
