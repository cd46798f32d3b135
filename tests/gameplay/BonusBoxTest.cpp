// The bonus box: lines, swaps refused and made, what a step collects and pays, cascades
// and refills (a box of one kind among them), a box with no move left, and clicks and drags
// that land outside the grid.
#include "LevelPlayTestKit.h"

#include "gameplay/BonusBox.h"
#include "gameplay/LevelFrame.h"
#include "gameplay/LevelResults.h"

#include <gtest/gtest.h>

namespace {

// Tests the bonus box by building it from rows of letters and driving it the way the game does.
// Grid rebuilds the box and copies its size into the level, and Row reads a row back as letters.
// Running puts the level's flow into play with a fresh clock, and Play feeds the box's tick 20 ms
// frames, so swaps, resolves, falls and the register advance only as the test clock moves. Centre
// turns a cell into a pixel point for the mouse handlers. Each test first shapes the level, then
// calls Grid (or a fill), then Running, before it moves or clicks.
constexpr int32_t kCell = 50;
const TPoint kShift{100, 100};

class BonusBoxTest : public TPlayFixture {
protected:
    // Every test starts from a bonus scene with three level types, 50-pixel cells placed at
    // 100,100 and a count of 100 pieces. Goals starts as {0, 10, 30, 20}, and the time-out test
    // shows that 10 is the count a timed-out day needs to be won.
    BonusBoxTest()
    {
        level->Lentas.clear();
        level->Scene.Bonus = true;
        level->LevelFishes = {0, 1, 2};
        level->Box.CellWidth = kCell;
        level->Box.CellHeght = kCell;
        level->Box.BoxShift = kShift;
        level->Goals = {0, 10, 30, 20};
        level->Play.Flow.CompleteNeed = 100;
        windows.ShowModal("WGame");
    }

    // The box from rows of letters: A, B, C... are the level's types (part 1), '.' empty.
    void Grid(const std::vector<std::string>& rows)
    {
        // The box is reset so that nothing left over from an earlier loop case carries into the
        // new grid, such as Collected, ResolveAt, locks or the cash queue.
        box = TBonusBox{};
        box.Height = static_cast<int32_t>(rows.size());
        box.Width = static_cast<int32_t>(rows.front().size());
        // The level's box size must match the grid for the level-based helpers, such as BoxRect
        // and BoxCellAt.
        level->Box.BoxWidth = static_cast<uint8_t>(box.Width);
        level->Box.BoxHeght = static_cast<uint8_t>(box.Height);
        // Each cell starts as a default cell, and a '.' leaves it that way, so Empty() holds for
        // it.
        box.Cells.assign(static_cast<size_t>(box.Width * box.Height), TBoxCell{});
        // Cells are addressed from 1, column first, as TCellPos{c, r}.
        for (int32_t r = 1; r <= box.Height; ++r)
            for (int32_t c = 1; c <= box.Width; ++c) {
                const char k = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
                TBoxCell& cell = *box.Cell({c, r});
                if (k == '.')
                    continue;
                // 'A' gives type 0, 'B' type 1 and 'C' type 2, which matches LevelFishes {0, 1,
                // 2}.
                cell.TypeIndex = k - 'A';
                // All pieces get part 1, so letters alone decide lines.
                // SameTypeWithOtherPartsIsNoLine changes one cell's part to break a line.
                cell.Parts = SinglePart(1);
                cell.PictureName = "FishkaTypes" + std::to_string(cell.TypeIndex) + ".png";
                // FallY is set to the cell's own resting Y.
                cell.FallY = BoxCellPos(*level, {c, r}).Y;
            }
        // The grid is marked filled by hand because FillBoxByFishes is not called.
        box.Filled = true;
    }

    // The inverse of Grid for one row: a letter from TypeIndex, or '.' for an empty cell.
    std::string Row(int32_t r) const
    {
        std::string row;
        for (int32_t c = 1; c <= box.Width; ++c) {
            const TBoxCell& cell = *box.Cell({c, r});
            row += cell.Empty() ? '.' : static_cast<char>('A' + cell.TypeIndex);
        }
        return row;
    }

    // LevelStart is taken from the test clock, and CompleteAt and FailAt are cleared so no earlier
    // end is pending. The default gives a minute of play.
    void Running(int32_t levelTime = 60000)
    {
        TLevelFlow& flow = level->Play.Flow;
        flow.Phase = TLevelPhase::Running;
        flow.InputEnabled = true;
        flow.Paused = false;
        level->Times.LevelTime = level->Times.TimeLeft = levelTime;
        level->Times.LevelStart = clock.NowMs();
        level->Times.CompleteAt = level->Times.FailAt = 0;
    }

