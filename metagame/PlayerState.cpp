// Reading and writing the values of one profile.
#include "metagame/PlayerState.h"

#include "foundation/FloatChars.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "metagame/Player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// "1 2 3 ": every value followed by one space.
template <class Range>
std::string ListText(const Range& values)
{
    std::string text;
    for (auto v : values) {
        text += IntToStr(static_cast<int64_t>(v));
        text += ' ';
    }
    return text;
}

// Splits the text on runs of bytes at or below space (blanks, tabs, line ends) and reads each
// token with LeadingInt. For example, "1 2 3 " gives {1, 2, 3}, and blank or empty text gives an
// empty list.
std::vector<int32_t> ReadList(std::string_view text)
{
    std::vector<int32_t> values;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
        size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ')
            ++i;
        // A run of separators makes no empty token, so the trailing space ListText writes adds no
        // value.
        if (i > start)
            values.push_back(LeadingInt(text.substr(start, i - start)));
    }
    return values;
}

// Tells an absent child (nullopt) from one with empty text, so a default applies only when the tag
// is missing.
std::optional<std::string> ValueOf(const TQelXMLTag& state, std::string_view name)
{
    if (const TQelXMLTag* child = state.GetChildByName(name))
        return child->Text;
    return std::nullopt;
}

int32_t IntOf(const TQelXMLTag& state, std::string_view name, int32_t fallback = 0)
{
    auto text = ValueOf(state, name);
    return text ? LeadingInt(*text) : fallback;
}

