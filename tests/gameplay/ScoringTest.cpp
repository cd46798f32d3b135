// The score and its goal floors, lost garments, bonus pieces used by a click, money bags,
// and the countdowns and achievements that unlock shop upgrades.
#include "LevelPlayTestKit.h"

#include "gameplay/Bonuses.h"
#include "gameplay/Combining.h"
#include "gameplay/LevelResults.h"
#include "gameplay/Scoring.h"

namespace {

// The level is already running, and both money bag pictures have sizes, so belt pieces can get
// their pictures and bounds.
class ScoringTest : public TPlayFixture {
protected:
    ScoringTest()
    {
        Run();
        pictures.Sizes["MoneyBonusSmall.png"] = {40, 44};
        pictures.Sizes["MoneyBonus.png"] = {50, 54};
    }

    // The returned reference points into the belt vector and becomes invalid on the next
    // push_back. The appear time is now, and the picture name is chosen from the kind and bag
    // count.
    TFish& PutKind(int32_t position, TFishKind kind, int bagCount = 0)
    {
        TFish fish;
        fish.Kind = kind;
        fish.Position = position;
        fish.BagCount = bagCount;
        fish.AppearTime = clock.NowMs();
        MakeFishSurfName(*level, fish);
        level->Belt.Fishes.push_back(std::move(fish));
        return level->Belt.Fishes.back();
    }
};

// The goal is 100 and the expert goal is 200. Once the score has reached a goal, a loss stops at
// that goal: 150 - 60 gives 100. Below the goal it stops at 0: 5 - 10 gives 0. Gains are not
// limited: 190 + 20 gives 210.
TEST_F(ScoringTest, TheScoreNeverFallsBelowAGoalItHasReached)
{
    struct TCase {
        int32_t Before, Amount, After;
    };
    // Goal 100, expert goal 200.
    const TCase cases[] = {{50, -10, 40}, {5, -10, 0}, {100, -10, 100}, {150, -60, 100}, {200, -10, 200},
                           {190, 20, 210}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Before);
        level->Play.Score.LevelScore = c.Before;
        player.CurrentScore = 1000;
        AddScore(*level, game, c.Amount, 0, clock.NowMs());
        EXPECT_EQ(level->Play.Score.LevelScore, c.After);
        // The player's money changes by what the score actually changed. From 150 that is -50, not
        // -60.
        EXPECT_EQ(player.CurrentScore, 1000 + c.After - c.Before);  // the money moves with it
    }
}

TEST_F(ScoringTest, ALostGarmentCostsTenOnceAndTheLevelIsNoLongerWithoutLoss)
{
    level->Play.Score.LevelScore = 100;  // the goal: it stays there
    // The garment starts at 9400, and the next Place call sees it moved to 9600.
    PutGarment(9400, 0, "1");
    Place();
    clock.Advance(20);
    level->Belt.Fishes[0].Position = 9600;  // into the hatch
    // Five further placements charge the lost garment only once.
    for (int i = 0; i < 5; ++i)
        Place();
    EXPECT_EQ(level->Play.Score.LevelScore, 100);
    EXPECT_FALSE(level->Play.Score.NoLossFlag);
    EXPECT_EQ(level->Play.Score.GarmentsLost, 1);
    // Below the goal the ten points are taken in full: 50 becomes 40.
    level->Play.Score.LevelScore = 50;
    level->Belt.Fishes.clear();
    PutGarment(9600, 0, "1");
    Place();
    Place();
    EXPECT_EQ(level->Play.Score.LevelScore, 40);
}

TEST_F(ScoringTest, AMoneyBagOfThreePaysFourThreeTimesAndThenDisappears)
{
    PutKind(5000, TFishKind::MoneyBag, 3);
    // Each click pays 4, so the score runs 4, 8, 12. The third click empties the bag, removes it
    // and counts one emptied bag.
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(GiveBonus(*level, game, 0, clock.NowMs()));
        EXPECT_EQ(level->Play.Score.LevelScore, 4 * click);
        EXPECT_EQ(sounds.Events.back(), "ClickOnMoneyBag");
        clock.Advance(100);
    }
    EXPECT_TRUE(level->Belt.Fishes.empty());
    EXPECT_EQ(level->Play.Score.BagsCount, 1);
    EXPECT_EQ(effects.Count("efMoneyBonusDisappear.xml"), 1);
    EXPECT_EQ(effects.Count("ef4BaksUp.xml"), 3);
}

