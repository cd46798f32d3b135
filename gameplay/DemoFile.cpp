// Reading, writing and stepping through recorded games.
#include "gameplay/DemoFile.h"

#include "foundation/Files.h"

#include <charconv>

// Reads, writes and steps through demo recordings. Each line is an XML-like element whose kind and
// integer attributes are picked out by plain substring search, not a full XML parser. Files are
// split into lines on LF with a trailing CR dropped, and written back CR LF ended. TDemoCursor
// holds the lines and uses ParseDemoLine's times to decide which are due: Restart must come before
// Step, and Step hands every due event to its callback in file order.
int32_t DemoAttribute(std::string_view line, std::string_view name)
{
    std::string key(name);
    key += "=\"";
    // The key includes the opening quote, so `time="` only matches that attribute written with a
    // quote.
    size_t at = line.find(key);
    if (at == std::string_view::npos)
        return 0;
    at += key.size();
    size_t end = line.find('"', at);
    if (end == std::string_view::npos)
        return 0;
    int32_t value = 0;
    const char* first = line.data() + at;
    const char* last = line.data() + end;
    // The whole text between the quotes must be digits, with an optional leading minus. Example:
    // "300" gives 300, while "12a", an empty value or one beyond int32 range gives 0.
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return 0;
    return value;
}

TDemoEvent ParseDemoLine(std::string_view line)
{
    TDemoEvent e;
    // The first matching tag wins. The trailing space in each tag keeps one name from matching
    // another that starts with it.
    if (line.find("<MouseMove ") != std::string_view::npos)
        e.Kind = TDemoEventKind::MouseMove;
    else if (line.find("<MouseLDown ") != std::string_view::npos)
        e.Kind = TDemoEventKind::MouseLDown;
    else if (line.find("<PutFishes ") != std::string_view::npos)
        e.Kind = TDemoEventKind::PutFishes;
    else if (line.find("<AddFishes ") != std::string_view::npos)
        e.Kind = TDemoEventKind::AddFishes;
    // Every line's time is read, even for None. A line with no time attribute counts as time 0 and
    // so is due at once.
    e.Time = DemoAttribute(line, "time");
    switch (e.Kind) {
    case TDemoEventKind::MouseMove:
    case TDemoEventKind::MouseLDown:
        e.X = DemoAttribute(line, "x");
        e.Y = DemoAttribute(line, "y");
        break;
    case TDemoEventKind::PutFishes:
        e.X = DemoAttribute(line, "x");
        e.Y = DemoAttribute(line, "y");
        e.Type = DemoAttribute(line, "FT");
        break;
    case TDemoEventKind::AddFishes:
        e.Type = DemoAttribute(line, "FT");
        e.Part = DemoAttribute(line, "H");
        break;
    case TDemoEventKind::None:
        break;
    }
    return e;
}

std::vector<std::string> DemoHeader(int32_t episod, int32_t levelIndex, const std::string& fileName)
{
    // These are the three header lines, in the order the cursor expects: playback begins at the
    // second of them, and neither that nor the third parses to an event.
    return {"Episod=" + std::to_string(episod), "Level= " + std::to_string(levelIndex), "FileName=" + fileName};
}

std::string DemoFileName(TDayKind kind)
{
    switch (kind) {
    case TDayKind::BonusBox:
        return "DemoB.dat";
    case TDayKind::PictureSearch:
        return "DemoP.dat";
    case TDayKind::Belt:
        break;
    }
    return "Demo.dat";
}

std::vector<std::string> ReadDemoLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    // A missing or unreadable file gives an empty list, which the cursor treats as not playable.
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return lines;
    std::string current;
    for (uint8_t b : *bytes) {
        if (b == '\n') {
            // Only a CR directly before an LF is dropped. Empty lines in the middle are kept as
            // empty strings. Example: "a\r\n\nb" gives "a", "" and "b".
            if (!current.empty() && current.back() == '\r')
                current.pop_back();
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(b));
        }
    }
    // A last line with no line end is kept; a final LF adds no empty line.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

bool WriteDemoLines(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string* error)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // A file is replaced whole; a pipe or a terminal (the tool's recordings) is written into.
    return WriteOutputFile(path, std::string_view(text), error);
}

void TDemoCursor::Restart(int64_t now)
{
    start_ = now;
    next_ = 1;
    nextTime_ = 0;
}

bool TDemoCursor::Step(int64_t now, const std::function<void(const TDemoEvent&)>& act)
{
    // Playback starts at the header's second line; a shorter file would be read past its end.
    if (!Playable())
        return false;
    const int64_t elapsed = now - start_;
    // Offset pushes every later event back by the same amount. Example: with start_ 10000 and
    // Offset 2000, a line at time 500 is due at now 12500.
    while (elapsed >= nextTime_ + Offset) {
        act(ParseDemoLine(lines_[next_]));
        // After the last line has been acted on, next_ stays where it is. A further Step without
        // Restart would replay that line.
        if (next_ + 1 >= lines_.size())
            return true;
        ++next_;
        // Each line is parsed twice: once here for its time and again when it is acted on.
        nextTime_ = ParseDemoLine(lines_[next_]).Time;
    }
    return false;
}
