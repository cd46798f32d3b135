// Reading the developer options.
#include "app/DevOptions.h"

#include "foundation/Text.h"
#include "gameplay/LevelBots.h"

#include <array>
#include <functional>
#include <string_view>

namespace {

// One row per option, shared by the parser and the help text. An empty Value marks a flag, so the
// parser takes no value for it. Apply writes the value into the options and returns false to
// reject it.
struct TOptionRow {
    std::string_view Name;
    std::string_view Value;  // empty for a flag
    std::string_view Help;
    std::function<bool(TDevOptions&, const std::string& value)> Apply;
};

// Accepts only plain decimal digits within lo..hi, both ends included. The digit check also
// rejects what StrictInt might let through: "+7", "-0" and " 7" all fail because of the sign or
// space. For example, "007" with lo 0 passes if StrictInt reads it as 7.
std::optional<int64_t> WholeNumber(const std::string& value, int64_t lo, int64_t hi)
{
    auto n = StrictInt(value);
    if (!n || *n < lo || *n > hi || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return n;
}

// "E,L": an episode and a day, both from 1.
std::optional<std::pair<int32_t, int32_t>> EpisodeAndDay(const std::string& value)
{
    // Caps both the episode and the day at 1000.
    constexpr int64_t kMostDays = 1000;
    // Splits at the first comma only. For "2,5,1", the day part "5,1" fails the digit check, so
    // the whole value is rejected.
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    auto episode = WholeNumber(value.substr(0, comma), 1, kMostDays);
    auto day = WholeNumber(value.substr(comma + 1), 1, kMostDays);
    if (!episode || !day)
        return std::nullopt;
    // The casts cannot overflow, because both parts were already limited to 1..1000.
    return std::pair{static_cast<int32_t>(*episode), static_cast<int32_t>(*day)};
}

// The table is built once, on the first call, and then reused. Its order is the order the help
// text lists the options in.
const std::vector<TOptionRow>& Rows()
{
    static const std::vector<TOptionRow> rows{
        {"--frames", "N", "close normally after N frames",
         [](TDevOptions& o, const std::string& v) { return (o.Frames = WholeNumber(v, 0, INT64_MAX / 2)).has_value(); }},
        {"--screenshot", "FILE.png", "write the composed frame (\"MemorySurface\") as PNG at exit",
         [](TDevOptions& o, const std::string& v) { return !v.empty() && (o.Screenshot = v, true); }},
        {"--user-dir", "DIR", "the player's folder (options, logs, profiles) instead of the usual one",
         [](TDevOptions& o, const std::string& v) { return !v.empty() && (o.UserDir = v, true); }},
        {"--data", "DIR", "read plain data files from DIR instead of the archive",
         [](TDevOptions& o, const std::string& v) { return !v.empty() && (o.DataDir = v, true); }},
        {"--fixed-step", "MS", "the game clock advances MS milliseconds per frame instead of following real time",
         [](TDevOptions& o, const std::string& v) {
             // The step must be from 1 to 1000 milliseconds; "0" is rejected as a bad value.
             auto n = WholeNumber(v, 1, 1000);
             return n && (o.FixedStepMs = static_cast<int>(*n), true);
         }},
        {"--seed", "N", "seed of the gameplay random stream (otherwise taken from the clock)",
         [](TDevOptions& o, const std::string& v) {
             // The range matches uint32_t, so the cast never wraps: "4294967295" is accepted and
             // "4294967296" is rejected.
             auto n = WholeNumber(v, 0, UINT32_MAX);
             return n && (o.Seed = static_cast<uint32_t>(*n), true);
         }},
        {"--uncapped", "", "no vsync and no 60 frames per second cap (per-frame steps of the game run faster)",
         [](TDevOptions& o, const std::string&) { return o.Uncapped = true; }},
        {"--headless", "", "no desktop and no sound card (SDL's dummy video and audio drivers)",
         [](TDevOptions& o, const std::string&) { return o.Headless = true; }},
        {"--input", "FILE", "play the timed input lines of FILE (see below)",
         [](TDevOptions& o, const std::string& v) { return !v.empty() && (o.InputScript = v, true); }},
        {"--trace", "FILE", "write one line per game event to FILE (see below)",
         [](TDevOptions& o, const std::string& v) { return !v.empty() && (o.Trace = v, true); }},
        {"--level", "E,L",
         "start at the window before day L of episode E (both from 1, bonus and picture days counted) for the "
         "current player, or a new player \"Tester\"",
         [](TDevOptions& o, const std::string& v) { return (o.Level = EpisodeAndDay(v)).has_value(); }},
        {"--bot", "NAME",
         "the simulator's bot plays every day, with the player's mouse: greedy, random, idle, or the person-like "
         "player (0.9 s a click, some slips) and relaxed (1.3 s); without --level it plays the whole game from the "
         "title: names a new player, answers every window, buys the cheapest outfit it can pay on each catalogue "
         "visit, plays again a lost day and quits after the game-complete window",
         [](TDevOptions& o, const std::string& v) { return MakeLevelBot(v, 0) != nullptr && (o.Bot = v, true); }},
        {"--help", "", "this text", [](TDevOptions& o, const std::string&) { return o.Help = true; }},
    };
    // Each text lambda uses the form `!v.empty() && (field = v, true)`, so an empty value is
    // rejected and leaves the field alone. Each flag lambda assigns true and returns it, so a flag
    // never fails. The bot row keeps only names for which MakeLevelBot returns a bot.
    return rows;
}

}  // namespace

// Reads the arguments left to right and stops at the first error, putting a message in error.
// Options applied before that error stay in options. An empty list returns true and leaves options
// untouched.
bool ParseDevOptions(const std::vector<std::string>& args, TDevOptions& options, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // The "--name=value" form splits at the first '='. For example, "--data=a=b" gives the
        // name "--data" and the value "a=b". Without a leading "--", the whole argument is the
        // name, and no row matches it.
        if (size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const TOptionRow* row = nullptr;
        // This is a linear scan. The row names are distinct, so at most one row matches.
        for (const TOptionRow& r : Rows())
            if (r.Name == name)
                row = &r;
        if (!row) {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
        // An option that needs a value and has no '=' takes the next argument, whatever it is. For
        // example, "--data --headless" sets DataDir to "--headless".
        if (!row->Value.empty() && !value) {
            // When the option is the last argument there is nothing to take, as in "--seed" alone,
            // which gives "--seed needs N".
            if (i + 1 >= args.size()) {
                error = std::string(row->Name) + " needs " + std::string(row->Value);
                return false;
            }
            value = args[++i];
        }
        // Any '=' counts as a value, even an empty one. Both "--help=1" and "--headless=" give
        // "takes no value".
        if (row->Value.empty() && value) {
            error = std::string(row->Name) + " takes no value";
            return false;
        }
        // Flags get an empty string. "--data=" reaches Apply with "" and fails with: bad value ""
        // for --data.
        if (!row->Apply(options, value.value_or(""))) {
            error = "bad value \"" + value.value_or("") + "\" for " + std::string(row->Name);
            return false;
        }
    }
    return true;
}

std::string DevOptionsHelp()
{
    // Builds the help text from the same table the parser uses, so every option appears in it.
    std::string text = "Usage: glimmora [options]\n\n"
                       "Glimmora takes no command line to play. These options are for tests and developers:\n\n";
    for (const TOptionRow& row : Rows()) {
        std::string left = "  " + std::string(row.Name) + (row.Value.empty() ? "" : " " + std::string(row.Value));
        // Pads the left column to at least 24 characters and always leaves two spaces. "  --help"
        // (8 characters) is padded to 24. "  --screenshot FILE.png" (23 characters) becomes 25, so
        // its help starts later than the others.
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + std::string(row.Help) + "\n";
    }
    text += "\nInput lines (--input), one event per line, F the frame number from 0 or +N (N frames\n"
            "after the frame the previous line ran on), X Y a point of the 800 x 600 frame:\n"
            "  F mouse X Y | F down X Y | F up X Y | F rdown X Y | F rup X Y\n"
            "  F wheel D      D notches, positive away from the player\n"
            "  F key NAME     Enter, Esc, Space, Tab, Backspace, Left, Up, Right, Down, Home, End,\n"
            "                 PageUp, PageDown, Insert, Delete, A..Z, 0..9, Num0..Num9, F1..F12,\n"
            "                 with any of the prefixes ctrl+ alt+ shift+ (ctrl+P, alt+Enter)\n"
            "  F char C       types the one character C\n"
            "  F pad BUTTON   presses a game controller's BUTTON, lets go of it next frame: A, B,\n"
            "                 X, Y, Back, Start, LB, RB, and the d-pad's Up, Down, Left, Right\n"
            "  F pad hold BUTTON | F pad release BUTTON   only presses, only lets go\n"
            "  F pad stick X Y  the left stick at X Y, -100 to 100 (right, down positive), until\n"
            "                 the next stick line; the pad's cursor speeds up while it is held\n"
            "  F touch down X Y | F touch move X Y | F touch up X Y   one finger on a touch\n"
            "                 screen: a tap clicks, a drag drags, a press held 0.5 s is the right button\n"
            "  F touch tap NAME  touches the visible widget NAME at its centre, lifts the finger next frame\n"
            "  F click NAME   presses the visible widget NAME at its centre, releases it next frame\n"
            "  F wait NAME    holds the script until the widget NAME is visible; the next +N\n"
            "                 counts from the frame it appeared\n"
            "Lines run in their order. Blank lines and lines starting with # are skipped. A malformed\n"
            "line stops the run with exit status 2; a click on a hidden widget, or a wait of more than\n"
            "20000 frames, with exit status 3.\n"
            "\nTrace lines (--trace), \"<frame> <kind> <detail>\": mode <ScreenMode>, show <window>,\n"
            "hide <window>, exec <handler>, progress <0-100>, level <file>,\n"
            "result complete|failed <LevelScore> <Goal>, save <file>, music <module>, and last\n"
            "end <ScreenMode> <player or -> <episode> <level> <money>.\n";
    return text;
}
