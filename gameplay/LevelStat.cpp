// The statistics line of a finished level.
#include "gameplay/LevelStat.h"

#include "foundation/QelLog.h"
#include "gameplay/Level.h"
#include "gameplay/LevelGame.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Names shorter than this are right-aligned with spaces so the log's columns line up; longer names
// are kept whole, never cut.
constexpr size_t kNameWidth = 25;
const char kStatFile[] = "Stat.log";

std::string PadLeft(const std::string& text, size_t width)
{
    // Example: "Ann" with width 25 gets 22 leading spaces; a 30-character name comes back
    // unchanged.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string TwoDigits(int64_t n)
{
    char buffer[24];
    // %02lld pads to at least two digits, so 5 prints "05" while 125 minutes prints "125" in full.
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
    return buffer;
}

}  // namespace

std::string StatLine(const std::string& playerName, const std::string& levelName, int64_t playedMs, int32_t score,
                     bool won)
{
    // A negative play time counts as 0, and the milliseconds are cut to whole seconds: 125999 ms
    // gives 125 s, shown as "02:05".
    const int64_t seconds = std::max<int64_t>(0, playedMs) / 1000;
    return "Player: " + PadLeft(playerName, kNameWidth) + ", " + PadLeft(levelName, kNameWidth) + ", Time:" +
           TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60) + " Score = " + std::to_string(score) +
           (won ? "" : " LOSE");
}

void WriteStat(tLevel& level, TLevelGame& game, bool won, int64_t now)
{
    TPlayer& player = game.ThePlayer();
    const int64_t played = now - level.Times.LevelStart;
    if (level.Links.Log)
        level.Links.Log->WriteLog(StatLine(player.Name, level.FileName, played, level.Play.Score.LevelScore, won),
                                  kStatFile);
    // The speed is measured only on a won level with a positive time, which also keeps the
    // division away from zero: 30 outfits served in 60000 ms give 0.5 per second before clamping.
    if (won && level.Rules().Facts().PlayersOwnOutfits && played > 0) {
        const auto& served = level.Play.Score.LevelServed;
        const int32_t total = std::accumulate(served.begin(), served.end(), 0);
        // Held within what a profile keeps, so the next level's time is what the saved
        // profile would give.
        player.SpeedPlay = std::clamp(static_cast<double>(total) / static_cast<double>(played) * 1000.0,
                                      kMinSpeedPlay, kMaxSpeedPlay);
    }
    // A lost level sets both flags to false; NoLevelWonYet is only ever cleared here, never set
    // back.
    game.Session.PreviousLevelWon = won;
    game.Session.WonOrNewGame = won;
    if (won)
        game.Session.NoLevelWonYet = false;
}
