// The pixel search: which heap pictures can be found, the slots of the panel, a find
// completing an outfit and the day, clicks on the panel, and the penalty for misses in a
// hurry with its window shown once.
#include "LevelPlayTestKit.h"

#include "gameplay/LevelFrame.h"
#include "gameplay/LevelResults.h"
#include "gameplay/PixelSearch.h"

#include <gtest/gtest.h>

namespace {

// Every heap picture is registered as 60 by 60 pixels, so Centre returns the middle of a heap and
// a click there lands inside its bounds.
constexpr int32_t kHeapSize = 60;

// Each test starts on a pixel day with no belts. Dress_2 has one slot and Hat_3 has two, which
// gives three slots and a completion need of 3.
class PixelSearchTest : public TPlayFixture {
protected:
    PixelSearchTest()
    {
        level->Lentas.clear();
        level->Scene.LevelState = TLevelState::lsPixel;
        level->LevelFishes = {0, 3};  // Dress_2 (two parts), Hat_3 (three parts)
        // The counts line up with LevelFishes by index: one outfit of type 0 and two of type 3.
        // That makes the three slots that CompleteNeed and Remaining expect.
        level->CountCompleteFishes = {1, 2};
        level->Play.Flow.CompleteNeed = 3;
        // The game window is shown before any test runs, so the panel's controls such as
        // WGame_TFPixel can be read through windows.Value.
        windows.ShowModal("WGame");
    }

    // Heaps must be added before Prepare, which reads HeapPictures. The registered size gives the
    // hit test its bounds.
    void AddHeap(const std::string& file, TPoint pos)
    {
        tHeapRec heap;
        heap.FileName = file;
        heap.Pos = pos;
        level->Scene.HeapPictures.push_back(heap);
        pictures.Sizes[file] = {kHeapSize, kHeapSize};
    }

    // PrepareHeaps builds the slots and heaps first, and only then does the flow become running
    // with input on. A test may call this again to rebuild for a new case. Each call also restarts
    // the 60-second clock at the current time.
    void Prepare()
    {
        PrepareHeaps(*level, game, search);
        TLevelFlow& flow = level->Play.Flow;
        flow.Phase = TLevelPhase::Running;
        flow.InputEnabled = true;
        flow.Paused = false;
        level->Times.LevelTime = level->Times.TimeLeft = 60000;
        level->Times.LevelStart = clock.NowMs();
    }

    // Time passes in 20 ms frames, and a duration that is not a multiple of 20 rounds up.
    // Play(2020) runs 101 frames, and Play(1100) runs 55 frames that reach past a 1000 ms limit.
    void Play(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 20) {
            clock.Advance(20);
            TickPixel(*level, game, search, Frame(clock.NowMs(), 20));
        }
    }

    // For a heap at {100, 100} this gives {130, 130}. That is where the hint test expects its
    // effect.
    TPoint Centre(size_t heap) const
    {
        const tHeapRec& h = level->Scene.HeapPictures[heap];
        return {h.Pos.X + kHeapSize / 2, h.Pos.Y + kHeapSize / 2};
    }

    int Count(const std::vector<std::string>& list, const std::string& name) const
    {
        return static_cast<int>(std::count(list.begin(), list.end(), name));
    }

    // The test and every helper share this search state, so its fields can be set or read between
    // calls.
    TPixelSearch search;
};

// Type and Part are checked only for the cases marked findable.
struct TFindableCase {
    const char* File;
    bool Findable;
    int32_t Type;
    int32_t Part;
};

