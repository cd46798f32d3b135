// The soundtrack as the game hears it: each module played through the game's libopenmpt
// path from its first order until it comes round again, measured for the length of one
// pass, its peak and its loudness.
#include "platform/TrackerModule.h"

#include "audio/MusicPatterns.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

enum class TKind {
    ShopTheme,  // plays through a whole day: two minutes before it repeats
    Screen,     // title, map, catalogue, bonus and picture days, the finished game
    OldLevel,   // the first level tunes, kept for the identifiers that name them
};

struct TTune {
    const char* Module;
    TKind Kind;
};

const TTune kTunes[] = {
    {"shop_boutique.xm", TKind::ShopTheme},
    {"shop_sport.xm", TKind::ShopTheme},
    {"shop_office.xm", TKind::ShopTheme},
    {"shop_salon.xm", TKind::ShopTheme},
    {"shop_seaside.xm", TKind::ShopTheme},
    {"shop_mountain.xm", TKind::ShopTheme},
    {"shop_wedding.xm", TKind::ShopTheme},
    {"shop_palace.xm", TKind::ShopTheme},
    {"title.xm", TKind::Screen},
    {"map.xm", TKind::Screen},
    {"catalogue.xm", TKind::Screen},
    {"bonus_day.xm", TKind::Screen},
    {"picture_day.xm", TKind::Screen},
    {"finale.xm", TKind::Screen},
    {"level_busy.xm", TKind::OldLevel},
    {"level_stroll.xm", TKind::OldLevel},
    {"level_rush.xm", TKind::OldLevel},
};

double MinimumSeconds(TKind kind)
{
    switch (kind) {
    case TKind::ShopTheme:
        return 120;
    case TKind::Screen:
        return 75;
    case TKind::OldLevel:
        return 45;
    }
    return 0;
}

constexpr int kRate = 44100;      // the mixer's rate
constexpr double kLongest = 600;  // a module that never comes round is cut off here
// Loudness: the mean power of one whole pass, both channels, in dB below full scale. The
// tunes are continuous music, so the plain mean needs no gating of silence.
constexpr double kLoudnessSpread = 2.0;

struct TPass {
    double Seconds = 0;  // until the order list comes round to its restart
    double Peak = 0;     // largest sample, 1 = full scale
    double LoudnessDb = -200;
    bool Loaded = false;
    std::string Error;
};

std::unique_ptr<TTrackerModule> LoadModule(const std::string& file, std::string& error)
{
    auto bytes = ReadFileBytes(std::string(GLIM_MUSIC_MODULES) + "/" + file, &error);
    return bytes ? TTrackerModule::Load(*bytes, &error) : nullptr;
}

TPass PlayOnePass(const std::string& file)
{
    TPass pass;
    auto module = LoadModule(file, pass.Error);
    if (!module)
        return pass;
    pass.Loaded = true;
    module->PlayFrom(0);
    constexpr size_t kChunk = 512;
    std::vector<float> buffer(kChunk * 2);
    double power = 0;
    size_t frames = 0;
    int order = module->CurrentOrder();
    while (frames < size_t(kLongest * kRate)) {
        const size_t got = module->Render(kRate, buffer.data(), kChunk);
        if (got == 0)
            break;
        // The order falls back when the module loops: what was rendered since belongs to
        // the next pass, to within a chunk.
        const int now = module->CurrentOrder();
        if (now < order)
            break;
        order = now;
        for (size_t i = 0; i < got * 2; ++i) {
            pass.Peak = std::max(pass.Peak, double(std::abs(buffer[i])));
            power += double(buffer[i]) * buffer[i];
        }
        frames += got;
    }
    pass.Seconds = double(frames) / kRate;
    if (frames > 0 && power > 0)
        pass.LoudnessDb = 10 * std::log10(power / double(frames * 2));
    return pass;
}

}  // namespace

// A score added without a place in the table would escape the checks below, and a table
// entry without its score would be a tune the game no longer has.
TEST(Soundtrack, EveryScoreIsInTheTable)
{
    std::set<std::string> scores;
    for (const std::string& name : ListFolder(GLIM_MUSIC_SCORES))
        if (name.ends_with(".xm.score"))
            scores.insert(name.substr(0, name.size() - std::string(".score").size()));
    std::set<std::string> listed;
    for (const TTune& tune : kTunes)
        listed.insert(tune.Module);
    EXPECT_EQ(scores, listed);
}

