// The person-like players on a day of the test shop: the same seed plays the same day,
// they play slower than the greedy bot and slip at about their rate, and on a search
// picture a part that is harder to see takes longer to find.
#include "LevelPlayTestKit.h"

#include "foundation/DataSource.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "gameplay/LevelBots.h"
#include "gameplay/LevelSession.h"
#include "tests/common/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

// One long day: no excellent goal cuts it short, and customers keep coming.
const char* kBotEpisods = R"(<Episods><Episod Name="Corner">
  <LevelFishes><Stage>Dress_2;Suit_2;Coat_2;</Stage></LevelFishes>
  <Levels>
    <Level Name="Day1.xml" Music="" BornPeriod="1500" SpeedLenta="40">
      <Param LevelTime="120" Goal="100" ExGoal="100000" GreatGoal="150" />
      <Persons Cast="Girl(30);Boy(30);" />
    </Level>
  </Levels>
</Episod></Episods>)";

// The day file: one belt run at constant speed from (50,300) to (750,300), where it stops, and two
// places where customers stand. The second garment's shape also fits the episode's stage of three.
const char* kBotLevel = R"(<Level>
  <Lentas><Lenta><Path>Set Linear; Set Timing +0.04; Path (50,300) (750,300); Ending Stop (750,300);</Path></Lenta></Lentas>
  <LevelFishes>Dress_2;Suit_2;</LevelFishes>
  <Params LevelState="lsAero" Stoika="Stoika.png" />
  <PersPosition><Position X="600" Y="500" /><Position X="680" Y="520" /></PersPosition>
</Level>)";

// The presses a bot made: button, place and time.
class TRecordingMouse final : public ILevelMouse {
public:
    // Wraps the session's own mouse, so every move and press still reaches the day. It also reads
    // the same manual clock the bot plays against, which gives each press a time on the day's
    // clock.
    TRecordingMouse(TLevelSession& day, const IClock& clock) : inner_(day), clock_(clock) {}
    void Move(int32_t x, int32_t y) override { inner_.Move(x, y); }
    void Press(TLevelMouseButton button, int32_t x, int32_t y) override
    {
        // Each record is {button, x, y, ms}, all widened to int64 so that whole runs can be
        // compared with ==. The record is taken before the press is passed on.
        Presses.push_back({static_cast<int64_t>(button), x, y, clock_.NowMs()});
        inner_.Press(button, x, y);
    }
    std::vector<std::array<int64_t, 4>> Presses;

private:
    TSessionMouse inner_;
    const IClock& clock_;
};

// What one played day leaves behind. Tests compare the press lists exactly, read the bot's click
// and slip counts from Tally, and compare Served across bots.
struct TDayPlayed {
    std::vector<std::array<int64_t, 4>> Presses;
    TBotTally Tally;
    int32_t Served = 0;
};

class LevelBotsTest : public ::testing::Test {
protected:
    // Writes the data files into a temporary folder and loads the tables from it. The type files
    // are shared with other tests; the episode and day files are this file's own.
    LevelBotsTest()
    {
        folder.Write("FishkaTypes.xml", kTestTypes);
        folder.Write("Mans.xml", kTestMans);
        folder.Write("Shop.xml", kTestShop);
        folder.Write("Episods.xml", kBotEpisods);
        folder.Write("Day1.xml", kBotLevel);
        tables.LoadGameTables(data, false, testLog.log);
        // Every part picture of the three garment types ("_1", "_2" and the whole "_12") gets a
        // size. Otherwise the fake picture source would have nothing to lay the pieces out with.
        for (int type = 0; type < 3; ++type)
            for (const char* parts : {"1", "2", "12"})
                pictures.Sizes["FishkaTypes" + std::to_string(type) + "_" + parts + ".png"] = {60, 80};
        pictures.Sizes["Stoika.png"] = {60, 100};
        windows.Properties[{"WResource_LCurrency", "Caption"}] = "$";
        windows.ShowModal("WGame");
    }

