// The way a game goes between its screens. A screen tells the journey what happened on
// it (a day won, the catalogue closed, the continue window's choice); the journey decides
// which screen comes next and opens it. No screen opens another, so no screen needs to
// know the others.
#pragma once

#include <cstdint>
#include <string>

enum class TJourneyEvent : uint8_t {
    // The loading put the game's data in place, and again when the splash is over.
    GameLoaded,
    // A new profile was made and chosen in the profile windows.
    ProfileMade,
    // The continue window's new game: the record is reset and saved already.
    NewGameChosen,
    // The continue window's play: the saved day, or the map before a shop's first day.
    SavedGameChosen,
    // The quit question's way to the map (over the title or a day's menu).
    MapChosen,
    // The title's developer button, or the level editor closed: the list of days.
    CustomDaysChosen,
    // A day of the developers' list was chosen (Episod, Level, RecordDemo).
    CustomDayChosen,
    // The walk into a shop on the map ended, or its start button was pressed.
    ShopEntered,
    // The map's window under the game's end was closed.
    GameEndSeen,
    // The practice window's way back to the title.
    PracticeLeft,
    // The catalogue closed; Introduction is a dialog the next day opens with.
    CatalogueClosed,
    // A day could not be loaded, or the window that returns to it found none.
    NoDay,
    // A day's results closed (a won standard day, a bonus or picture day won or lost),
    // or a bonus day was skipped.
    DayOver,
    // The continue button over a won day.
    DayContinued,
    // The failure window of a standard day closed.
    DayLost,
    // The abort question over a day's menu was answered yes.
    DayAbandoned,
    // The menu's way back to the title.
    DayQuit,
    // A day's introduction ended that leads to the instruction page of its kind.
    DayIntroduced,
    // The play button under the instruction page before a day.
    InstructionsRead,
    // The instruction pages' OK; OverDay when they were opened over a day's menu.
    InstructionsClosed,
    // The game's end was named for the high scores.
    GameCompleteNamed,
};

struct TJourneyReport {
    // What happened, with nothing more to say about it.
    TJourneyReport(TJourneyEvent what) : What(what) {}  // NOLINT: reports read as {event}

    TJourneyEvent What;
    std::string Introduction;
    bool OverDay = false;
    int32_t Episod = 0;
    int32_t Level = 0;
    bool RecordDemo = false;
};

class IJourney {
public:
    virtual ~IJourney() = default;
    // What happened; the screens the journey opens are in place when this returns (their
    // modes follow at the top of the next frame's tick).
    virtual void Report(const TJourneyReport& report) = 0;
    // A day is loaded, played or paused.
    virtual bool DayUnderWay() const = 0;
    // The day is one of the developers' list: when it is over the title shows instead of
    // the next day, and the player's progress stays.
    virtual bool PlaysCustomDay() const = 0;
};