    // Frames of 20 ms of the bonus day.
    void Play(int64_t ms)
    {
        // The time is covered in whole 20 ms frames: Play(420) runs 21 frames and so passes a
        // resolve due 400 ms ahead.
        for (int64_t t = 0; t < ms; t += 20) {
            clock.Advance(20);
            TickBoxMovePiecesTimer(*level, game, box, Frame(clock.NowMs(), 20));
        }
    }

    // Half a cell is added to the point BoxCellPos gives, so with 50-pixel cells each coordinate
    // grows by 25.
    TPoint Centre(TCellPos cell) const
    {
        const TPoint p = BoxCellPos(*level, cell);
        return {p.X + kCell / 2, p.Y + kCell / 2};
    }

    TBonusBox box;
};

struct TLineCase {
    const char* Name;
    std::vector<std::string> Rows;
    TCellPos Cell;
    size_t Expected;  // cells of FindLine, the cell itself included
};

TEST_F(BonusBoxTest, FindLineCountsRunsOfThreeOrMoreThroughTheCell)
{
    // Worked counts: the cross at its centre joins a row of three and a column of three sharing
    // one cell, giving 3 + 3 - 1 = 5. The L joins column 1 and row 3 at their corner, also 5. A
    // lone cell counts itself, giving 1.
    const TLineCase cases[] = {
        {"a pair is no line", {"AAB", "BCC", "CBA"}, {1, 1}, 1},
        {"three in a row", {"AAA", "BCB", "CBC"}, {2, 1}, 3},
        {"three in a column", {"ABC", "ACB", "ABB"}, {1, 3}, 3},
        {"four in a row from its end", {"AAAA", "BCBC"}, {4, 1}, 4},
        {"a cross of two threes", {"BAB", "AAA", "BAB"}, {2, 2}, 5},
        {"an L counts both arms", {"ABB", "ACB", "AAA"}, {1, 3}, 5},
        {"an empty cell is no line", {"A.A", "BCB"}, {2, 1}, 1},
        {"outside the box is no line", {"AAA"}, {9, 9}, 1},
    };
    for (const TLineCase& c : cases) {
        Grid(c.Rows);
        EXPECT_EQ(FindLine(box, c.Cell).size(), c.Expected) << c.Name;
    }
}

TEST_F(BonusBoxTest, SameTypeWithOtherPartsIsNoLine)
{
    // Row 1 would be a line, but the middle piece gets part 2, so the run through (1,1) breaks.
    Grid({"AAA", "BCB"});
    box.Cell({2, 1})->Parts = SinglePart(2);
    EXPECT_EQ(FindLine(box, {1, 1}).size(), 1u);
}

TEST_F(BonusBoxTest, ARefusedSwapFliesBackAndLocksBothCellsFor800Ms)
{
    Grid({"ABC", "CAB", "BCA"});
    Running();
    const int64_t now = clock.NowMs();
    box.SelectedCell = {1, 1};
    // Swapping A and B gives row "BAC", and no column gets three, so the swap is refused. The
    // pieces fly out and back, and both cells lock for 800 ms.
    EXPECT_FALSE(TryMove(*level, game, box, {1, 1}, {2, 1}, now));
    EXPECT_EQ(Row(1), "ABC");
    EXPECT_EQ(box.Cell({1, 1})->LockedUntil, now + 800);
    EXPECT_EQ(box.Cell({2, 1})->LockedUntil, now + 800);
    EXPECT_FALSE(box.SelectedCell.Valid());
    EXPECT_EQ(box.ResolveAt, 0);
    EXPECT_EQ(effects.Flights, (std::vector<std::string>{"Move1", "Move2", "Move3", "Move4"}));
    // Locked cells cannot be tried again until the pieces are back.
    EXPECT_FALSE(TryMove(*level, game, box, {1, 2}, {1, 1}, now + 500));
    EXPECT_EQ(Row(2), "CAB");
}

TEST_F(BonusBoxTest, AValidSwapExchangesTheCellsAndResolves400MsLater)
{
    Grid({"ABA", "CAB", "BCC"});
    Running();
    const int64_t now = clock.NowMs();
    // Swapping B at (2,1) with A at (2,2) makes row 1 "AAA" and row 2 "CBB". The selection follows
    // the moved piece to the target cell.
    ASSERT_TRUE(TryMove(*level, game, box, {2, 1}, {2, 2}, now));
    EXPECT_EQ(Row(1), "AAA");
    EXPECT_EQ(Row(2), "CBB");
    EXPECT_EQ(box.ResolveAt, now + 400);
    EXPECT_EQ(box.SelectedCell, (TCellPos{2, 2}));
    // The 21 frames pass ResolveAt, and the three pieces pay one point each.
    Play(420);
    EXPECT_EQ(box.Collected, 3);
    EXPECT_EQ(level->Play.Score.LevelScore, 3);
}

struct TCollectCase {
    const char* Name;
    std::vector<std::string> Rows;
    TCellPos A, B;
    int32_t Collected;
    const char* Sound;
    const char* Effect;  // nullptr: none
};

TEST_F(BonusBoxTest, AStepPaysOnePointPerPieceAndCelebratesBySize)
{
    // In the four case, B at (3,1) swaps with A below it to make "AAAA". In the excellent case,
    // (3,2) and (4,2) swap to make row 2 "AAAB"... no: to cross a row and a column of A at (3,2),
    // which counts 5.
    const TCollectCase cases[] = {
        {"three: a swap sound", {"ABAC", "CABC", "BCCA"}, {2, 1}, {2, 2}, 3, "Swap", nullptr},
        {"four: great", {"AABA", "CCAB", "BBCC"}, {3, 1}, {3, 2}, 4, "GBonusGreat", "efBonusGreat.xml"},
        {"two threes crossing: excellent",
         {"BCAC", "AABA", "BCAB", "CBCA"},
         {3, 2},
         {4, 2},
         5,
         "GBonusExcellent",
         "efBonusExcellent.xml"},
    };
    for (const TCollectCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid(c.Rows);
        // Score, sounds and effects are reset for each case because the fixture lives through the
        // whole loop.
        level->Play.Score = TLevelScoring{};
        sounds.Events.clear();
        effects.Effects.clear();
        Running();
        ASSERT_TRUE(TryMove(*level, game, box, c.A, c.B, clock.NowMs()));
        // ResolveSwap is called directly at the due time, without frames, so only this one resolve
        // is counted.
        clock.Advance(400);
        ResolveSwap(*level, game, box, clock.NowMs());
        EXPECT_EQ(box.Collected, c.Collected);
        EXPECT_EQ(level->Play.Score.LevelScore, c.Collected);
        EXPECT_NE(std::find(sounds.Events.begin(), sounds.Events.end(), c.Sound), sounds.Events.end());
        if (c.Effect) {
            EXPECT_EQ(effects.Count(c.Effect), 1);
        }
        // Each collected piece gets one shine effect.
        EXPECT_EQ(effects.Count("efBlickOnCombinedFishkas.xml"), c.Collected);
    }
}

TEST_F(BonusBoxTest, CollectedCellsEmptyFallAndRefillAndTheRegisterFollows)
{
    Grid({"BCB", "ABA", "CAC", "BCB"});
    Running();
    // B at (2,2) and A at (2,3) trade places, so row 2 becomes "AAA" and row 3 "CBC".
    ASSERT_TRUE(TryMove(*level, game, box, {2, 2}, {2, 3}, clock.NowMs()));
    EXPECT_EQ(Row(2), "AAA");
    // The register still shows 0 here, because the percent arrives later through the cash queue.
    Play(400);  // resolved: the line shines
    EXPECT_EQ(box.Collected, 3);
    EXPECT_EQ(box.CashPercent, 0);
    // With a count of 100, three pieces show as 3 percent.
    Play(1600);  // emptied, fallen, refilled; the register shows 3 of 100
    for (int32_t r = 1; r <= box.Height; ++r)
        for (int32_t c = 1; c <= box.Width; ++c) {
            EXPECT_FALSE(box.Cell({c, r})->Empty()) << c << "," << r;
            EXPECT_FALSE(box.Cell({c, r})->Falling) << c << "," << r;
        }
    // The row above the line fell into it.
    EXPECT_EQ(Row(2), "BCB");
    EXPECT_EQ(box.CashPercent, 3);
    EXPECT_NE(std::find(sounds.Events.begin(), sounds.Events.end(), "Fall"), sounds.Events.end());
}

TEST_F(BonusBoxTest, ReachingTheCountCompletesTheDayOneSecondLaterWithItsPrize)
{
    // With a count of 3, the first line of three reaches the count at once.
    level->Play.Flow.CompleteNeed = 3;
    Grid({"ABAC", "CABC", "BCCA"});
    Running();
    ASSERT_TRUE(TryMove(*level, game, box, {2, 1}, {2, 2}, clock.NowMs()));
    clock.Advance(400);
    ResolveSwap(*level, game, box, clock.NowMs());
    EXPECT_EQ(level->Times.CompleteAt, clock.NowMs() + 1000);
    // The last queued register entry shows the register full.
    EXPECT_EQ(box.CashQueue.back().Percent, 100);
    // The prize goes into the till as the day is won, beside the pieces' points.
    level->Goals.Prize = 150;
    Play(1020);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Complete);
    EXPECT_EQ(level->Play.Score.LevelScore, 3 + 150);
}