TEST_F(PixelSearchTest, AHeapIsFindableWhenItsNameEndsInATypeAndOnePartDigit)
{
    // The cases accept part digits 1, 3 and 8, and type 4 is accepted even though it is not in
    // LevelFishes. They reject 0, 9, two digits, a missing part digit, an unknown type name and a
    // name with no numbers.
    const TFindableCase cases[] = {
        {"Dress_2_1.png", true, 0, 1},  {"Hat_3_3.png", true, 3, 3},    {"Gown_4_8.png", true, 4, 8},
        {"Dress_2_12.png", false, 0, 0}, {"Dress_2_0.png", false, 0, 0}, {"Dress_2_9.png", false, 0, 0},
        {"Dress_2.png", false, 0, 0},    {"Nope_2_1.png", false, 0, 0},  {"Dress_2_.png", false, 0, 0},
        {"Shelf.png", false, 0, 0},
    };
    for (const TFindableCase& c : cases) {
        // Type starts at -1 so that a successful parse has to write it.
        int32_t type = -1, part = 0;
        EXPECT_EQ(ParseFindable(*level, c.File, type, part), c.Findable) << c.File;
        if (c.Findable) {
            EXPECT_EQ(type, c.Type) << c.File;
            EXPECT_EQ(part, c.Part) << c.File;
        }
    }
}

// The panel spans x = 185 to 615. Its 430 pixels are shared by the largest outfit count, 2, giving
// 215 each. The first slot sits half a spacing in at 292. Slots of later types are moved 800
// pixels right, off the 800-wide screen, so the third slot stands at 292 + 215 + 800 = 1307.
TEST_F(PixelSearchTest, SlotsStandAcrossThePanelEachLaterTypeOffScreen)
{
    Prepare();
    ASSERT_EQ(search.Targets.size(), 3u);
    const int32_t spacing = (615 - 185) / 2;
    EXPECT_EQ(search.Spacing, spacing);
    EXPECT_EQ(search.Targets[0].X, 185 + spacing / 2);
    EXPECT_EQ(search.Targets[1].X, 185 + spacing / 2 + 800);
    EXPECT_EQ(search.Targets[2].X, 185 + spacing / 2 + spacing + 800);
    EXPECT_EQ(search.Targets[0].Y, 463 + 20);
    EXPECT_EQ(search.Targets[2].Guide, "PPanel2");
    // The hat's complete picture, parts 1 to 3, is scaled into its panel guide once.
    EXPECT_EQ(Count(maker.Scaled, "Hat_3_123.png>PPanel1"), 1);
    EXPECT_EQ(search.Remaining, 3);
    EXPECT_EQ(windows.Value("WGame_TFPixel", "Top"), "463");
}

TEST_F(PixelSearchTest, UnderTheInstructionPagesThePanelAndItsSlotsStandHigher)
{
    // Demo playback raises the panel from 463 to 260, and the slots keep their 20-pixel drop below
    // its top.
    for (const auto& [demo, top] : {std::pair{false, 463}, std::pair{true, 260}}) {
        level->Demo.Playback = demo;
        Prepare();
        EXPECT_EQ(search.PanelTop, top) << demo;
        EXPECT_EQ(search.Targets[0].Y, top + 20) << demo;
        EXPECT_EQ(windows.Value("WGame_TFPixel", "Top"), std::to_string(top)) << demo;
    }
}

TEST_F(PixelSearchTest, WithoutOutfitCountsThereAreNoSlots)
{
    // Zero or negative counts give no slot at all.
    level->CountCompleteFishes = {0, 0};
    Prepare();
    EXPECT_TRUE(search.Targets.empty());
    level->CountCompleteFishes = {-3};
    Prepare();
    EXPECT_TRUE(search.Targets.empty());
}

TEST_F(PixelSearchTest, AnOutfitCountBeyondAnyPanelIsCutWithALogLine)
{
    // The first count is cut to 64, and the hat's single slot is added to make 65. The cut writes
    // an error line first.
    level->CountCompleteFishes = {2000000000, 1};
    Prepare();
    EXPECT_EQ(search.Targets.size(), 64u + 1u);
    ASSERT_FALSE(testLog.Lines.empty());
    EXPECT_NE(testLog.Lines.front().find("Error PrepareHeaps"), std::string::npos);
}

