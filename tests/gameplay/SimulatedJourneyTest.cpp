// The simulator's walk from day to day: which day follows a won or lost one, where the
// catalogue opens on the way, and what the simulated player buys there.
#include "LevelPlayTestKit.h"

#include "foundation/DataSource.h"
#include "gameplay/GameTables.h"
#include "gameplay/SimulatedJourney.h"
#include "metagame/Player.h"
#include "tests/common/TempFolder.h"

namespace {

// Two shops: a standard day, a bonus day and a standard day, then one standard day.
const char* kJourneyEpisods = R"(<Episods>
<Episod Name="Corner">
  <LevelFishes><Stage>Dress_2;Suit_2;Coat_2;</Stage><Stage>Hat_3;Hat_3;Gown_4;</Stage></LevelFishes>
  <Levels>
    <Level Name="A1.xml" Bonus="false"><Param LevelTime="60" Goal="100" ExGoal="200" /></Level>
    <Level Name="ABonus.xml" Bonus="true"><Param LevelTime="60" Goal="100" ExGoal="200" /></Level>
    <Level Name="A2.xml" Bonus="false"><Param LevelTime="60" Goal="100" ExGoal="200" /></Level>
  </Levels>
</Episod>
<Episod Name="Street">
  <LevelFishes><Stage>Dress_2;Suit_2;Coat_2;</Stage><Stage>Hat_3;Hat_3;Gown_4;</Stage></LevelFishes>
  <Levels>
    <Level Name="B1.xml" Bonus="false"><Param LevelTime="60" Goal="100" ExGoal="200" /></Level>
  </Levels>
</Episod>
</Episods>)";

// The coat is the cheapest first outfit; the three-piece hat comes dearer.
const char* kJourneyShop = R"(<ShopItems><Kostums>
  <K ID="Dress_2" Cost1="100" Value1="10" />
  <K ID="Suit_2" Cost1="120" Value1="12" />
  <K ID="Coat_2" Cost1="90" Value1="14" />
  <K ID="Hat_3" Cost2="300" Value2="20" />
  <K ID="Gown_4" Cost3="500" Value3="30" />
</Kostums><Upgrads /></ShopItems>)";

class SimulatedJourneyTest : public ::testing::Test {
protected:
    SimulatedJourneyTest()
    {
        folder.Write("FishkaTypes.xml", kTestTypes);
        folder.Write("Mans.xml", kTestMans);
        folder.Write("Shop.xml", kJourneyShop);
        folder.Write("Episods.xml", kJourneyEpisods);
        tables.LoadGameTables(data, false, testLog.log);
        BeginNewGame(player, flags, tables);
    }

    TTempFolder folder;
    TDataSource data{folder.Path()};
    TTestLog testLog;
    TGameTables tables;
    TPlayer player;
    TSessionFlags flags;
};

TEST_F(SimulatedJourneyTest, ANewGameStartsAtTheFirstDayWithTheFirstOutfitsAndTheFlagsOfANewGame)
{
    EXPECT_EQ(player.CurrentEpisod, 0);
    EXPECT_EQ(player.CurrentLevel, 0);
    EXPECT_EQ(player.CurrentScore, 0);
    EXPECT_EQ(player.Kostums, (std::array<int32_t, kWearColumns>{1, 1, 0}));
    EXPECT_DOUBLE_EQ(player.SpeedPlay, kMinSpeedPlay);
    EXPECT_TRUE(flags.NoLevelWonYet);
    EXPECT_TRUE(flags.WonOrNewGame);
    EXPECT_FALSE(flags.PreviousLevelWon);
}