TEST(Soundtrack, EachTuneLastsWithoutClippingAtOneLoudness)
{
    double quietest = 0, loudest = -200;
    std::string quietName, loudName;
    for (const TTune& tune : kTunes) {
        SCOPED_TRACE(tune.Module);
        const TPass pass = PlayOnePass(tune.Module);
        if (!pass.Loaded) {
            ADD_FAILURE() << pass.Error;
            continue;
        }
        std::printf("%-20s %6.1f s  peak %5.3f  loudness %6.2f dBFS\n", tune.Module, pass.Seconds, pass.Peak,
                    pass.LoudnessDb);
        EXPECT_GE(pass.Seconds, MinimumSeconds(tune.Kind));
        EXPECT_LT(pass.Seconds, kLongest) << "the module never comes round to its start";
        EXPECT_LT(pass.Peak, 0.99) << "the tune reaches full scale and would clip in the mixer";
        if (quietName.empty() || pass.LoudnessDb < quietest)
            quietest = pass.LoudnessDb, quietName = tune.Module;
        if (loudName.empty() || pass.LoudnessDb > loudest)
            loudest = pass.LoudnessDb, loudName = tune.Module;
    }
    EXPECT_LE(loudest - quietest, kLoudnessSpread)
        << loudName << " is " << loudest - quietest << " dB louder than " << quietName;
}

// Each shop's standard days play a theme no other shop plays, and every day's start
// pattern names orders its module has: past the end the music would start on the last
// phrase, whatever the day meant to start on.
TEST(Soundtrack, EveryDayStartsItsShopsTuneOnAPhraseItHas)
{
    TManualClock clock;
    TGameLog log{{}, clock};
    TMusicPatternTable table;
    auto patterns = ReadFileBytes(GLIM_MUSIC_DATA "/MusicPattern.xml");
    ASSERT_TRUE(patterns.has_value());
    ASSERT_TRUE(table.LoadMusicPatternText(std::string(patterns->begin(), patterns->end()), log));
    TQelParser episods;
    episods.LoadFromFile(GLIM_MUSIC_DATA "/Episods.xml");
    const TQelXMLTag* root = episods.FindChildByName("Episods");
    ASSERT_NE(root, nullptr);

    std::map<std::string, int> orders;  // module -> its number of orders
    std::map<std::string, std::string> themeOwner;  // module -> the shop whose days play it
    int days = 0;
    for (const auto& episod : root->Children) {
        const std::string shop = episod->AttributeValue("Name");
        const TQelXMLTag* levels = episod->GetChildByName("Levels");
        ASSERT_NE(levels, nullptr) << shop;
        std::set<std::string> themes;
        for (const auto& level : levels->Children) {
            const std::string day = shop + " " + level->AttributeValue("Name");
            SCOPED_TRACE(day);
            ++days;
            const std::string module = table.GetMusicNameByID(level->AttributeValue("Music"));
            ASSERT_FALSE(module.empty()) << "no music has the identifier " << level->AttributeValue("Music");
            if (!orders.contains(module)) {
                std::string error;
                auto loaded = LoadModule(module, error);
                ASSERT_NE(loaded, nullptr) << error;
                orders[module] = loaded->NumOrders();
            }
            const std::string pattern = level->AttributeValue("MusicPattern", "0");
            if (pattern.find('%') == std::string::npos) {
                // "n" or "a,b": the highest order it can start on.
                const size_t comma = pattern.find(',');
                const int last = std::atoi(pattern.c_str() + (comma == std::string::npos ? 0 : comma + 1));
                EXPECT_LT(last, orders[module]) << "starts past the end of " << module;
            }
            const bool standard = level->AttributeValue("Bonus") != "true" &&
                                  level->AttributeValue("Name").find("Pixel") == std::string::npos;
            if (standard)
                themes.insert(module);
        }
        ASSERT_EQ(themes.size(), 1u) << shop << "'s days play more than one theme";
        const std::string& theme = *themes.begin();
        EXPECT_TRUE(themeOwner.emplace(theme, shop).second)
            << shop << " plays " << theme << ", the theme of " << themeOwner[theme];
    }
    EXPECT_GT(days, 0);
}