TEST_F(BonusBoxTest, WithoutACountTheRegisterIsFullAndOnlyTheTimeEndsTheDay)
{
    // A count of 0 sets no completion time, yet the register is queued as full.
    level->Play.Flow.CompleteNeed = 0;
    Grid({"ABAC", "CABC", "BCCA"});
    Running();
    ASSERT_TRUE(TryMove(*level, game, box, {2, 1}, {2, 2}, clock.NowMs()));
    clock.Advance(400);
    ResolveSwap(*level, game, box, clock.NowMs());
    EXPECT_EQ(level->Times.CompleteAt, 0);
    EXPECT_EQ(box.CashQueue.back().Percent, 100);
}

TEST_F(BonusBoxTest, ABoxOfOneKindFillsEndsItsCascadesAndTheDayEndsAtTheTime)
{
    // A token type of one part: every new token is the same kind.
    std::string withToken = kTestTypes;
    // The new type is inserted just before the closing tag of the type list, so it is loaded with
    // the rest.
    withToken.insert(withToken.rfind("</FishkaTypes>"),
                     R"(<FishkaType Name="Box_Bow" FileName="Box_Bow" PieceCount="1" Style="bonus" />)");
    types.LoadFishkaTypesText(withToken, testLog.log);
    // Type index 5 is the only type of the level, so a 6 by 6 fill puts that kind in all 36 cells.
    level->LevelFishes = {5};
    level->Box.BoxWidth = 6;
    level->Box.BoxHeght = 6;
    level->Play.Flow.CompleteNeed = 0;  // only the time ends this day
    FillBoxByFishes(*level, box);
    ASSERT_TRUE(box.Filled);
    for (const TBoxCell& cell : box.Cells)
        EXPECT_EQ(cell.TypeIndex, 5);
    // A 400 s limit keeps the day running through the first 152 s. The last 300 s of play carry it
    // past the limit.
    Running(400000);
    Play(2000);  // everything landed; a box of lines still has moves
    ASSERT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    ASSERT_TRUE(TryMove(*level, game, box, {1, 1}, {2, 1}, clock.NowMs()));
    // Every refill makes new lines, yet the cascade stops and the box comes to rest.
    Play(150000);
    // Refills keep making lines, but the test expects the cascade count to stop at 64, with no
    // resolve pending.
    EXPECT_EQ(box.CascadeSteps, 64);
    EXPECT_EQ(box.ResolveAt, 0);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    Play(300000);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Complete);
}

