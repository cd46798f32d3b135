// Replaying a recorded game on its day.
#include "gameplay/DemoReplay.h"

#include "gameplay/BonusBox.h"
#include "gameplay/FishBirth.h"
#include "gameplay/FishkaType.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"

#include <cmath>

// Records the player's clicks as demo lines on a level that is recording, saves them after their
// day's header, and plays recordings back through a TDemoReplay. TDemoReplay drives a TDemoCursor
// over the session's clock and turns each event into a session mouse call, a belt piece or a box
// cell. Events whose values do not fit the level are counted and logged once, through a flag that
// may outlive the replay. DemoStateHash folds the session's visible state into one 64-bit value so
// that two replays can be compared.
void RecordDemoMouse(tLevel& level, const char* what, int32_t x, int32_t y, int64_t now)
{
    if (!level.Demo.Recording)
        return;
    // The time is counted from RecordStart, so now 15300 with RecordStart 12000 writes
    // time="3300". The tag name and its trailing space are what ParseDemoLine looks for.
    level.Demo.Lines.push_back(std::string("<") + what + " x=\"" + std::to_string(x) + "\" y=\"" +
                               std::to_string(y) + "\" time=\"" + std::to_string(now - level.Demo.RecordStart) +
                               "\" />");
}

std::vector<std::string> RecordedDemo(const tLevel& level)
{
    // The header comes first because the cursor starts playback after the header's first line.
    std::vector<std::string> lines = DemoHeader(level.Episod, level.LevelIndex, level.FileName);
    lines.insert(lines.end(), level.Demo.Lines.begin(), level.Demo.Lines.end());
    return lines;
}

bool SaveRecordedDemo(const tLevel& level, const std::filesystem::path& programFolder)
{
    // Nothing is written or logged when the level was not recording or recorded nothing.
    if (!level.Demo.Recording || level.Demo.Lines.empty())
        return false;
    // The file name follows the day's kind, so each kind keeps its own demo beside the program.
    const std::filesystem::path file = programFolder / DemoFileName(level.Kind());
    std::string error;
    if (!WriteDemoLines(file, RecordedDemo(level), &error)) {
        level.WriteLog("Error WriteStat: the demo " + file.string() + " was not written: " + error);
        return false;
    }
    level.WriteLog("Demo recorded: " + std::to_string(level.Demo.Lines.size()) + " events into " + file.string());
    return true;
}

TDemoReplay::TDemoReplay(TLevelSession& day, std::vector<std::string> lines, bool* badLineTold)
    : day_(day), cursor_(std::move(lines)), told_(badLineTold ? badLineTold : &ownTold_)
{
}

void TDemoReplay::PassOver(const std::string& why)
{
    // Every skipped line is counted, even though only the first is logged.
    ++skipped_;
    // A demo plays under its page for as long as the page is open: a line per bad event
    // and loop would fill the log.
    if (*told_)
        return;
    *told_ = true;
    day_.Level().WriteLog("Error PlayGameDemo: " + why + "; this and any other such line is passed over");
}

void TDemoReplay::Restart() { cursor_.Restart(day_.Now()); }

bool TDemoReplay::Step()
{
    // The cursor is given the session's clock, so the session's pauses and shifts apply to the
    // replay too.
    return cursor_.Step(day_.Now(), [this](const TDemoEvent& e) { Apply(e); });
}