TEST_F(PixelSearchTest, FindingBothPartsCompletesTheOutfitAndTheLastOneTheDay)
{
    // The shelf has no type and part in its name, so heap 0 is only scenery and the dress heaps
    // are indices 1 and 2.
    AddHeap("Shelf.png", {0, 0});
    AddHeap("Dress_2_1.png", {100, 100});
    AddHeap("Dress_2_2.png", {200, 100});
    level->CountCompleteFishes = {1, 0};
    level->Play.Flow.CompleteNeed = 1;
    level->Goals.Prize = 200;
    Prepare();
    PixelClick(*level, game, search, Centre(1).X, Centre(1).Y);
    EXPECT_FALSE(search.Heaps[1].Active);
    // The slot picture grows with each part found, from part 1 to parts 1 and 2.
    EXPECT_EQ(search.Targets[0].Picture, "smallFishkaTypes0_1.png");
    EXPECT_EQ(Count(sounds.Events, "DressFound"), 1);
    PixelClick(*level, game, search, Centre(2).X, Centre(2).Y);
    EXPECT_EQ(search.Targets[0].Picture, "smallFishkaTypes0_12.png");
    // The slot is not marked done on the click itself. About 400 ms of play must pass before the
    // outfit counts, the counter reaches 0 and the full-dress sound plays.
    Play(400);
    EXPECT_TRUE(search.Targets[0].Done);
    EXPECT_EQ(search.Remaining, 0);
    EXPECT_EQ(windows.Value("WGame_TFPixel_LCountValue", "Caption"), "0");
    EXPECT_EQ(Count(sounds.Events, "FullDress"), 1);
    // Another 1600 ms, 2000 ms after the last find in all, ends the day as complete.
    Play(1600);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Complete);
    // Finds pay nothing; the won day pays its prize.
    EXPECT_EQ(level->Play.Score.LevelScore, 200);
    // The won day has its hint button ready again under the end animation...
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Visible"), "True");
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Enabled"), "True");
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Picture"), "PanelButton.png");
    // ...and the results stand over the panel without its buttons.
    ShowResults(*level, game, clock.NowMs());
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Visible"), "False");
    EXPECT_EQ(windows.Value("WGame_TFPixel_BMenu", "Visible"), "False");
}

TEST_F(PixelSearchTest, APartAlreadyInItsSlotOrOfATypeNotOnThePanelIsAMiss)
{
    // Two heaps carry the same part. After the first is found, the second one's part is already in
    // the slot.
    AddHeap("Dress_2_1.png", {100, 100});
    AddHeap("Dress_2_1.png", {200, 100});
    AddHeap("Hat_3_1.png", {300, 100});
    // The hat has a slot here, but as a later type that slot stands 800 pixels off to the right. A
    // click on the hat heap still counts as a miss and leaves the heap active.
    level->CountCompleteFishes = {1, 1};
    Prepare();
    PixelClick(*level, game, search, Centre(0).X, Centre(0).Y);
    PixelClick(*level, game, search, Centre(1).X, Centre(1).Y);
    PixelClick(*level, game, search, Centre(2).X, Centre(2).Y);
    EXPECT_TRUE(search.Heaps[1].Active);
    EXPECT_TRUE(search.Heaps[2].Active);
    EXPECT_EQ(search.Misses.size(), 2u);
}

TEST_F(PixelSearchTest, AClickNearAPictureStillFindsIt)
{
    AddHeap("Dress_2_1.png", {100, 100});
    Prepare();
    // Opaque only in the picture's middle; the click falls three pixels beside it.
    host.AlphaOf = [](const std::string&, int32_t x, int32_t y) { return x >= 20 && y >= 20 ? 255 : 0; };
    // The click lands at local (17, 17), three pixels short of the opaque part on each axis, and
    // it still finds the picture.
    PixelClick(*level, game, search, 100 + 17, 100 + 17);
    EXPECT_FALSE(search.Heaps[0].Active);
    EXPECT_TRUE(search.Misses.empty());
}