TEST_F(BonusBoxTest, FillingWithTwoTypesEndsWithoutReadyMadeLines)
{
    level->Box.BoxWidth = 8;
    level->Box.BoxHeght = 8;
    level->LevelFishes = {0, 1};
    FillBoxByFishes(*level, box);
    for (int32_t c = 1; c <= box.Width; ++c)
        for (int32_t r = 1; r <= box.Height; ++r) {
            EXPECT_TRUE(box.Cell({c, r})->TypeIndex == 0 || box.Cell({c, r})->TypeIndex == 1);
            EXPECT_EQ(FindLine(box, {c, r}).size(), 1u) << c << "," << r;
        }
}

TEST_F(BonusBoxTest, PutFishesDigitsNameTheLevelsTypesAndBadDigitsFallBackToRandom)
{
    level->Box.BoxWidth = 3;
    level->Box.BoxHeght = 1;
    // The outer index is the column and the inner one the row, both from 1, so [1][1] is cell
    // (1,1) and index 0 goes unused.
    level->Box.PutFishes.assign(4, std::vector<TPutFish>(2));
    level->Box.PutFishes[1][1] = {2, true};  // "12" keeps its last digit: the second type
    level->Box.PutFishes[2][1] = {0, true};  // no type 0
    level->Box.PutFishes[3][1] = {9, true};  // beyond the level's three types
    FillBoxByFishes(*level, box);
    // The digit 2 names the second type of LevelFishes {0, 1, 2}, which is type index 1, with part
    // 1.
    EXPECT_EQ(box.Cell({1, 1})->TypeIndex, 1);
    EXPECT_EQ(box.Cell({1, 1})->Parts, SinglePart(1));
    // The bad digits still give one of the level's three types.
    for (int32_t c : {2, 3}) {
        const int32_t type = box.Cell({c, 1})->TypeIndex;
        EXPECT_TRUE(type >= 0 && type <= 2) << c;
    }
}

