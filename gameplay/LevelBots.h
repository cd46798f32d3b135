// The bots that play a day: they see the level as the screen shows it and act only through
// a mouse, so the simulator and the game (where the bot's clicks take the player's path
// through the interface) play alike.
#pragma once

#include "gameplay/LevelInput.h"

#include <cstdint>
#include <memory>
#include <string>

class TLevelGame;
class TLevelSession;
struct TPixelSearch;
class tLevel;

// The mouse a bot plays with.
class ILevelMouse {
public:
    virtual ~ILevelMouse() = default;
    virtual void Move(int32_t x, int32_t y) = 0;
    // A press is the button going down and up again at (x, y).
    virtual void Press(TLevelMouseButton button, int32_t x, int32_t y) = 0;
};

// The day's own mouse entry points, with no window in between (the simulator).
class TSessionMouse final : public ILevelMouse {
public:
    explicit TSessionMouse(TLevelSession& day) : day_(day) {}
    void Move(int32_t x, int32_t y) override;
    void Press(TLevelMouseButton button, int32_t x, int32_t y) override;

private:
    TLevelSession& day_;
};

// The clicks a bot made on its days, and how many of them went astray.
struct TBotTally {
    int32_t Clicks = 0;
    int32_t Mistakes = 0;
};

class TLevelBot {
public:
    virtual ~TLevelBot() = default;
    // Called before every frame while the day is played and not paused.
    virtual void Act(TLevelSession& day, ILevelMouse& mouse, int64_t now) = 0;
    virtual TBotTally Tally() const { return {}; }
};

// How a person plays: the pace of the hand and the eyes, and how often the hand slips.
struct TPersonProfile {
    const char* Name;
    int64_t ClickMs;      // median time from one click to the next
    double ClickSpread;   // sigma of the logarithm of that time
    double MistakeRate;   // share of aimed clicks on the wrong piece or beside it
    int64_t NoticeMs;     // median time before a new customer is seen
    double NoticeSpread;  // sigma of the logarithm of that time
    int64_t SearchMs;     // mean time to find a part of the reference size lying in the open
    uint32_t Salt;        // each kind of person draws from a stream of its own
};

// The person-like players by name; nothing for another name.
const TPersonProfile* FindPersonProfile(const std::string& name);

// How well a part of a search picture is hidden: the area of it that can be seen and
// clicked (pixels), and the share of that area lying over the other pictures of the heap
// (a part on the heap blends into it, one on the bare floor stands out).
struct THiddenPart {
    int32_t VisibleArea = 0;
    double OverHeapShare = 0.0;
};
THiddenPart MeasureHiddenPart(const tLevel& level, TLevelGame& game, const TPixelSearch& search, int32_t heap);
// The mean time the person takes to spot such a part.
int64_t MeanSearchMs(const TPersonProfile& person, const THiddenPart& part);

// The stream of a person-like player on one day: the run's seed, the shop and the day.
uint32_t PersonStreamSeed(uint32_t seed, uint32_t salt, int32_t episod, int32_t levelIndex);

// "greedy" builds and serves what the customers want, "random" clicks random pieces at
// random moments (from its own stream, seeded from seed), "idle" does nothing; "player"
// and "relaxed" play as greedy does at a person's pace, with a person's slips, eyes and
// search. Nothing for another name.
std::unique_ptr<TLevelBot> MakeLevelBot(const std::string& name, uint32_t seed);
// The names MakeLevelBot takes, for messages.
std::string LevelBotNames();
