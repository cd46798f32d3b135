// glimmora-tool balance: the difficulty curve for content authors. Runs this program's own
// sim (every day of every shop from a new profile, and the whole journey) for a range of
// seeds and bots, a few runs at once, and writes what the runs say per shop and day as a
// Markdown table and a PNG chart. The sim's lines are the only source: a figure here is
// always one a user can reproduce with the sim line it came from.
#include "tools/glimmora-tool/ToolCommand.h"

#include "foundation/Text.h"
#include "tools/imageio/ImageIo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

// The per-shop summary and the chart always show shops 1 to 8; days of other shops appear only in
// the day tables.
constexpr int kShops = 8;

// The defaults match the usage text: seeds 1 to 10, three bots, two runs at once, journeys
// included.
struct TBalanceOptions {
    int FirstSeed = 1;
    int LastSeed = 10;
    std::vector<std::string> Bots{"greedy", "player", "relaxed"};
    std::string Source;  // "--data 'DIR'" or "--archive 'FILE'", and the parameters, for the sim
    int Jobs = 2;
    bool Journey = true;
    std::string Table = "balance.md";
    std::string Chart = "balance.png";
};

// One day as one run played it.
struct TDayRun {
    std::string Bot;
    int Shop = 0;
    int Day = 0;
    std::string Kind;
    int Try = 1;  // journeys only
    int Score = 0;
    int Goal = 0;
    double Time = 0;  // s given
    // Set from "result": "won" on journey lines and "complete" on fresh ones.
    bool Won = false;
};

// Read from a sim line starting with "journey-summary": "end=reached", "most-tries" and "minutes".
struct TJourneyEnd {
    std::string Bot;
    bool Reached = false;
    int MostTries = 0;
    double Minutes = 0;
};

struct TRuns {
    std::vector<TDayRun> Fresh;
    std::vector<TDayRun> Journey;
    std::vector<TJourneyEnd> Ends;
};

// Shell quoting: the text goes in single quotes and each ' inside becomes '\'', so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Splits the line at whitespace, keeps only words with "=", and splits each at its first "=":
// "score=120 goal=100 result=won" gives three fields. A later word with the same key overwrites
// the earlier one.
std::map<std::string, std::string> LineFields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        if (size_t eq = word.find('='); eq != std::string::npos)
            fields[word.substr(0, eq)] = word.substr(eq + 1);
    return fields;
}

// A missing field gives 0; otherwise the value goes through LeadingInt.
int IntField(const std::map<std::string, std::string>& f, const char* name)
{
    auto it = f.find(name);
    return it == f.end() ? 0 : static_cast<int>(LeadingInt(it->second));
}

// A missing field gives 0, and so does a value strtod cannot read.
double RealField(const std::map<std::string, std::string>& f, const char* name)
{
    auto it = f.find(name);
    return it == f.end() ? 0 : std::strtod(it->second.c_str(), nullptr);
}

// Reads one sim run's lines into the runs (under the lock: runs end in any order, and the
// tables sort what they show).
void TakeLines(const std::string& output, const std::string& bot, bool journey, TRuns& runs)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        auto f = LineFields(line);
        // rfind from position 0 is a prefix test: only lines beginning with "journey-summary" end
        // a journey.
        if (line.rfind("journey-summary", 0) == 0) {
            runs.Ends.push_back({bot, f["end"] == "reached", IntField(f, "most-tries"), RealField(f, "minutes")});
            continue;
        }
        // Lines without a score are not day results and are skipped.
        if (!f.count("score"))
            continue;
        TDayRun day;
        day.Bot = bot;
        // Journey lines say shop, day, day-kind and try; fresh lines say episode, level and day,
        // and always count as a first try.
        day.Shop = IntField(f, journey ? "shop" : "episode");
        day.Day = IntField(f, journey ? "day" : "level");
        day.Kind = journey ? f["day-kind"] : f["day"];
        day.Try = journey ? IntField(f, "try") : 1;
        day.Score = IntField(f, "score");
        day.Goal = IntField(f, "goal");
        day.Time = RealField(f, "time");
        day.Won = f["result"] == (journey ? "won" : "complete");
        (journey ? runs.Journey : runs.Fresh).push_back(day);
    }
}