TEST_F(BonusBoxTest, ABoxWithoutAMoveFailsTheDayAtOnceWithTheNoMoveNote)
{
    // No single swap in this grid makes three in a row or column.
    Grid({"AAB", "AAB", "BCC"});
    ASSERT_FALSE(HasPossibleMove(box));
    Running();
    // One frame is enough to fail the day and show the no-move note rather than the no-time one.
    Play(20);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Failed);
    EXPECT_EQ(windows.Value("WBonusLevelFailed_LNoMove", "Visible"), "True");
    EXPECT_EQ(windows.Value("WBonusLevelFailed_LNoTime", "Visible"), "False");
}

TEST_F(BonusBoxTest, ABoxWithAMoveIsNotFailed)
{
    Grid({"ABA", "CAB", "BCC"});
    ASSERT_TRUE(HasPossibleMove(box));
    TCellPos a, b;
    // BestMove finds a pair, and the pair must be adjacent cells.
    ASSERT_TRUE(BestMove(box, a, b));
    EXPECT_TRUE(AreNeighbours(a, b));
    Running();
    Play(20);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
}

struct TTimeOutCase {
    int32_t Collected;
    TLevelPhase Expected;
};

TEST_F(BonusBoxTest, AtTheTimeTheDayIsWonFromTheBasicGoal)
{
    // With a 1 s limit and 1.1 s of play, time runs out: 9 pieces fail the day and 10, the goal,
    // win it.
    for (const TTimeOutCase& c : {TTimeOutCase{9, TLevelPhase::Failed}, TTimeOutCase{10, TLevelPhase::Complete}}) {
        Grid({"ABA", "CAB", "BCC"});
        box.Collected = c.Collected;
        level->Play.Score.LevelScore = c.Collected;
        level->Goals.Prize = 150;
        Running(1000);
        Play(1100);
        EXPECT_EQ(level->Play.Flow.Phase, c.Expected) << c.Collected;
        // A lost day earns its pieces but not the prize.
        EXPECT_EQ(level->Play.Score.LevelScore, c.Collected + (c.Expected == TLevelPhase::Complete ? 150 : 0));
    }
}

TEST_F(BonusBoxTest, ClicksAndDragsOutsideTheGridChangeNothing)
{
    Grid({"ABA", "CAB", "BCC"});
    Running();
    const TRect r = BoxRect(*level, box);
    // The box spans 100 to 250 on each axis. The points include Right and Bottom themselves, so
    // those edges count as outside while Left and Top are inside.
    const TPoint outside[] = {{0, 0}, {799, 599}, {r.Left - 1, r.Top}, {r.Left, r.Top - 1}, {r.Right, r.Top},
                              {r.Left, r.Bottom}, {-5, -5}, {r.Right + 1000, r.Bottom + 1000}};
    for (TPoint p : outside) {
        EXPECT_FALSE(BoxCellAt(*level, box, p.X, p.Y).Valid()) << p.X << "," << p.Y;
        LeftMouseDownInGamePlayBox(*level, game, box, p.X, p.Y);
        BoxMouseMove(*level, game, box, p.X, p.Y);
        LeftMouseUpInGame(*level, game, box, p.X, p.Y);
        EXPECT_FALSE(box.SelectedCell.Valid());
    }
    // A drag from a cell out of the box, and from outside into it.
    const TPoint a = Centre({2, 1});
    LeftMouseDownInGamePlayBox(*level, game, box, a.X, a.Y);
    BoxMouseMove(*level, game, box, 0, 0);
    LeftMouseUpInGame(*level, game, box, 799, 599);
    LeftMouseDownInGamePlayBox(*level, game, box, 799, 599);
    BoxMouseMove(*level, game, box, Centre({2, 2}).X, Centre({2, 2}).Y);
    // Neither drag swapped anything or set a resolve.
    EXPECT_EQ(Row(1), "ABA");
    EXPECT_EQ(Row(2), "CAB");
    EXPECT_EQ(box.ResolveAt, 0);
}