    // The first day played to its end by the bot; the belt deals from gameplaySeed.
    TDayPlayed Play(const std::string& bot, uint32_t seed, uint32_t gameplaySeed = 5)
    {
        // Every call builds a fresh player, clock, random source and recorders. No state carries
        // over, so two calls with the same seeds can be compared press for press.
        TPlayer player;
        ResetPlayerState(player, false);
        ResetOutfits(player);
        player.Name = "Ann";
        TSessionFlags flags{true, false, true};
        TManualClock clock;
        TRandom gameplay(gameplaySeed);
        TRecordingPictureMaker maker;
        TRecordingEffects effects;
        TRecordingSounds sounds;
        TRecordingLevelHost host;
        TLevelSessionServices services;
        services.Data = &data;
        services.Clock = &clock;
        services.Log = &testLog.log;
        services.Gameplay = &gameplay;
        services.Pictures = &pictures;
        services.PictureMaker = &maker;
        services.Effects = &effects;
        services.Sounds = &sounds;
        services.Windows = &windows;
        services.Host = &host;
        services.AnimeLoader = [](const std::string& file) {
            return TAnime{{file + "_1.png", 200}, {file + "_2.png", 200}};
        };
        // Day 0 of episode 0, the only day in kBotEpisods.
        TLevelSession day(tables, params, player, flags, TLevelDay{0, 0, {}, {}}, services);
        EXPECT_TRUE(day.Load());
        day.Start();
        // The bot's own seed is separate from gameplaySeed. Changing one alters the hand while the
        // belt can stay the same.
        auto played = MakeLevelBot(bot, seed);
        TRecordingMouse mouse(day, clock);
        // Frames of 16 ms, capped at 12000 frames (192 s), which is well past the 120 s day. Each
        // frame advances the clock first, lets the bot act at the new time, then ticks the
        // session. The loop ends as soon as the day leaves Running.
        for (int frame = 0; frame < 200 * 60 && day.Phase() == TLevelPhase::Running; ++frame) {
            clock.Advance(16);
            played->Act(day, mouse, clock.NowMs());
            day.Tick();
        }
        return{mouse.Presses, played->Tally(), day.Result().Served};
    }

    TTempFolder folder;
    TDataSource data{folder.Path()};
    TTestLog testLog;
    TGameTables tables;
    TGameParams params;
    TFakePictures pictures;
    TMemoryLevelWindows windows;
};

// The middle time between two presses, in ms.
int64_t MedianGap(const std::vector<std::array<int64_t, 4>>& presses)
{
    // Takes the gap between each press and the one before it. Fewer than two presses give no gaps
    // and a median of 0.
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < presses.size(); ++i)
        gaps.push_back(presses[i][3] - presses[i - 1][3]);
    if (gaps.empty())
        return 0;
    // Partial sort puts the middle element in place. For an even count it takes the upper of the
    // two middle gaps; for example, gaps {10, 20, 30, 40} give 30.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
}

TEST_F(LevelBotsTest, PersonLikePlayersPlayTheSameDayForTheSameSeedAndAnotherForAnother)
{
    for (const char* bot : {"player", "relaxed"}) {
        SCOPED_TRACE(bot);
        const TDayPlayed first = Play(bot, 3);
        // More than 20 presses, so that equal or differing lists say something about the bot
        // rather than about an empty run.
        ASSERT_GT(first.Presses.size(), 20u);
        EXPECT_EQ(first.Presses, Play(bot, 3).Presses);
        EXPECT_NE(first.Presses, Play(bot, 4).Presses);
    }
}

TEST_F(LevelBotsTest, PersonLikePlayersClickAtTheirPaceAndServeLessThanTheGreedyBot)
{
    // Seed 1 for every bot, so the greedy baseline and the person-like bots face the same belt
    // (gameplaySeed 5).
    const TDayPlayed greedy = Play("greedy", 1);
    for (const char* bot : {"player", "relaxed"}) {
        SCOPED_TRACE(bot);
        const TPersonProfile* person = FindPersonProfile(bot);
        ASSERT_NE(person, nullptr);
        const TDayPlayed played = Play(bot, 1);
        // A gap is the click time, or longer when the hand waited for something to do.
        EXPECT_GE(MedianGap(played.Presses), person->ClickMs * 9 / 10);
        // At least twice the greedy bot's median gap, so the human pace is not just noise on top
        // of greedy play.
        EXPECT_GT(MedianGap(played.Presses), 2 * MedianGap(greedy.Presses));
        EXPECT_LT(played.Served, greedy.Served);
        EXPECT_GT(played.Served, 0);
    }
    // The relaxed profile serves fewer customers than the player profile on the same seeds.
    EXPECT_LT(Play("relaxed", 1).Served, Play("player", 1).Served);
}