// Every sim run asked for, at most jobs at once.
bool RunAll(const TBalanceOptions& o, TRuns& runs)
{
    std::error_code error;
    // The sim is a subcommand of this same program, found through Linux's /proc/self/exe.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        ToolFail("cannot find this program to run its sim: " + error.message());
        return false;
    }
    struct TJob {
        std::string Bot;
        int Seed;
        bool Journey;
    };
    // One job per bot and seed for the fresh run, and another for the journey unless --fresh: the
    // defaults give 3 × 10 × 2 = 60 jobs.
    std::vector<TJob> jobs;
    for (const std::string& bot : o.Bots)
        for (int seed = o.FirstSeed; seed <= o.LastSeed; ++seed)
            for (bool journey : {false, true})
                if (!journey || o.Journey)
                    jobs.push_back({bot, seed, journey});
    // Each next++ hands one index to exactly one worker; a failure in any worker stops the others
    // from taking new jobs.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    auto work = [&] {
        for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
            const TJob& job = jobs[i];
            // The sim's standard error goes to /dev/null; only its standard output is read and
            // parsed.
            const std::string command = Quoted(self.string()) + " sim " + (job.Journey ? "--journey" : "--all") +
                                        " --seed " + std::to_string(job.Seed) + " --bot " + Quoted(job.Bot) + " " +
                                        o.Source + " 2>/dev/null";
            std::string output;
            FILE* pipe = ::popen(command.c_str(), "r");
            if (!pipe) {
                failed = true;
                break;
            }
            std::array<char, 4096> buffer{};
            // fread returns 0 at the end of the sim's output, which ends the loop.
            while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
                output.append(buffer.data(), n);
            // pclose gives the sim's wait status; anything but 0 counts as a failed run.
            const int status = ::pclose(pipe);
            // The lock covers the failure report, TakeLines and the progress line, so the shared
            // runs and the output of different workers never interleave; the sims themselves run
            // outside it.
            std::lock_guard<std::mutex> hold(lock);
            if (status != 0) {
                ToolFail("the sim failed: " + command);
                failed = true;
                break;
            }
            TakeLines(output, job.Bot, job.Journey, runs);
            std::cerr << "balance: " << (job.Journey ? "journey" : "fresh") << " " << job.Bot << " seed " << job.Seed
                      << " done\n";
        }
    };
    std::vector<std::thread> workers;
    // At least one worker starts even when Jobs is below 1.
    for (int i = 0; i < std::max(1, o.Jobs); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    // On any failure the caller writes neither table nor chart, even if some runs finished.
    return !failed;
}

// Takes a copy, so sorting leaves the caller's values as they were: {3, 1, 4, 2} sorts to 1, 2, 3,
// 4 and gives (2 + 3) / 2 = 2.5, and an empty list gives 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Fixed notation with the given number of decimals: Fixed(2.456, 2) gives "2.46" and Fixed(x, 0) a
// whole number.
std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

// Wins and the median score over goal of the runs that pass the filter.
struct TTally {
    int Wins = 0;
    int Runs = 0;
    std::vector<double> Ratios;
    double Rate() const { return Runs ? static_cast<double>(Wins) / Runs : 0; }
    // A tally of 7 wins in 10 runs prints "7/10", with the median ratio added as "7/10 (0.95)"; no
    // runs print "-".
    std::string Cell(bool withRatio) const
    {
        if (Runs == 0)
            return "-";
        std::string cell = std::to_string(Wins) + "/" + std::to_string(Runs);
        return withRatio ? cell + " (" + Fixed(Median(Ratios), 2) + ")" : cell;
    }
};

template <typename Filter>
TTally Count(const std::vector<TDayRun>& days, Filter filter)
{
    TTally tally;
    for (const TDayRun& d : days)
        if (filter(d)) {
            ++tally.Runs;
            tally.Wins += d.Won ? 1 : 0;
            // A goal of 0 counts as ratio 0 instead of dividing by zero.
            tally.Ratios.push_back(d.Goal > 0 ? static_cast<double>(d.Score) / d.Goal : 0);
        }
    return tally;
}