void TDemoReplay::Apply(const TDemoEvent& event)
{
    tLevel& level = day_.Level();
    switch (event.Kind) {
    case TDemoEventKind::None:
        return;
    case TDemoEventKind::MouseMove:
        // The demo's mouse position is kept for the caller before the move goes to the day.
        mouse_ = {event.X, event.Y};
        day_.MouseMove(event.X, event.Y);
        return;
    case TDemoEventKind::MouseLDown:
        mouse_ = {event.X, event.Y};
        day_.MouseDown(TLevelMouseButton::Left, event.X, event.Y);
        // A box click is a press and a release: the release lets the next press select.
        day_.MouseUp(TLevelMouseButton::Left, event.X, event.Y);
        return;
    case TDemoEventKind::AddFishes: {
        const TFishkaType* type = level.Types().Type(event.Type);
        // Part is taken as 1-based: it must lie between 1 and the type's PieceCount, and an
        // unknown type is rejected outright.
        if (!type || event.Part < 1 || event.Part > type->PieceCount) {
            PassOver("AddFishes FT=" + std::to_string(event.Type) + " H=" + std::to_string(event.Part) +
                     " is not a piece of this level");
            return;
        }
        AddFishes(level, day_.Now(), event.Type, event.Part);
        return;
    }
    case TDemoEventKind::PutFishes: {
        // The event's X and Y are the cell's column and row. A null cell or an unknown type means
        // the event does not fit this box.
        TBoxCell* cell = day_.Box().Cell({event.X, event.Y});
        const TFishkaType* type = level.Types().Type(event.Type);
        if (!cell || !type) {
            PassOver("PutFishes x=" + std::to_string(event.X) + " y=" + std::to_string(event.Y) +
                     " FT=" + std::to_string(event.Type) + " is outside this level's box");
            return;
        }
        // The cell becomes a single first part of the type, named by the same "FishkaTypes<n>.png"
        // pattern that token pieces use.
        cell->TypeIndex = event.Type;
        cell->Parts = SinglePart(1);
        cell->PictureName = "FishkaTypes" + std::to_string(event.Type) + ".png";
        return;
    }
    }
}

namespace {

// An order-sensitive 64-bit hash: each byte is XORed into the value and then multiplied by a fixed
// odd constant.
class THash {
public:
    void Add(int64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            // Takes all eight bytes, lowest first, so negative values hash through their
            // two's-complement bits.
            value_ ^= static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
            value_ *= 1099511628211ull;
        }
    }
    // Doubles are rounded to sixteenths first, so small float noise does not change the hash.
    // Example: 10.03 becomes round(160.48) = 160, the same as 10.0.
    void Add(double v) { Add(static_cast<int64_t>(std::llround(v * 16))); }
    void Add(const std::string& s)
    {
        // The length goes in first so that different splits of the same characters, such as "ab"
        // then "c" against "a" then "bc", hash differently.
        Add(static_cast<int64_t>(s.size()));
        for (char c : s) {
            value_ ^= static_cast<uint8_t>(c);
            value_ *= 1099511628211ull;
        }
    }
    void Add(const TFishParts& parts)
    {
        // Each part flag adds a full eight-byte 0 or 1.
        for (bool p : parts)
            Add(static_cast<int64_t>(p));
    }
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

}  // namespace

uint64_t DemoStateHash(const TLevelSession& day)
{
    const tLevel& level = day.Level();
    THash h;
    // The order of the fields is part of the value: reordering these calls changes every hash, and
    // saved hashes no longer match.
    h.Add(static_cast<int64_t>(day.Phase()));
    h.Add(static_cast<int64_t>(level.Play.Score.LevelScore));
    h.Add(static_cast<int64_t>(level.Times.TimeLeft));
    // List sizes go in before their items, so a shorter belt cannot collide with one whose items
    // merely run on.
    h.Add(static_cast<int64_t>(level.Belt.Fishes.size()));
    for (const TFish& fish : level.Belt.Fishes) {
        h.Add(static_cast<int64_t>(fish.Kind));
        h.Add(static_cast<int64_t>(fish.TypeIndex));
        h.Add(fish.Parts);
        h.Add(static_cast<int64_t>(fish.Position));
        h.Add(fish.X);
        h.Add(fish.Y);
        h.Add(fish.PictureName);
    }
    h.Add(static_cast<int64_t>(level.Play.Customers.Persons.size()));
    for (const TPerson& person : level.Play.Customers.Persons) {
        h.Add(static_cast<int64_t>(person.ManType));
        h.Add(static_cast<int64_t>(person.X));
        h.Add(static_cast<int64_t>(person.Wanted));
    }
    // The box and the search are hashed on every kind of day, even when they are unused.
    for (const TBoxCell& cell : day.Box().Cells) {
        h.Add(static_cast<int64_t>(cell.TypeIndex));
        h.Add(cell.Parts);
    }
    h.Add(static_cast<int64_t>(day.Box().Collected));
    h.Add(static_cast<int64_t>(day.Pixel().Remaining));
    h.Add(static_cast<int64_t>(day.Pixel().Penalties));
    for (const TPixelHeap& heap : day.Pixel().Heaps)
        h.Add(static_cast<int64_t>(heap.Active));
    return h.Value();
}
