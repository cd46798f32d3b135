// The profile list inside "players.dat": its profiles by name, the checks of a document
// read from the file, and the mending a damaged one needs before it is written back.
#include "metagame/ProfileDocument.h"

#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "metagame/Player.h"
#include "metagame/PlayerName.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

// Whether the XML writer's output for this name reads back as the same name.
bool IsPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'))
            return false;
    return true;
}

// Control characters other than tab: a plain file holding one would read back as scrambled.
bool IsBreaking(char c)
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t';
}

// In values they are written the way player names write them, so a name stays the same.
void EscapeControls(std::string& value)
{
    if (std::none_of(value.begin(), value.end(), IsBreaking))
        return;
    std::string out;
    for (char c : value)
        out += IsBreaking(c) ? "&#" + IntToStr(static_cast<unsigned char>(c)) + ";" : std::string(1, c);
    value = std::move(out);
}

size_t CharacterCount(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Where each profile of a damaged text begins: "<Player" followed by a space, "/" or ">".
std::vector<size_t> ProfileStarts(std::string_view text)
{
    constexpr std::string_view kOpen = "<Player";
    std::vector<size_t> starts;
    for (size_t p = text.find(kOpen); p != std::string_view::npos; p = text.find(kOpen, p + 1)) {
        const size_t after = p + kOpen.size();
        if (after < text.size() && std::string_view(" \t\r\n/>").find(text[after]) != std::string_view::npos)
            starts.push_back(p);
    }
    return starts;
}

}  // namespace

std::vector<TQelXMLTag*> Profiles(const TQelXMLTag& list)
{
    std::vector<TQelXMLTag*> profiles;
    for (const auto& child : list.Children)
        if (child->Name == "Player")
            profiles.push_back(child.get());
    return profiles;
}

std::string NameOf(const TQelXMLTag& profile)
{
    return CutPlayerName(DecodeNameValue(profile.AttributeValue("Name")));
}

void DropUnwritable(TQelXMLTag& tag)
{
    std::erase_if(tag.Attributes, [](const auto& attribute) { return !IsPlainName(attribute->Name); });
    std::erase_if(tag.Children, [](const auto& child) { return !IsPlainName(child->Name); });
    for (auto& attribute : tag.Attributes)
        EscapeControls(attribute->Value);
    std::erase_if(tag.Text, IsBreaking);
    for (auto& child : tag.Children)
        DropUnwritable(*child);
}

std::vector<std::string> MakeNamesUnique(TQelXMLTag& list)
{
    std::vector<std::string> renamed;
    std::unordered_set<std::string> seen;
    // Where the numbering of each name goes on, so a file of one name many times over is
    // numbered in one pass.
    std::unordered_map<std::string, int> nextNumber;
    for (TQelXMLTag* profile : Profiles(list)) {
        const std::string name = NameOf(*profile);
        std::string unique = name;
        int& next = nextNumber.try_emplace(name, 2).first->second;
        for (int n = next; seen.contains(unique); n = ++next) {
            const std::string suffix = " " + IntToStr(n);
            std::string base = name;
            // Whole characters come off the end until the number fits.
            while (!base.empty() && CharacterCount(base) + suffix.size() > kMaxPlayerNameLength) {
                while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
                    base.pop_back();
                if (!base.empty())
                    base.pop_back();
            }
            unique = base + suffix;
        }
        if (unique != name) {
            if (auto* attribute = profile->GetAttributeByName("Name"))
                attribute->SetValue(EncodeNameValue(unique));
            renamed.push_back("\"" + name + "\" -> \"" + unique + "\"");
        }
        seen.insert(unique);
    }
    return renamed;
}

std::string DamageOf(const TQelParser& document)
{
    if (!document.LastError.empty())
        return "cannot be read (" + document.LastError + ")";
    if (document.ChildCount() == 0)
        return "holds no profiles";
    const TQelXMLTag& list = *document.GetChild(0);
    if (list.Name != kListName)
        return "is not a profile file";
    if (!document.Damage.empty())
        return "is damaged (" + document.Damage + ")";
    if (document.ChildCount() > 1)
        return "holds \"<" + document.GetChild(1)->Name + ">\" after the profiles";
    for (const auto& child : list.Children) {
        if (child->Name != "Player")
            return "holds \"<" + child->Name + ">\" among the profiles";
        if (DecodeNameValue(child->AttributeValue("Name")).empty())
            return "holds a profile without a name";
    }
    return {};
}

TSalvage SalvageProfiles(std::string_view text)
{
    TSalvage salvage;
    const std::vector<size_t> starts = ProfileStarts(text);
    salvage.Found = static_cast<int>(starts.size());
    const std::string_view head = text.substr(0, starts.empty() ? text.size() : starts.front());
    constexpr std::string_view kCurrent = "CurrentPlayer=\"";
    if (size_t at = head.find(kCurrent); at != std::string_view::npos) {
        const std::string_view value = head.substr(at + kCurrent.size());
        if (auto current = StrictInt(value.substr(0, value.find('"'))))
            salvage.Current = static_cast<int>(std::clamp<int64_t>(*current, -1, INT32_MAX));
    }
    constexpr std::string_view kClose = "</Player>";
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t limit = i + 1 < starts.size() ? starts[i + 1] : text.size();
        std::string_view chunk = text.substr(starts[i], limit - starts[i]);
        if (size_t close = chunk.find(kClose); close != std::string_view::npos)
            chunk = chunk.substr(0, close + kClose.size());
        TQelParser piece;
        piece.LoadFromText(chunk);
        if (!piece.LastError.empty() || !piece.Damage.empty() || piece.ChildCount() != 1)
            continue;
        TQelXMLTag& profile = *piece.GetChild(0);
        if (profile.Name != "Player" || DecodeNameValue(profile.AttributeValue("Name")).empty())
            continue;
        salvage.Profiles.push_back(std::move(piece.Children.front()));
        piece.Children.clear();
        salvage.Kept.push_back(static_cast<int>(i));
    }
    return salvage;
}