// One row per day of the shops, in play order.
struct TDayKey {
    int Shop, Day;
    std::string Kind;
    // Only Shop and Day are compared, so a day is one key whatever its Kind; the Kind kept is that
    // of the first run seen for the day.
    bool operator<(const TDayKey& other) const { return std::tie(Shop, Day) < std::tie(other.Shop, other.Day); }
};

// The map sorts the days by shop, then day, which gives the play order of the rows.
std::vector<TDayKey> DaysOf(const std::vector<TDayRun>& runs)
{
    std::map<TDayKey, bool> seen;
    for (const TDayRun& d : runs)
        seen[{d.Shop, d.Day, d.Kind}] = true;
    std::vector<TDayKey> days;
    for (const auto& [key, unused] : seen)
        days.push_back(key);
    return days;
}

// The goal asked a minute of the day's time: the median over the runs of the day (a first
// try on the journey), by the first bot listed.
struct TDayAsk {
    int Goal = 0;
    double Time = 0;
    // The goal scaled to one minute: a goal of 1500 over 90 s gives 1000.
    double PerMinute() const { return Time > 0 ? Goal / Time * 60 : 0; }
};

// Takes the first-try runs of the day from every bot in the list, and rounds the median goal:
// goals 1000 and 1001 give 1000.5, shown as 1001.
TDayAsk AskOf(const std::vector<TDayRun>& runs, const TDayKey& key)
{
    std::vector<double> goals, times;
    for (const TDayRun& d : runs)
        if (d.Shop == key.Shop && d.Day == key.Day && d.Try == 1) {
            goals.push_back(d.Goal);
            times.push_back(d.Time);
        }
    return {static_cast<int>(std::lround(Median(goals))), Median(times)};
}

void WriteDayTable(std::ostream& out, const TBalanceOptions& o, const std::vector<TDayRun>& runs, bool journey)
{
    // Five fixed columns, then one per bot; the separator row below gets the same count.
    out << "| Shop | Day | Goal | Time (s) | Money a minute |";
    for (const std::string& bot : o.Bots)
        out << " " << bot << " |";
    out << "\n|---|---|---|---|---|";
    for (size_t i = 0; i < o.Bots.size(); ++i)
        out << "---|";
    out << "\n";
    for (const TDayKey& key : DaysOf(runs)) {
        const TDayAsk ask = AskOf(runs, key);
        // Bonus and picture days show their kind in the Day column, and only standard days get
        // money a minute.
        out << "| " << key.Shop << " | " << (key.Kind == "standard" ? std::to_string(key.Day) : key.Kind) << " | "
            << ask.Goal << " | " << Fixed(ask.Time, 0) << " | "
            << (key.Kind == "standard" ? Fixed(ask.PerMinute(), 0) : "-") << " |";
        for (const std::string& bot : o.Bots) {
            const TTally t = Count(runs, [&](const TDayRun& d) {
                return d.Bot == bot && d.Shop == key.Shop && d.Day == key.Day && d.Try == 1;
            });
            // Picture days show wins alone, without the median score over goal.
            out << " " << t.Cell(key.Kind != "pixel") << " |";
        }
        out << "\n";
    }
    out << "\n" << (journey ? "Days reached and won at the first try" : "Days won") << " per shop (standard days; bonus and picture days):\n\n| Bot |";
    for (int shop = 1; shop <= kShops; ++shop)
        out << " " << shop << " |";
    out << "\n|---|";
    for (int shop = 1; shop <= kShops; ++shop)
        out << "---|";
    out << "\n";
    for (const std::string& bot : o.Bots) {
        out << "| " << bot << " |";
        for (int shop = 1; shop <= kShops; ++shop) {
            const TTally standard = Count(runs, [&](const TDayRun& d) {
                return d.Bot == bot && d.Shop == shop && d.Try == 1 && d.Kind == "standard";
            });
            const TTally others = Count(runs, [&](const TDayRun& d) {
                return d.Bot == bot && d.Shop == shop && d.Try == 1 && d.Kind != "standard";
            });
            // Each cell holds the standard days with their ratio, then the other days: "7/10
            // (1.02); 2/3".
            out << " " << standard.Cell(true) << "; " << others.Cell(false) << " |";
        }
        out << "\n";
    }
}