// The leading decimal real of the text, with "," taken as the decimal separator too
// (profiles written where the system's number format uses a comma); 0 when there is none.
double LeadingReal(std::string_view text)
{
    std::string s(TrimView(text));
    // With this, "1,5" reads as 1.5. The text is copied first because the view cannot be changed.
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    auto [end, ec] = FromCharsFixed(first, s.data() + s.size(), v);
    // A parse error, infinity or NaN gives 0, which ReadPlayerState then clamps into the speed
    // range.
    if (ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

void Add(TQelXMLTag& state, std::string name, std::string text)
{
    state.AddChild(std::move(name), std::move(text));
}

// Two boolean spellings are written: "1"/"0" here for WinGame and NoMinus10, and "true"/"false"
// from Word for ShowInHighScores and ShowInstructions. StateFlag reads both back.
std::string Bit(bool v)
{
    return v ? "1" : "0";
}

std::string Word(bool v)
{
    return v ? "true" : "false";
}

}  // namespace

// An absent tag gives the fallback, and a word StrictBool accepts gives its value. Any other text
// is true when LeadingInt of it is nonzero, so "2" is true and "0" is false.
bool StateFlag(const TQelXMLTag& state, std::string_view name, bool fallback)
{
    auto text = ValueOf(state, name);
    if (!text)
        return fallback;
    if (auto b = StrictBool(*text))
        return *b;
    return LeadingInt(*text) != 0;
}

// Each of these three writers makes a single child, so SavePlayerState can replace just that child
// in a stored CurrentState.
void WriteShowInstructions(TQelXMLTag& state, const TPlayer& player)
{
    Add(state, "ShowInstructions", Word(player.ShowInstructions));
}

void WriteShowHints(TQelXMLTag& state, const TPlayer& player)
{
    Add(state, "ShowHints", ListText(player.HintsShown));
}

void WriteKostums(TQelXMLTag& state, const TPlayer& player)
{
    // The current outfit goes in a Cur attribute of the same tag. ReadPlayerState reads it from
    // there and takes 1 when it is absent.
    TQelXMLTag* kostums = state.AddChild("Kostums", ListText(player.Kostums));
    kostums->AddAttribute("Cur", IntToStr(player.Cur));
}

// Only appends children, in a fixed order, and never removes old ones. The caller therefore hands
// it a fresh CurrentState, as SavePlayerState does after deleting the old one.
void WritePlayerState(TQelXMLTag& state, const TPlayer& player)
{
    // Wins go out as a 0/1 list, e.g. {true, false} as "1 0 ". A read takes any nonzero value as a
    // win.
    std::array<int32_t, kEpisodSlots> won{};
    for (size_t i = 0; i < won.size(); ++i)
        won[i] = player.WinEpisode[i] ? 1 : 0;

    Add(state, "WinGame", Bit(player.WinGame));
    Add(state, "CurrentScore", IntToStr(player.CurrentScore));
    Add(state, "TotalScore", IntToStr(player.TotalScore));
    Add(state, "EpisodeScore", ListText(player.EpisodeScore));
    Add(state, "WinEpisode", ListText(won));
    Add(state, "BagsCount", IntToStr(player.BagsCount));
    Add(state, "GreatCount", IntToStr(player.GreatCount));
    Add(state, "ExelentCount", IntToStr(player.ExelentCount));
    Add(state, "IncredibleCount", IntToStr(player.IncredibleCount));
    Add(state, "FantasticCount", IntToStr(player.FantasticCount));
    Add(state, "NoMinus10", Bit(player.NoMinus10));
    Add(state, "ExtraExpertGoal", IntToStr(player.ExtraExpertGoal));
    Add(state, "NoBy", IntToStr(player.NoBy));
    Add(state, "ChooseInterior", IntToStr(player.ChooseInterior));
    Add(state, "PrevScore", IntToStr(player.PrevScore));
    Add(state, "ShowInHighScores", Word(player.ShowInHighScores));
    WriteShowInstructions(state, player);
    Add(state, "MaxEpisod", IntToStr(player.MaxEpisod));
    Add(state, "CurrentEpisod", IntToStr(player.CurrentEpisod));
    Add(state, "CurrentLevel", IntToStr(player.CurrentLevel));
    WriteShowHints(state, player);
    // Always "." whatever the system's number format, so the value reads back anywhere.
    Add(state, "SpeedPlay", FormatFixed(player.SpeedPlay, 2));
    WriteKostums(state, player);
    // Written only when non-empty: an outer UpdateObject tag holding one UpdateObject child per
    // entry, each a ListText line.
    if (!player.UpdateObjects.empty()) {
        TQelXMLTag* bought = state.AddChild("UpdateObject");
        for (const auto& episod : player.UpdateObjects)
            bought->AddChild("UpdateObject", ListText(episod));
    }
}

void ReadPlayerState(const TQelXMLTag& state, TPlayer& player)
{
    player.WinGame = StateFlag(state, "WinGame", false);
    player.CurrentScore = IntOf(state, "CurrentScore");
    player.TotalScore = IntOf(state, "TotalScore");

    // Both arrays are zeroed first, so a shorter list leaves the later slots at 0 or false, and
    // values past the array's size are dropped. For example, "10 20" gives EpisodeScore {10, 20,
    // 0, ...}.
    player.EpisodeScore.fill(0);
    player.WinEpisode.fill(false);
    if (auto text = ValueOf(state, "EpisodeScore")) {
        auto values = ReadList(*text);
        for (size_t i = 0; i < values.size() && i < player.EpisodeScore.size(); ++i)
            player.EpisodeScore[i] = values[i];
    }
    if (auto text = ValueOf(state, "WinEpisode")) {
        auto values = ReadList(*text);
        for (size_t i = 0; i < values.size() && i < player.WinEpisode.size(); ++i)
            player.WinEpisode[i] = values[i] != 0;
    }

    player.BagsCount = IntOf(state, "BagsCount");
    player.GreatCount = IntOf(state, "GreatCount");
    player.ExelentCount = IntOf(state, "ExelentCount");
    player.IncredibleCount = IntOf(state, "IncredibleCount");
    player.FantasticCount = IntOf(state, "FantasticCount");
    player.NoMinus10 = StateFlag(state, "NoMinus10", false);
    player.ExtraExpertGoal = IntOf(state, "ExtraExpertGoal");
    player.NoBy = IntOf(state, "NoBy");
    player.ChooseInterior = IntOf(state, "ChooseInterior");
    player.PrevScore = IntOf(state, "PrevScore");
    player.ShowInHighScores = StateFlag(state, "ShowInHighScores", true);
    player.MaxEpisod = IntOf(state, "MaxEpisod");
    player.CurrentEpisod = IntOf(state, "CurrentEpisod");
    player.CurrentLevel = IntOf(state, "CurrentLevel");

    player.HintsShown.clear();
    if (auto text = ValueOf(state, "ShowHints"))
        player.HintsShown = ReadList(*text);

    // A missing tag gives kMinSpeedPlay, and unreadable text gives 0. Either way the clamp keeps
    // the result within kMinSpeedPlay..kMaxSpeedPlay.
    auto speed = ValueOf(state, "SpeedPlay");
    player.SpeedPlay = speed ? LeadingReal(*speed) : kMinSpeedPlay;
    player.SpeedPlay = std::clamp(player.SpeedPlay, kMinSpeedPlay, kMaxSpeedPlay);

    // The outfits start from {1, 1, 0} and the stored values overwrite the leading entries, so "2
    // 3" gives {2, 3, 0}. Without a Kostums tag only the outfits are reset, and Cur keeps its
    // value.
    if (const TQelXMLTag* kostums = state.GetChildByName("Kostums")) {
        player.Kostums = {1, 1, 0};
        auto values = ReadList(kostums->Text);
        for (size_t i = 0; i < values.size() && i < player.Kostums.size(); ++i)
            player.Kostums[i] = values[i];
        const auto* cur = kostums->GetAttributeByName("Cur");
        player.Cur = cur ? LeadingInt(cur->Value) : 1;
    } else {
        player.Kostums = {1, 1, 0};
    }

    // Replaced only when the tag exists: each child's text becomes one list, in file order,
    // whatever the child's name.
    if (const TQelXMLTag* bought = state.GetChildByName("UpdateObject")) {
        player.UpdateObjects.clear();
        for (const auto& episod : bought->Children)
            player.UpdateObjects.push_back(ReadList(episod->Text));
    }

    player.ShowInstructions = StateFlag(state, "ShowInstructions", true);
    HoldPlayerInRange(player);
}
