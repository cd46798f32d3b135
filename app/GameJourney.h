// The journey through the game: what comes after each thing that happens on a screen.
// New game and continue, a day won, lost, left or skipped, the catalogue between two
// days, the next day or the next shop's map, the game's end, the developers' days, the
// instruction pages before a day and the title. It owns the flow's own state (whether
// the day is one of the developers' list) and opens screens through their own calls.
#pragma once

#include "screens/Journey.h"

class TPlayersFile;
class TScreenSet;

class TGameJourney final : public IJourney {
public:
    // Keeps the screen set; nothing of it is used before the first report.
    TGameJourney(TScreenSet& screens, TPlayersFile& players) : s_(screens), players_(players) {}

    void Report(const TJourneyReport& report) override;
    bool DayUnderWay() const override;
    bool PlaysCustomDay() const override { return customDay_; }

private:
    // The title as the game starts it: its window over its picture and its air.
    void ShowTitle();
    // A day is left for the title: the day ends, every window and effect closes, the
    // title's music comes back.
    void LeaveDayForTitle();
    // After a day's results: a standard day next in the same shop is reached through the
    // catalogue; anything else goes on as the continue button does.
    void GoOnAfterDay();
    // The next day of the episode, or the finished shop's moment and the next map, or
    // the end of the game.
    void ContinueAfterDay();
    void OpenInstructionsBeforeDay();
    void SavePlayer();

    TScreenSet& s_;
    TPlayersFile& players_;
    bool customDay_ = false;
};