TEST_F(ScoringTest, ABagOfFourShrinksToTheSmallBagPicture)
{
    PutKind(5000, TFishKind::MoneyBag, 4);
    EXPECT_EQ(level->Belt.Fishes[0].PictureName, "MoneyBonus.png");
    // One click takes a bag from 4 to 3, switches it to the small picture and restarts its appear
    // time.
    GiveBonus(*level, game, 0, clock.NowMs());
    EXPECT_EQ(level->Belt.Fishes[0].BagCount, 3);
    EXPECT_EQ(level->Belt.Fishes[0].PictureName, "MoneyBonusSmall.png");
    EXPECT_EQ(level->Belt.Fishes[0].AppearTime, clock.NowMs());
}

TEST_F(ScoringTest, BagsLeftWhenTheTimeIsUpPayEightEach)
{
    PutKind(6000, TFishKind::MoneyBag, 3);
    PutKind(3000, TFishKind::MoneyBag, 5);
    // A bag left at time-out pays 8 whatever its count: bags of 3 and 5 make 16. They add four
    // coin effects in all.
    EXPECT_EQ(CollectMoneyBags(*level, game, clock.NowMs()), 2);
    EXPECT_EQ(level->Play.Score.LevelScore, 16);
    EXPECT_EQ(effects.Count("efCoin.xml"), 4);
}

TEST_F(ScoringTest, ReverseAndPauseBonusesStartAfterAMomentAndAPauseEndsAReverse)
{
    PutKind(6000, TFishKind::Reverse);
    PutKind(3000, TFishKind::Pause);
    const int64_t now = clock.NowMs();
    ASSERT_TRUE(GiveBonus(*level, game, 0, now));
    // Bonus 0 is the reverse piece at 6000, and it takes effect 300 ms after the click.
    EXPECT_EQ(level->Belt.ReverseStart, now + 300);
    EXPECT_EQ(sounds.Events.back(), "BonusReverce");
    ASSERT_EQ(level->Belt.Fishes.size(), 1u);
    // After the reverse piece leaves, the pause piece becomes index 0. It starts at now + 800,
    // ends the reverse at its own click time of now + 500, and clears ReverseStart.
    ASSERT_TRUE(GiveBonus(*level, game, 0, now + 500));
    EXPECT_EQ(level->Belt.PauseStart, now + 800);
    EXPECT_EQ(level->Belt.ReverseStart, -1);
    EXPECT_EQ(level->Belt.ReverseEnd, now + 500);
    EXPECT_TRUE(level->Belt.Fishes.empty());
}