TEST_F(PixelSearchTest, ClicksOnThePanelAreNoMisses)
{
    Prepare();
    // These points are the panel's top edge and both bottom corners. None of them counts as a miss
    // or plays the error sound.
    for (TPoint p : {TPoint{400, 463}, TPoint{799, 599}, TPoint{0, 599}})
        PixelClick(*level, game, search, p.X, p.Y);
    EXPECT_TRUE(search.Misses.empty());
    EXPECT_EQ(Count(sounds.Events, "Error"), 0);
}

struct TPenaltyCase {
    const char* Name;
    // Each miss time is an offset from the first miss, so 3000 means exactly three seconds later.
    std::vector<int64_t> Misses;  // ms after the first
    int32_t Penalties;
};

TEST_F(PixelSearchTest, FourMissesWithinThreeSecondsCostFiveSecondsThreeDoNot)
{
    // Four misses spanning 3000 ms or less cost one penalty, while a span of 3001 ms costs none.
    // Eight quick misses cost two penalties, not five, so a penalty uses up the four misses that
    // triggered it.
    const TPenaltyCase cases[] = {
        {"four in 1.5 s", {0, 500, 1000, 1500}, 1},
        {"four in exactly 3 s", {0, 1000, 2000, 3000}, 1},
        {"three", {0, 500, 1000}, 0},
        {"the first has gone stale", {0, 1000, 2000, 3001}, 0},
        {"eight in a hurry", {0, 100, 200, 300, 400, 500, 600, 700}, 2},
    };
    for (const TPenaltyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Marking the hint as already shown keeps the penalty window from pausing the day in the
        // middle of a case.
        player.HintsShown = {kPenaltyHint};  // the window is not the point here
        Prepare();
        const int64_t start = clock.NowMs();
        const int64_t levelStart = level->Times.LevelStart;
        for (int64_t at : c.Misses) {
            clock.Set(start + at);
            // No heaps are added and (50, 50) is above the panel, so every click is a miss.
            PixelClick(*level, game, search, 50, 50);
        }
        EXPECT_EQ(search.Penalties, c.Penalties);
        // Each penalty moves LevelStart 5000 ms earlier, which cuts the time left. Two penalties
        // move it back by 10000.
        EXPECT_EQ(level->Times.LevelStart, levelStart - 5000 * c.Penalties);
        EXPECT_EQ(Count(sounds.Events, "Error") > 0, true);
        sounds.Events.clear();
        // Moving 10 seconds on puts this case's misses well outside the three-second span of the
        // next case.
        clock.Advance(10000);
    }
}

TEST_F(PixelSearchTest, ThePenaltyWindowOpensOnlyTheFirstTimeForThePlayer)
{
    // The player's penalty hint has not been shown yet, so the fourth miss opens the window,
    // pauses the day and switches to the game menu.
    Prepare();
    for (int i = 0; i < 4; ++i)
        PixelClick(*level, game, search, 50, 50);
    EXPECT_EQ(Count(windows.Shown, "WPenalty"), 1);
    EXPECT_TRUE(level->Play.Flow.Paused);
    EXPECT_EQ(host.Current, TLevelScreen::GameMenu);
    EXPECT_TRUE(player.HintShown(kPenaltyHint));
    windows.HideModal("WPenalty");
    // After the window is closed and the day resumed, a second penalty is charged without showing
    // the window again.
    ResumeLevel(*level, 0);
    for (int i = 0; i < 4; ++i)
        PixelClick(*level, game, search, 50, 50);
    EXPECT_EQ(Count(windows.Shown, "WPenalty"), 1);
    EXPECT_EQ(search.Penalties, 2);
}

TEST_F(PixelSearchTest, TheTimeOutFailsTheDayWithOutfitsLeft)
{
    AddHeap("Dress_2_1.png", {100, 100});
    Prepare();
    // The limit is lowered after Prepare, which would otherwise set it back to 60000. Play(1100)
    // then passes it with the dress still unfound.
    level->Times.LevelTime = 1000;
    Play(1100);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Failed);
    EXPECT_EQ(Count(windows.Shown, "WBonusLevelFailed"), 1);
}

