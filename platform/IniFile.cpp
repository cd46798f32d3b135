// Reading and rewriting INI files line by line.
#include "platform/IniFile.h"

#include "foundation/Files.h"
#include "foundation/Text.h"

namespace fs = std::filesystem;

// Every line is stored with its Raw text, parsed or not, so Text() writes untouched lines back as
// they were apart from the line end; only section and key lines get their other fields filled.
TIniFile::TIniFile(std::string_view text)
{
    // Only the last character decides: "a=1" ends mid-line, "a=1\r\n" does not, and empty text
    // counts as whole.
    endsMidLine_ = !text.empty() && text.back() != '\r' && text.back() != '\n';
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end;
        // CR LF is skipped as one line end and a lone CR or LF as one, so "a\r\nb" gives two
        // lines; a terminator at the very end opens no empty last line because the loop stops at
        // text.size().
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        TLine line;
        line.Raw = std::string(raw);
        std::string_view trimmed = TrimView(raw);
        // Neither flag is set, so FindSection and FindKey pass over these lines while Text() still
        // writes them back.
        if (trimmed.starts_with(";") || trimmed.empty()) {
            // comment or blank line: kept as it stands
        } else if (trimmed.starts_with("[")) {
            // The name is what lies between '[' and the first ']', trimmed; anything after ']' is
            // ignored, so "[ Game ] x" is the section "Game".
            size_t close = trimmed.find(']');
            if (close != std::string_view::npos) {
                line.IsSection = true;
                line.Section = Trim(trimmed.substr(1, close - 1));
            } else {
                // An unclosed "[Game" is neither section nor key, yet it stays in lines_ and is
                // written back as it stood.
                ++unreadableLines_;
            }
        } else if (size_t eq = trimmed.find('='); eq != std::string_view::npos) {
            line.IsKey = true;
            line.Key = Trim(trimmed.substr(0, eq));
            line.Value = Trim(trimmed.substr(eq + 1));
        } else {
            ++unreadableLines_;
        }
        lines_.push_back(std::move(line));
    }
}

TIniFile TIniFile::Load(const std::filesystem::path& path, std::string* error)
{
    std::string why;
    auto bytes = ReadFileBytes(path, &why);
    if (!bytes) {
        // A missing file is the first run, no failure.
        std::error_code ec;
        // symlink_status does not follow a link, so a dangling link still counts as present and
        // its read failure is reported; only not_found stays silent.
        if (error && fs::symlink_status(path, ec).type() != fs::file_type::not_found)
            *error = why;
        return TIniFile();
    }
    // The constructor copies every line into strings of its own, so nothing refers to bytes once
    // Load returns.
    TIniFile ini(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    std::error_code ec;
    if (error && fs::is_symlink(fs::symlink_status(path, ec))) {
        // Another program's file may stand behind the link: Save writes a file of its own
        // in the link's place, never into the target.
        *error = "\"" + path.filename().string() + "\" is a link to \"" + fs::read_symlink(path, ec).string() +
                 "\": it is read, and saved as a file of its own";
    }
    // Damage notes are appended after any link note, joined by "; ".
    if (error && ini.Damaged()) {
        std::string what;
        // With 2 unreadable lines and no final line end, what reads "2 line(s) that are no key and
        // it ends inside a line".
        if (ini.unreadableLines_ > 0)
            what = IntToStr(ini.unreadableLines_) + " line(s) that are no key";
        if (ini.endsMidLine_)
            what += std::string(what.empty() ? "" : " and ") + "it ends inside a line";
        *error += (error->empty() ? "" : "; ") + ("\"" + path.filename().string() + "\" is damaged (" + what +
                                                 "); the keys that read whole are kept");
    }
    return ini;
}

// A linear, case-insensitive scan that returns the first match, so keys under a later section of
// the same name are never read or written.
int TIniFile::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].IsSection && EqualsNoCase(lines_[i].Section, section))
            return static_cast<int>(i);
    return -1;
}

// Scans from the line after the header up to the next section line; keys above the first section
// belong to no section and are never found.
int TIniFile::FindKey(int sectionLine, std::string_view key) const
{
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size() && !lines_[i].IsSection; ++i)
        if (lines_[i].IsKey && EqualsNoCase(lines_[i].Key, key))
            return static_cast<int>(i);
    return -1;
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const
{
    int s = FindSection(section);
    if (s < 0)
        return std::nullopt;
    int k = FindKey(s, key);
    if (k < 0)
        return std::nullopt;
    return lines_[static_cast<size_t>(k)].Value;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto value = Read(section, key);
    return value ? *value : std::string(fallback);
}

// A value outside the int range gives the fallback instead of being cut down: "3000000000" reads
// as the fallback.
int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    auto value = Read(section, key);
    if (!value)
        return fallback;
    auto number = StrictInt(*value);
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return fallback;
    return static_cast<int>(*number);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    auto value = Read(section, key);
    if (!value)
        return fallback;
    // "1" and "0" are settled here; StrictBool handles every other spelling.
    if (*value == "1")
        return true;
    if (*value == "0")
        return false;
    return StrictBool(*value).value_or(fallback);
}

void TIniFile::Write(std::string_view section, std::string_view key, std::string_view value)
{
    TLine line;
    line.IsKey = true;
    line.Key = std::string(key);
    line.Value = std::string(value);

    int s = FindSection(section);
    // The section and key names are written as the caller spelled them, untrimmed.
    if (s < 0) {
        TLine head;
        head.IsSection = true;
        head.Section = std::string(section);
        head.Raw = "[" + head.Section + "]";
        lines_.push_back(std::move(head));
        line.Raw = line.Key + "=" + line.Value;
        lines_.push_back(std::move(line));
        return;
    }
    // The key keeps its spelling from the file, but Raw is rebuilt, so " Volume = 5" becomes
    // "Volume=7" after writing 7.
    if (int k = FindKey(s, key); k >= 0) {
        TLine& old = lines_[static_cast<size_t>(k)];
        old.Value = line.Value;
        old.Raw = old.Key + "=" + old.Value;
        return;
    }
    // After the section's last key, so blank lines and comments that close the section
    // stay between it and the next one.
    size_t at = static_cast<size_t>(s) + 1;
    // With [Game], a=1, a blank line, a comment and [Next] at indices 0 to 4, at ends as 2, so the
    // new key lands under a=1 ahead of the blank line; a section with no keys gets it right below
    // its header.
    for (size_t i = at; i < lines_.size() && !lines_[i].IsSection; ++i)
        if (lines_[i].IsKey)
            at = i + 1;
    line.Raw = line.Key + "=" + line.Value;
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), std::move(line));
}

// Every line, the last one too, ends with CR LF, so saving turns all line ends into CR LF and a
// file that ended mid-line is whole again.
std::string TIniFile::Text() const
{
    std::string text;
    for (const TLine& line : lines_)
        text += line.Raw + "\r\n";
    return text;
}

// Only the text is written; lines_ and the damage counters stay as they were loaded.
bool TIniFile::Save(const std::filesystem::path& path, std::string* error) const
{
    return WriteFileAtomic(path, Text(), error);
}