TEST_F(BonusBoxTest, CellsOfNoSizeTakeNoClick)
{
    Grid({"ABA", "CAB", "BCC"});
    level->Box.CellWidth = 0;
    // With normal cells, kShift would be the top-left corner of cell (1,1). A zero width makes it
    // no cell.
    EXPECT_FALSE(BoxCellAt(*level, box, kShift.X, kShift.Y).Valid());
}

TEST_F(BonusBoxTest, ClickThenNeighbourClickAndADragBothSwap)
{
    Grid({"ABA", "CAB", "BCC"});
    Running();
    LeftMouseDownInGamePlayBox(*level, game, box, Centre({2, 1}).X, Centre({2, 1}).Y);
    // A press and release on one cell only selects it. A press on a neighbour then swaps the two.
    LeftMouseUpInGame(*level, game, box, Centre({2, 1}).X, Centre({2, 1}).Y);
    EXPECT_EQ(box.SelectedCell, (TCellPos{2, 1}));
    LeftMouseDownInGamePlayBox(*level, game, box, Centre({2, 2}).X, Centre({2, 2}).Y);
    EXPECT_EQ(Row(1), "AAA");

    Grid({"ABA", "CAB", "BCC"});
    Running();
    LeftMouseDownInGamePlayBox(*level, game, box, Centre({2, 1}).X, Centre({2, 1}).Y);
    // A drag swaps as soon as the mouse moves onto a neighbour, with no release needed.
    BoxMouseMove(*level, game, box, Centre({2, 2}).X, Centre({2, 2}).Y);
    EXPECT_EQ(Row(1), "AAA");
}

TEST_F(BonusBoxTest, ARefusedDragLetsGoOfTheSelection)
{
    Grid({"ABC", "CAB", "BCA"});
    Running();
    LeftMouseDownInGamePlayBox(*level, game, box, Centre({1, 1}).X, Centre({1, 1}).Y);
    // The swap is refused, as in the refused-swap test, and the selection is dropped.
    BoxMouseMove(*level, game, box, Centre({2, 1}).X, Centre({2, 1}).Y);
    EXPECT_FALSE(box.SelectedCell.Valid());
    EXPECT_EQ(Row(1), "ABC");
}

TEST_F(BonusBoxTest, TheRegisterRingsStandAtTheGoalsShareOfTheScale)
{
    level->Play.Flow.CompleteNeed = 150;
    level->Goals = {0, 65, 125, 95};
    // Each ring sits at 90 + 270 - 270 * goal / count. For example, 65 / 150 * 270 = 117. The
    // rings come out in goal order, 65, 95, 125, whatever order Goals lists them in.
    SetCashRegisterGoals(*level, box, 90, 270, 0);
    EXPECT_EQ(box.RingY[0], 90 + 270 - 117);  // 65 of 150
    EXPECT_EQ(box.RingY[1], 90 + 270 - 171);  // 95 of 150
    EXPECT_EQ(box.RingY[2], 90 + 270 - 225);  // 125 of 150
    level->Play.Flow.CompleteNeed = 0;
    // With no count, the first ring stands at the top value, 90.
    SetCashRegisterGoals(*level, box, 90, 270, 0);
    EXPECT_EQ(box.RingY[0], 90);
}

TEST_F(BonusBoxTest, APauseMovesEveryPendingTimeOfTheBox)
{
    Grid({"ABA", "CAB", "BCC"});
    box.ResolveAt = 1000;
    box.Cell({1, 1})->RemoveAt = 2000;
    box.Cell({1, 2})->LockedUntil = 3000;
    box.CashQueue.push_back({4000, 10});
    // Each pending time moves by the pause length, and a RemoveAt of -1 stays -1.
    ShiftBox(box, 500);
    EXPECT_EQ(box.ResolveAt, 1500);
    EXPECT_EQ(box.Cell({1, 1})->RemoveAt, 2500);
    EXPECT_EQ(box.Cell({1, 2})->LockedUntil, 3500);
    EXPECT_EQ(box.Cell({2, 2})->RemoveAt, -1);
    EXPECT_EQ(box.CashQueue.front().At, 4500);
}

}  // namespace