TEST_F(LevelBotsTest, PersonLikePlayersSlipAtAboutTheirRateOverManyClicks)
{
    for (const char* bot : {"player", "relaxed"}) {
        SCOPED_TRACE(bot);
        const TPersonProfile* person = FindPersonProfile(bot);
        ASSERT_NE(person, nullptr);
        TBotTally total;
        // Six days per bot, each using the same seed for the hand and the belt, so the slips come
        // from six different days.
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const TBotTally tally = Play(bot, seed, seed).Tally;
            total.Clicks += tally.Clicks;
            total.Mistakes += tally.Mistakes;
        }
        ASSERT_GT(total.Clicks, 400);
        // Three standard deviations of a count of independent slips.
        const double rate = person->MistakeRate;
        // The standard deviation of an observed proportion is sqrt(p(1-p)/n). For example, a rate
        // of 0.05 over 400 clicks gives sqrt(0.0475/400) ≈ 0.0109, so the allowed distance is
        // about 0.033.
        const double allowed = 3.0 * std::sqrt(rate * (1.0 - rate) / total.Clicks);
        EXPECT_NEAR(static_cast<double>(total.Mistakes) / total.Clicks, rate, allowed) << total.Clicks << " clicks";
    }
    EXPECT_EQ(Play("greedy", 1).Tally.Mistakes, 0);
}

TEST(PersonSearch, APartTakesLongerToFindTheSmallerItIsAndTheMoreItLiesOnTheHeap)
{
    // Each THiddenPart is {VisibleArea, share lying on the heap}. Every case holds one field fixed
    // and makes the other harder.
    struct TCase {
        THiddenPart Easier;
        THiddenPart Harder;
    };
    const TCase cases[] = {
        {{3600, 0.0}, {900, 0.0}},  // a quarter of the size
        {{900, 0.0}, {100, 0.0}},  // tiny
        {{3600, 0.0}, {3600, 0.8}},  // lying on the heap
        {{3600, 0.5}, {3600, 1.0}},
    };
    for (const char* bot : {"player", "relaxed"}) {
        const TPersonProfile* person = FindPersonProfile(bot);
        ASSERT_NE(person, nullptr);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(bot) + " " + std::to_string(c.Harder.VisibleArea));
            EXPECT_LT(MeanSearchMs(*person, c.Easier), MeanSearchMs(*person, c.Harder));
        }
    }
    // A part nobody can see is not found at once either.
    EXPECT_GE(MeanSearchMs(*FindPersonProfile("player"), {0, 0.0}),
        MeanSearchMs(*FindPersonProfile("player"), {100, 0.0}));
    // At the same part, the relaxed profile searches longer on average than the player profile.
    EXPECT_LT(MeanSearchMs(*FindPersonProfile("player"), {900, 0.5}),
        MeanSearchMs(*FindPersonProfile("relaxed"), {900, 0.5}));
}

TEST(PersonStreams, EveryDayAndShopAndSeedHasAStreamOfItsOwn)
{
    const TPersonProfile& player = *FindPersonProfile("player");
    const TPersonProfile& relaxed = *FindPersonProfile("relaxed");
    std::set<uint32_t> seeds;
    // Two seeds × two episodes × two levels × two profiles gives 16 inputs. All 16 stream seeds
    // must differ, so no day, profile or seed reuses another's random stream.
    for (uint32_t seed : {1u, 2u})
        for (int32_t episod : {0, 1})
            for (int32_t level : {0, 1})
                for (const TPersonProfile* person : {&player, &relaxed})
                    seeds.insert(PersonStreamSeed(seed, person->Salt, episod, level));
    EXPECT_EQ(seeds.size(), 16u);
}

TEST(LevelBotNames, UnknownNamesMakeNoBotAndTheNamesAreListed)
{
    for (const char* name : {"greedy", "random", "idle", "player", "relaxed"}) {
        EXPECT_NE(MakeLevelBot(name, 1), nullptr) << name;
        EXPECT_NE(LevelBotNames().find(name), std::string::npos) << name;
    }
    // Matching is exact: an empty name, a different case ("Player") or a trailing space gives no
    // bot.
    for (const char* name : {"", "Player", "clever", "greedy "})
        EXPECT_EQ(MakeLevelBot(name, 1), nullptr) << name;
}

}  // namespace
