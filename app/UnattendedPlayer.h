// A player at the game's window from the title to the game's end, for runs with a bot and
// no start day: it names a new player, reads or skips the stories, answers every window
// with its named buttons and buys in the catalogue, always through the mouse and keys a
// person uses; the days themselves are the level bot's. After the game-complete window
// and the high scores it quits from the title, so a whole game is one unattended run.
#pragma once

#include "platform/InputEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IClock;
class IWidgetLocator;
class TQelGameEngine;
struct TPersonProfile;

// How long a player looks at a window before pressing its button, and whether the
// stories are read line by line or skipped.
struct TWindowPace {
    int64_t LookMs = 250;   // from a window's change to the first press
    int64_t RetryMs = 1000;  // a press that changed nothing is tried again after this
    int64_t ReadMs = 0;      // a story's line stays this long before Next; 0: skipped
};
// Greedy and the other bots answer at once and skip the stories; the person-like players
// take a few of their clicks to look and read every line.
TWindowPace WindowPaceOf(const TPersonProfile* person);

// The catalogue's purchase policy: on each visit the cheapest outfit on the wear page
// that the money shown reaches (its price as the page prints it), one a visit, as a
// player who wants to see a new outfit in play first; the interior page is left alone.
// Returns the slot (1 to 6) or nothing. price(slot) is a slot's printed price, nothing
// for a slot that cannot be bought (empty, locked, bought).
std::optional<int32_t> CheapestAffordableSlot(int64_t money,
                                              const std::function<std::optional<int64_t>(int32_t)>& price);

// The number a caption shows ("1 250", "$980"): its digits; nothing without any.
std::optional<int64_t> CaptionNumber(const std::string& caption);

class TUnattendedPlayer {
public:
    // send delivers one input event as the window would; name is typed into the name
    // windows.
    TUnattendedPlayer(TQelGameEngine& engine, const IWidgetLocator& widgets, const IClock& clock, TWindowPace pace,
                      std::string name, std::function<void(const TInputEvent&)> send);

    // Before each frame, as a player's input would come.
    void Frame();
    // The game-complete window has been answered.
    bool GameFinished() const { return gameFinished_; }

private:
    // The press for the state on the screen now: a button's name, or empty.
    std::string ChooseButton();
    std::string ChooseInStory() const;
    std::string ChooseInCatalogue();
    bool Visible(const std::string& widget) const;
    std::string Caption(const std::string& widget) const;
    void Click(const std::string& widget);
    void Type(const std::string& text);
    void Send(TInputKind kind, int32_t x, int32_t y);

    TQelGameEngine& engine_;
    const IWidgetLocator& widgets_;
    const IClock& clock_;
    TWindowPace pace_;
    std::string name_;
    std::function<void(const TInputEvent&)> send_;
    std::string seen_;           // the screen's mode and top window when last looked at
    int64_t changedAt_ = 0;      // when that changed
    int64_t nextPressAt_ = 0;    // no press before this
    bool typed_ = false;         // the name is in the name window's field
    bool boughtThisVisit_ = false;
    bool gameFinished_ = false;
    bool scoresSeen_ = false;
};

// The name the unattended player gives itself: its bot's, capitalised ("Greedy").
std::string UnattendedName(const std::string& bot);