TEST_F(PixelSearchTest, TheHintButtonMarksAFittingHeapAndWaitsItsTime)
{
    // Only the dress heap fits the slot on the panel, because the hat's slot lies off-screen. The
    // hint effect marks the dress heap's centre, (130, 130).
    AddHeap("Hat_3_1.png", {300, 100});
    AddHeap("Dress_2_2.png", {100, 100});
    search.HintButtonDuration = 2000;
    Prepare();
    // The duration is set again after Prepare, so the 2000 ms is in force when the button is
    // pressed.
    search.HintButtonDuration = 2000;
    WGame_TFPixel_BHint_MouseUp(*level, game, search);
    EXPECT_EQ(effects.Effects, (std::vector<std::string>{"efHintFishka.xml@130,130"}));
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Enabled"), "False");
    // A press while the button is disabled adds no second hint.
    WGame_TFPixel_BHint_MouseUp(*level, game, search);
    EXPECT_EQ(effects.Count("efHintFishka.xml"), 1);
    // 2020 ms is just over the 2000 ms wait, and the button is enabled again.
    Play(2020);
    EXPECT_EQ(windows.Value("WGame_TFPixel_BHint", "Enabled"), "True");
}

struct TDotCase {
    const char* Name;
    std::vector<bool> Done;  // the first type's slots, left to right
    bool Paused;
    // The dots appear in order under the slots that are still waiting, and a done slot is skipped.
    std::vector<int32_t> Slots;  // the slots the dots stand under, in order
};

TEST_F(PixelSearchTest, DotsRunAlongTheSlotsStillWaitingOneAPeriod)
{
    const TDotCase cases[] = {
        {"every slot waits", {false, false, false}, false, {0, 1, 2, 0}},
        {"a done slot is passed over", {false, true, false}, false, {0, 2, 0, 2}},
        {"no slot waits", {true, true, true}, false, {}},
        {"a paused day", {false, false, false}, true, {}},
    };
    for (const TDotCase& c : cases) {
        // Three slots of the first type give the dots a row of three places to move along.
        level->CountCompleteFishes = {3, 1};
        Prepare();
        // Effects left by Prepare are cleared so only the dots from play are counted.
        effects.Effects.clear();
        for (size_t i = 0; i < c.Done.size(); ++i)
            search.Targets[i].Done = c.Done[i];
        level->Play.Flow.Paused = c.Paused;
        // Four periods: a dot at the first tick and one each period after it.
        Play(4 * kDotPeriodMs);
        std::vector<std::string> expected;
        for (int32_t slot : c.Slots) {
            const TPixelTarget& t = search.Targets[static_cast<size_t>(slot)];
            expected.push_back(std::string(kDotEffect) + "@" + std::to_string(t.X) + "," +
                               std::to_string(t.Y + kDotBelowSlot));
        }
        std::vector<std::string> dots;
        // Only effects that begin with the dot effect's name are kept, since other effects may
        // start during play.
        for (const std::string& e : effects.Effects)
            if (e.rfind(kDotEffect, 0) == 0)
                dots.push_back(e);
        EXPECT_EQ(dots, expected) << c.Name;
    }
}

TEST_F(PixelSearchTest, APauseMovesThePendingTimesOfTheSearch)
{
    search.Targets.resize(1);
    search.Targets[0].CheckAt = 1000;
    search.Misses = {200};
    search.SlideAt = 0;
    search.NextDotAt = 700;
    // A 300 ms pause moves each pending time later by 300: 1000 becomes 1300, 200 becomes 500 and
    // 700 becomes 1000. A SlideAt of 0 stays 0.
    ShiftPixel(search, 300);
    EXPECT_EQ(search.Targets[0].CheckAt, 1300);
    EXPECT_EQ(search.Misses.front(), 500);
    EXPECT_EQ(search.SlideAt, 0);
    EXPECT_EQ(search.NextDotAt, 1000);
}

}  // namespace