TEST_F(SimulatedJourneyTest, EachDayLeadsWhereTheGameLeads)
{
    struct TCase {
        const char* Name;
        int32_t Episod, Level;
        bool Standard, Won;
        TJourneyNext Next;
        int32_t NextEpisod, NextLevel;
        bool Catalogue;  // the catalogue opened on the way
    };
    const TCase cases[] = {
        {"won, a bonus day next", 0, 0, true, true, TJourneyNext::NextDay, 0, 1, false},
        {"bonus lost, a standard day next", 0, 1, false, false, TJourneyNext::NextDay, 0, 2, true},
        {"bonus won", 0, 1, false, true, TJourneyNext::NextDay, 0, 2, true},
        {"lost: the same day", 0, 2, true, false, TJourneyNext::SameDay, 0, 2, true},
        {"the shop's last day won", 0, 2, true, true, TJourneyNext::NextDay, 1, 0, false},
        {"the game's last day won", 1, 0, true, true, TJourneyNext::GameOver, 1, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BeginNewGame(player, flags, tables);
        player.CurrentEpisod = c.Episod;
        player.CurrentLevel = c.Level;
        player.CurrentScore = 1000;
        TShopping shopping;
        EXPECT_EQ(AfterDay(player, tables, c.Standard, c.Won, &shopping), c.Next);
        EXPECT_EQ(player.CurrentEpisod, c.NextEpisod);
        EXPECT_EQ(player.CurrentLevel, c.NextLevel);
        EXPECT_EQ(shopping.Opened, c.Catalogue);
    }
}

TEST_F(SimulatedJourneyTest, ANewShopBeginsWithItsFirstOutfitsAndTheOldShopWon)
{
    player.CurrentLevel = 2;
    player.Kostums = {2, 2, 1};
    player.Cur = 2;
    player.CurrentScore = 700;
    ASSERT_EQ(AfterDay(player, tables, true, true, nullptr), TJourneyNext::NextDay);
    EXPECT_TRUE(player.WinEpisode[0]);
    EXPECT_EQ(player.Kostums, (std::array<int32_t, kWearColumns>{1, 1, 0}));
    EXPECT_EQ(player.Cur, 1);
    EXPECT_EQ(player.CurrentScore, 700);  // the money goes on
}

TEST_F(SimulatedJourneyTest, TheCatalogueBuysTheCheapestOutfitTheMoneyReachesAndSavesTheRest)
{
    struct TCase {
        int32_t Money;
        int32_t Outfits;
        int32_t Left;
        int32_t NoBy;  // shop visits without an outfit bought, from 0
    };
    const TCase cases[] = {
        {1000, 1, 910, 0},  // the coat, one a visit
        {95, 1, 5, 0},
        {80, 0, 80, 1},  // nothing reached: one more visit without buying
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Money);
        BeginNewGame(player, flags, tables);
        player.CurrentLevel = 2;
        player.CurrentScore = c.Money;
        const TShopping shopping = VisitCatalogue(player, tables);
        EXPECT_TRUE(shopping.Opened);
        EXPECT_EQ(shopping.Outfits, c.Outfits);
        EXPECT_EQ(shopping.Spent, c.Money - c.Left);
        EXPECT_EQ(player.CurrentScore, c.Left);
        EXPECT_EQ(player.OutfitsBoughtThisVisit, c.Outfits);
        EXPECT_EQ(player.NoBy, c.NoBy);
        EXPECT_EQ(player.Kostums[2], c.Outfits);
    }
}

TEST_F(SimulatedJourneyTest, AHigherStageIsBoughtAloneOrForEveryColumnAsThePolicySays)
{
    // Every first stage owned: the second stage is on sale for the three columns at 300, 300
    // and 500.
    struct TCase {
        const char* Name;
        TShopPolicy Policy;
        int32_t Money;
        int32_t Outfits;
        int32_t Cur;  // the stage bought last
    };
    const TCase cases[] = {
        {"cheapest: one hat", TShopPolicy::Cheapest, 1000, 1, 2},
        {"whole stage out of reach", TShopPolicy::WholeStage, 1000, 0, 1},
        {"whole stage", TShopPolicy::WholeStage, 1100, 3, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BeginNewGame(player, flags, tables);
        player.CurrentLevel = 2;
        player.Kostums = {1, 1, 1};
        player.CurrentScore = c.Money;
        const TShopping shopping = VisitCatalogue(player, tables, c.Policy);
        EXPECT_EQ(shopping.Outfits, c.Outfits);
        EXPECT_EQ(player.Cur, c.Cur);
    }
    // Within the stage being played the whole-stage player buys one outfit at a time too.
    BeginNewGame(player, flags, tables);
    player.CurrentLevel = 2;
    player.CurrentScore = 95;
    EXPECT_EQ(VisitCatalogue(player, tables, TShopPolicy::WholeStage).Outfits, 1);
    EXPECT_EQ(player.Kostums[2], 1);
}

}  // namespace