std::string TableText(const TBalanceOptions& o, const TRuns& runs)
{
    std::ostringstream out;
    out << "Seeds " << o.FirstSeed << " to " << o.LastSeed
        << "; wins/runs and, in brackets, the median score over the goal; money a minute is the goal over the "
           "day's time.\n\n### Every shop from a new profile (`sim --all`)\n\n";
    WriteDayTable(out, o, runs.Fresh, false);
    // With --fresh the report ends after the fresh table.
    if (!o.Journey)
        return out.str();
    out << "\n### The journey (`sim --journey`), first tries\n\n";
    WriteDayTable(out, o, runs.Journey, true);
    out << "\nJourneys that reach the end (at most 5 tries on any day), the most tries on a day, median minutes:\n\n";
    for (const std::string& bot : o.Bots) {
        // Per bot: how many of its journeys reached the end, the largest MostTries of any of them,
        // and the median of their minutes.
        int reached = 0, runsOfBot = 0, most = 0;
        std::vector<double> minutes;
        for (const TJourneyEnd& end : runs.Ends)
            if (end.Bot == bot) {
                ++runsOfBot;
                reached += end.Reached ? 1 : 0;
                most = std::max(most, end.MostTries);
                minutes.push_back(end.Minutes);
            }
        out << "- " << bot << ": " << reached << " of " << runsOfBot << ", most tries " << most << ", "
            << Fixed(Median(minutes), 0) << " minutes\n";
    }
    return out.str();
}

// ---- The chart ----------------------------------------------------------------------------

// A picture without lettering: the README says which colour is which bot.
class TCanvas {
public:
    // Paints the whole image white first, so every pixel is opaque.
    TCanvas(int width, int height) : image_(width, height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Put(x, y, kPaper);
    }
    using TColor = std::array<uint8_t, 3>;
    static constexpr TColor kPaper{255, 255, 255};
    void Put(int x, int y, TColor c)
    {
        // Points outside the image are ignored, so lines and boxes near the edges are clipped.
        if (x < 0 || y < 0 || x >= image_.Width || y >= image_.Height)
            return;
        uint8_t* p = image_.At(x, y);
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    }
    // The corners are inclusive and may come in any order.
    void Box(int x0, int y0, int x1, int y1, TColor c)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                Put(x, y, c);
    }
    // A line of the given thickness, drawn as squares along its length.
    void Line(int x0, int y0, int x1, int y1, int thick, TColor c)
    {
        // Steps along the longer axis, at least one, so a zero-length line still draws one square:
        // from (0,0) to (10,4), step 5 of 10 lands on (5,2).
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps;
            const int y = y0 + (y1 - y0) * i / steps;
            // A thickness of 1 gives a single pixel, and 4 gives a 5 by 5 square, since the half
            // is rounded down on both sides.
            Box(x - thick / 2, y - thick / 2, x + thick / 2, y + thick / 2, c);
        }
    }
    const TRgbaImage& Image() const { return image_; }

private:
    TRgbaImage image_;
};

// The bots in the order of their colours: the README's key.
TCanvas::TColor BotColor(size_t index)
{
    // Five colours; the sixth bot wraps round to the first colour.
    static const TCanvas::TColor kColors[] = {{40, 90, 200}, {30, 150, 60}, {210, 70, 40}, {140, 60, 170}, {120, 120, 120}};
    return kColors[index % std::size(kColors)];
}