TEST_F(ScoringTest, TheTransformBonusRepaintsGarmentsKeepingTheirParts)
{
    PutKind(8000, TFishKind::Transform);
    // The garments alternate between part 1 and part 2, all of type 0.
    for (int i = 0; i < 6; ++i)
        PutGarment(7000 - 1000 * i, 0, i % 2 ? "1" : "2");
    // A fixed seed makes the repaint repeatable.
    random.Seed(3);
    ASSERT_TRUE(GiveBonus(*level, game, 0, clock.NowMs()));
    int changed = 0;
    for (const TFish& fish : level->Belt.Fishes) {
        EXPECT_TRUE(fish.TypeIndex >= 0 && fish.TypeIndex <= 2);
        EXPECT_EQ(PartCount(fish.Parts), 1);
        if (fish.TypeIndex != 0) {
            ++changed;
            EXPECT_EQ(fish.BlinkAt, clock.NowMs() + 700);
            EXPECT_EQ(fish.EffectFile, "efBonusRepaintOnWear.xml");
            EXPECT_EQ(fish.PictureName.rfind("FishkaTypes" + std::to_string(fish.TypeIndex) + "_", 0), 0u);
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(level->Belt.Fishes.size(), 6u);
    EXPECT_EQ(sounds.Events.back(), "BonusTransform");
}

// A repainted half of a three-part hat could become a finished two-part dress, which
// nothing can be dropped on and nobody is served: it could only fall into the hatch.
TEST_F(ScoringTest, TheTransformBonusNeverFinishesAnOutfit)
{
    // The level offers a three-part hat, a two-part dress and type 4. Every garment is a type-3
    // hat holding parts 1 and 2.
    level->LevelFishes = {3, 0, 4};
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        level->Belt.Fishes.clear();
        PutKind(8000, TFishKind::Transform);
        for (int i = 0; i < 6; ++i)
            PutGarment(7000 - 1000 * i, 3, "12");
        random.Seed(seed);
        ASSERT_TRUE(GiveBonus(*level, game, 0, clock.NowMs()));
        for (const TFish& fish : level->Belt.Fishes) {
            EXPECT_FALSE(FullMakeFishka(*level, fish)) << fish.TypeIndex;
            EXPECT_EQ(PartDigits(fish.Parts), "12");
        }
    }
}

// What a day unlocks waits for the day's results: no window stops the serving.
TEST_F(ScoringTest, CountdownsUnlockTheirUpgradeAndItsWindowWaitsForTheResults)
{
    // The second number of each pair ends up in UnlockedSlots, which gives 3 and 5.
    player.Unlock.Great = {2, 3};
    player.Unlock.BagsCount = {1, 5};
    CountCombo(*level, game, 2, clock.NowMs());
    EXPECT_FALSE(player.NewlyUnlocked[2]);
    CountCombo(*level, game, 3, clock.NowMs());
    EXPECT_TRUE(player.NewlyUnlocked[2]);
    EXPECT_EQ(player.Unlock.Great.Value, 10000);
    CountEmptiedBag(*level, game, clock.NowMs());
    EXPECT_TRUE(player.NewlyUnlocked[4]);
    // Five seconds of play open no unlock window. The slots wait in the flow until the day's
    // unlocks are shown, and then they are cleared.
    Play(5000);
    EXPECT_TRUE(host.Unlocks.empty());
    EXPECT_EQ(level->Play.Flow.UnlockedSlots, (std::vector<int32_t>{3, 5}));
    ShowDayUnlocks(*level, game);
    EXPECT_EQ(host.Unlocks, (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(level->Play.Flow.UnlockedSlots.empty());

    // The first level of an episode unlocks nothing with bags.
    player.NewlyUnlocked.fill(false);
    player.Unlock.BagsCount = {1, 5};
    // At level index 0 an emptied bag leaves the bags unlock untouched.
    level->LevelIndex = 0;
    CountEmptiedBag(*level, game, clock.NowMs());
    EXPECT_FALSE(player.NewlyUnlocked[4]);
}

TEST_F(ScoringTest, AScoreFarAboveTheExpertGoalUnlocksTheExtraExpertUpgrade)
{
    player.Unlock.ExtraExpertGoal = {20, 2};
    // With an expert goal of 200, a score of 230 is 15 percent above and does not unlock. Adding
    // 10 reaches 240, 20 percent above, and that unlocks.
    AddScore(*level, game, 230, 0, clock.NowMs());  // 15 % above
    EXPECT_FALSE(player.NewlyUnlocked[1]);
    AddScore(*level, game, 10, 0, clock.NowMs());  // 20 %
    EXPECT_TRUE(player.NewlyUnlocked[1]);
    EXPECT_EQ(player.Unlock.ExtraExpertGoal.Value, 1000000);
}

TEST_F(ScoringTest, ACompletedLevelKeepsTheBestCountsAndTheNoLossFlag)
{
    // The player's best counts are kept as maximums: 5 stays over the level's 3, while 4 replaces
    // 1. The 25 percent comes from 250 against the expert goal of 200.
    player.GreatCount = 5;
    player.BagsCount = 1;
    player.Unlock.NoMinus10Slot = 6;
    level->Play.Score.GreatCount = 3;
    level->Play.Score.BagsCount = 4;
    level->Play.Score.LevelScore = 250;  // 25 % above the expert goal
    UpdateAchievements(*level, game, clock.NowMs());
    EXPECT_EQ(player.GreatCount, 5);
    EXPECT_EQ(player.BagsCount, 4);
    EXPECT_TRUE(player.NoMinus10);
    EXPECT_TRUE(player.NewlyUnlocked[5]);
    EXPECT_EQ(player.ExtraExpertGoal, 25);
}

}  // namespace
