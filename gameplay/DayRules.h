// The three kinds of day: the belt of a standard day, the bonus day's box and the picture
// day's search. Each kind is one rules type behind IDayRules; a day asks its level for its
// rules (the kind comes from the level file) and the session, the screens, the painter and
// the bots go through them instead of testing the kind again and again.
//
// The rules hold no state: what the box and the search keep lives in the session, so a day
// and its rules can be made and dropped in any order.
#pragma once

#include "foundation/Input.h"

#include <cstdint>

class TLevelSession;
class tLevel;
struct TLevelFrame;

using TLevelMouseButton = TMouseButton;

enum class TDayKind : uint8_t { Belt, BonusBox, PictureSearch };

// What the kinds of day show and keep differently, each named for what it decides.
struct TDayFacts {
    // The belt carries the player's own outfits (the other days bring their level file's
    // pieces), so the day's length follows the player's pace and the served outfits are
    // what that pace is measured on; its wins count towards the shop's unlocks and it
    // shows the bought upgrades in its scene.
    bool PlayersOwnOutfits = false;
    // The standard results and failure windows; the other days share the variant ones.
    bool StandardResults = false;
    // The day pays its takings won or lost: a lost day keeps them (and the shopkeeper is
    // glad of it), and the results show them on top of the day's prize.
    bool PaysTakings = false;
    // The day can end before its time with no move left.
    bool CanRunOutOfMoves = false;
    // Clock, menu and hint buttons sit on the search panel instead of the standard one:
    // the clock there counts the time used from an empty face, the day's pieces get small
    // copies for the panel, and the result windows make room for it.
    bool OnSearchPanel = false;
    // The belt's track is drawn under the pieces.
    bool DrawsTrack = true;
    // The pieces are drawn as whole tokens (no halves, no halo).
    bool PiecesAsTokens = false;
    // The part of "WGame" shown besides the standard panel (none on a standard day).
    const char* PlayPanel = nullptr;
    // The day's name in the results ("WResource_LDay..."); only the variant results use it.
    const char* ResultsDayName = nullptr;
    // The menu the day's menu button opens.
    const char* MenuWindow = "WGameMenu";
    // The hint shown before the day when the player asks for hints.
    const char* HintWindow = "WHintBeforeLevel";
};

class IDayRules {
public:
    virtual ~IDayRules() = default;

    virtual TDayKind Kind() const = 0;
    virtual const TDayFacts& Facts() const = 0;

    // The level file is read: the box is filled, the heaps are laid out.
    virtual void Prepare(TLevelSession& /*day*/) const {}
    // A demo plays the day: goals it never reaches on its own, or where its recording ends.
    virtual void SetDemoGoals(tLevel& /*level*/) const {}
    // One frame of the running day.
    virtual void Tick(TLevelSession& day, const TLevelFrame& frame) const = 0;
    // The mouse over the day (the belt's own hover and drag come first on every day).
    virtual void MouseMove(TLevelSession& /*day*/, int32_t /*x*/, int32_t /*y*/) const {}
    virtual void MouseDown(TLevelSession& day, TLevelMouseButton button, int32_t x, int32_t y) const = 0;
    virtual void MouseUp(TLevelSession& /*day*/, TLevelMouseButton /*button*/, int32_t /*x*/, int32_t /*y*/) const {}
    // The times the day keeps of its own wait by this much, like the belt's.
    virtual void Shift(TLevelSession& /*day*/, int64_t /*by*/) const {}
    // The day's score in its result: the money taken, or on the picture day the outfits found.
    virtual int32_t Score(const TLevelSession& day) const;
};

// The rules of a kind; they live as long as the program.
const IDayRules& DayRules(TDayKind kind);