// Left: the share of standard days won per shop, a thick line per bot from the fresh runs
// and a thin one from the journey's first tries, ten grid lines from 0 to 100 %. Right: the
// money asked a minute of every standard day in play order (the fresh runs), a bar each, a
// grid line every 500, a gap between shops.
TRgbaImage Chart(const TBalanceOptions& o, const TRuns& runs)
{
    // 2 × 400 + 3 × 30 = 890 by 400 + 2 × 30 = 460 pixels: two panels side by side with margins
    // around and between.
    constexpr int kPanel = 400, kMargin = 30, kWidth = 2 * kPanel + 3 * kMargin, kHeight = kPanel + 2 * kMargin;
    constexpr TCanvas::TColor kGrid{225, 225, 225}, kAxis{60, 60, 60}, kBar{90, 90, 90};
    TCanvas canvas(kWidth, kHeight);
    // Image rows grow downward, so values are drawn upward by subtracting from the panel's bottom
    // row 430.
    const int bottom = kMargin + kPanel;
    // Win rates.
    const int left = kMargin;
    for (int i = 0; i <= 10; ++i)
        canvas.Line(left, bottom - kPanel * i / 10, left + kPanel, bottom - kPanel * i / 10, 1, kGrid);
    // 400 / 7 = 57, so shop 1 sits at x 30 and shop 8 at x 429.
    const int step = kPanel / (kShops - 1);
    for (int shop = 0; shop < kShops; ++shop)
        canvas.Line(left + step * shop, bottom, left + step * shop, bottom + 6, 1, kAxis);
    for (size_t b = 0; b < o.Bots.size(); ++b)
        for (int pass = 0; pass < (o.Journey ? 2 : 1); ++pass) {
            const std::vector<TDayRun>& days = pass == 0 ? runs.Fresh : runs.Journey;
            int lastX = -1, lastY = -1;
            for (int shop = 1; shop <= kShops; ++shop) {
                const TTally t = Count(days, [&](const TDayRun& d) {
                    return d.Bot == o.Bots[b] && d.Shop == shop && d.Try == 1 && d.Kind == "standard";
                });
                // A shop without runs gets no point, and the line joins the previous point
                // straight to the next one shown.
                if (t.Runs == 0)
                    continue;
                const int x = left + step * (shop - 1);
                // A win rate of 0.75 is 300 pixels up: y 430 − 300 = 130.
                const int y = bottom - static_cast<int>(std::lround(t.Rate() * kPanel));
                if (lastX >= 0)
                    canvas.Line(lastX, lastY, x, y, pass == 0 ? 4 : 1, BotColor(b));
                canvas.Box(x - 3, y - 3, x + 3, y + 3, BotColor(b));
                lastX = x;
                lastY = y;
            }
        }
    canvas.Line(left, bottom, left + kPanel, bottom, 2, kAxis);
    canvas.Line(left, bottom, left, bottom - kPanel, 2, kAxis);
    // Money asked a minute.
    const int right = 2 * kMargin + kPanel;
    std::vector<std::pair<TDayKey, double>> asks;
    // Starting at 1 keeps the top at 500 or more, so the scale never divides by zero; a highest
    // value of 1234 gives a top of 1500 and grid lines at 0, 500, 1000 and 1500.
    double most = 1;
    for (const TDayKey& key : DaysOf(runs.Fresh))
        if (key.Kind == "standard") {
            asks.push_back({key, AskOf(runs.Fresh, key).PerMinute()});
            most = std::max(most, asks.back().second);
        }
    const double top = std::ceil(most / 500) * 500;
    for (double v = 0; v <= top; v += 500) {
        const int y = bottom - static_cast<int>(std::lround(v / top * kPanel));
        canvas.Line(right, y, right + kPanel, y, 1, kGrid);
    }
    // One slot per standard day plus eight for the gaps between shops: 40 days give 48 slots, 8
    // pixels each, of which the bar fills 7.
    const int slots = static_cast<int>(asks.size()) + kShops;
    const int width = std::max(1, kPanel / std::max(1, slots));
    int slot = 0, lastShop = 0;
    for (const auto& [key, perMinute] : asks) {
        // A new shop skips a slot, but not before the first shop.
        if (key.Shop != lastShop && lastShop != 0)
            ++slot;
        lastShop = key.Shop;
        const int x = right + slot * width;
        canvas.Box(x, bottom, x + width - 2, bottom - static_cast<int>(std::lround(perMinute / top * kPanel)), kBar);
        ++slot;
    }
    canvas.Line(right, bottom, right + kPanel, bottom, 2, kAxis);
    canvas.Line(right, bottom, right, bottom - kPanel, 2, kAxis);
    return canvas.Image();
}

// ---- Options --------------------------------------------------------------------------------

std::vector<std::string> SplitCommas(const std::string& text)
{
    // Empty pieces are dropped: "greedy,,player" gives greedy and player.
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

bool ParseBalanceOptions(const std::vector<std::string>& args, TBalanceOptions& o, std::string& error)
{
    std::string data, archive, params;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        bool ok = true;
        // A single number sets both ends, so "5" runs seed 5 alone; "3-7" runs 3 to 7, and the
        // last seed's lower limit passed to ToolReadInt is the first seed.
        if (a == "--seeds") {
            ok = ToolNextValue(args, i, v);
            const size_t dash = v.find('-');
            ok = ok && (dash == std::string::npos
                            ? ToolReadInt(v, o.FirstSeed, 0, 1000000000) && ToolReadInt(v, o.LastSeed, 0, 1000000000)
                            : ToolReadInt(v.substr(0, dash), o.FirstSeed, 0, 1000000000) &&
                                  ToolReadInt(v.substr(dash + 1), o.LastSeed, o.FirstSeed, 1000000000));
        } else if (a == "--bots") {
            ok = ToolNextValue(args, i, v);
            o.Bots = SplitCommas(v);
            ok = ok && !o.Bots.empty();
        } else if (a == "--jobs")
            ok = ToolNextValue(args, i, v) && ToolReadInt(v, o.Jobs, 1, 64);
        else if (a == "--data")
            ok = ToolNextValue(args, i, data);
        else if (a == "--archive")
            ok = ToolNextValue(args, i, archive);
        else if (a == "--params")
            ok = ToolNextValue(args, i, params);
        else if (a == "--table")
            ok = ToolNextValue(args, i, o.Table);
        else if (a == "--chart")
            ok = ToolNextValue(args, i, o.Chart);
        else if (a == "--fresh")
            o.Journey = false;
        else
            ok = false;
        // Any unknown argument, missing value or out-of-range number fails the whole command.
        if (!ok) {
            error = "bad argument \"" + a + "\"";
            return false;
        }
    }
    // With neither --data nor --archive, the sim is given the archive game.zxc.
    if (!data.empty() && !archive.empty()) {
        error = "give --data or --archive, not both";
        return false;
    }
    // Relative paths stay relative to where the tool was started: the sim runs there too.
    o.Source = !data.empty() ? "--data " + Quoted(data) : "--archive " + Quoted(archive.empty() ? "game.zxc" : archive);
    if (!params.empty())
        o.Source += " --params " + Quoted(params);
    return true;
}

// The table goes to standard output every time; an empty --table or --chart name skips writing
// that file, and a failed run or write returns 1.
int RunBalance(const TToolCommand& self, const std::vector<std::string>& args)
{
    TBalanceOptions o;
    std::string error;
    if (!ParseBalanceOptions(args, o, error)) {
        ToolFail(error);
        return ToolUsage(self);
    }
    TRuns runs;
    if (!RunAll(o, runs))
        return 1;
    const std::string table = TableText(o, runs);
    std::cout << table;
    if (!o.Table.empty() && !ToolWriteFile(o.Table, std::vector<uint8_t>(table.begin(), table.end())))
        return 1;
    if (!o.Chart.empty() && !ToolWriteFile(o.Chart, WritePngRgba(Chart(o, runs))))
        return 1;
    return 0;
}

}  // namespace

void AddBalanceCommands(std::vector<TToolCommand>& commands)
{
    // The command's name, its usage line, its help text and the function that runs it.
    commands.push_back({"balance",
                        "[--seeds A-B] [--bots B1,B2,...] [--data DIR | --archive FILE] [--params GameParams.xml] "
                        "[--jobs N] [--fresh] [--table FILE.md] [--chart FILE.png]",
                        "runs sim --all and sim --journey for every bot and seed (1-10 and greedy, player, relaxed "
                        "unless given; --fresh: no journeys; N runs at once, 2 unless given) and writes per shop "
                        "and day the goal, the time given, the money asked a minute and each bot's wins and median "
                        "score over the goal, as a Markdown table (balance.md and standard output) and a chart "
                        "(balance.png: standard days won per shop, a thick line per bot fresh and a thin one on "
                        "the journey, blue greedy, green player, red relaxed in the order given; beside it the "
                        "money asked a minute of every standard day)",
                        RunBalance});
}
