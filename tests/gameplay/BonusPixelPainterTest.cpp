// The bonus box, its register and the search picture as drawn: a token falling in is not
// seen above the box, a token under its flight is not drawn, the cursor marks the chosen
// cell, the coins fill the register to its percentage, the search picture leaves found
// heaps out and ticks done slots, and a heap's working picture is turned and mirrored.
#include "GameplayTestKit.h"

#include "foundation/DataSource.h"
#include "foundation/MemoryStream.h"
#include "foundation/Random.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/BonusBox.h"
#include "gameplay/BonusBoxPainter.h"
#include "gameplay/PixelPainter.h"
#include "gameplay/PixelSearch.h"
#include "graphics/RedrawGrid.h"
#include "tests/graphics/GraphicsTestKit.h"

#include <fstream>
#include <iterator>

namespace {

// The surface every box and register test draws into; tests refill it black at 800 by 600, so any
// pixel nothing painted reads as Black().
constexpr const char* kFrame = "MemorySurface";
// Side of one box cell in pixels, also used as the size of the token and cursor pictures, so each
// picture covers exactly one cell.
constexpr int32_t kCell = 40;

// Parametrised by display depth (16 and 32, from the instantiation below), so every test runs once
// per depth and compares colours through Rgb in that depth's format.
class BonusPixelPainterTest : public ::testing::TestWithParam<int> {
protected:
    // Lays out a 2 by 2 box with its corner at (100,100) and 40-pixel cells; the tests'
    // expectations put cell (1,1) at x,y 100..139, (2,2) at 140..179 and (1,2) at x 100..139, y
    // 140..179.
    BonusPixelPainterTest()
    {
        TLevelLinks links;
        links.Log = &testLog.log;
        level = std::make_unique<tLevel>(links);
        level->Box.BoxWidth = 2;
        level->Box.BoxHeght = 2;
        level->Box.CellWidth = kCell;
        level->Box.CellHeght = kCell;
        level->Box.BoxShift = {100, 100};
        level->Scene.Cursor.Name = "BoxCursor.png";
        // The box state must match the 2 by 2 size given to level->Box, or cells would not line up
        // with the drawn grid.
        box.Width = box.Height = 2;
        box.Cells.assign(4, TBoxCell{});
        // Each picture gets its own opaque colour, so the colour read back from the frame tells
        // which picture landed on a pixel.
        MakeFilled(surfaces, kFrame, 800, 600, Black());
        MakeFilled(surfaces, "Token.png", kCell, kCell, Rgb(0, 200, 0), 255);
        MakeFilled(surfaces, "BoxCursor.png", kCell, kCell, Rgb(200, 0, 200), 255);
    }

    // Converts through the surface format, so an expected colour compares equal to what was drawn
    // at either depth.
    uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) const { return RgbToPixel(surfaces.Format(), r, g, b); }
    uint32_t Black() const { return Rgb(0, 0, 0); }
    uint32_t At(int x, int y, const char* surface = kFrame) const { return PixelAt(surfaces, surface, x, y); }

    // Turns a cell into a resting token: FallY is set to the cell's own screen Y from BoxCellPos,
    // so it draws in place until a test moves it.
    TBoxCell& Token(TCellPos pos)
    {
        TBoxCell& cell = *box.Cell(pos);
        cell.TypeIndex = 0;
        cell.PictureName = "Token.png";
        cell.FallY = BoxCellPos(*level, pos).Y;
        return cell;
    }

    // Collects every logged line; tests expect it empty, meaning drawing logged nothing.
    TTestLog testLog;
    TSurfEngine surfaces{TDisplayFormat::ForDepth(GetParam())};
    TRedrawGrid grid;
    TDataSource data{std::filesystem::path(GLIM_TEST_DATA)};
    // Held by pointer because it is built from the links set up in the constructor body.
    std::unique_ptr<tLevel> level;
    TBonusBox box;
};

TEST_P(BonusPixelPainterTest, AFallingTokenIsSeenOnlyInsideTheBox)
{
    TBoxCell& falling = Token({1, 1});
    falling.Falling = true;
    // FallY is 80, so the token spans rows 80..119 and its upper half lies above the box top at
    // row 100.
    falling.FallY = 100 - kCell / 2;  // half above the box
    TBonusBoxPainter painter(surfaces, grid, testLog.log);
    painter.DrawLevelBox(*level, box, kFrame, 0);
    // Row 99, just above the box, stays black: the part of the token above the box is not drawn.
    EXPECT_EQ(At(110, 99), Black());
    EXPECT_EQ(At(110, 100), Rgb(0, 200, 0));
    EXPECT_EQ(At(110, 100 + kCell / 2 - 1), Rgb(0, 200, 0));
    // Row 121 lies below the token's bottom at 119 and below any green.
    EXPECT_EQ(At(110, 100 + kCell / 2 + 1), Black());
    EXPECT_TRUE(testLog.Lines.empty());
}

TEST_P(BonusPixelPainterTest, ATokenUnderItsFlightIsNotDrawnAndTheCursorMarksTheChosenCell)
{
    // Drawn at time 400, before its BlinkAt of 500, this token's cell stays black; at 500 it
    // shows.
    Token({1, 1}).BlinkAt = 500;
    Token({2, 2});
    // The cursor picture is drawn over the empty cell (1,2), so (110,150) reads magenta.
    box.SelectedCell = {1, 2};
    TBonusBoxPainter painter(surfaces, grid, testLog.log);
    painter.DrawLevelBox(*level, box, kFrame, 400);
    EXPECT_EQ(At(110, 110), Black());
    EXPECT_EQ(At(150, 150), Rgb(0, 200, 0));
    EXPECT_EQ(At(110, 150), Rgb(200, 0, 200));
    painter.DrawLevelBox(*level, box, kFrame, 500);
    EXPECT_EQ(At(110, 110), Rgb(0, 200, 0));
}

TEST_P(BonusPixelPainterTest, TheCoinsFillTheRegisterToItsPercentage)
{
    MakeFilled(surfaces, "CashRegisterCoins.png", 64, kCashScaleHeight, Rgb(230, 170, 40), 255);
    // 250 checks that a percentage above 100 fills the register no further than 100 does.
    for (int percent : {0, 50, 100, 250}) {
        SCOPED_TRACE(percent);
        // Refilled each round, so coins drawn for a larger percentage cannot leak into the next
        // check.
        MakeFilled(surfaces, kFrame, 800, 600, Black());
        box.CashPercent = percent;
        TBonusBoxPainter painter(surfaces, grid, testLog.log);
        painter.DrawProgressBarInBonus(*level, box, kFrame);
        // Rows of coins shown: the scale height scaled by the percentage capped at 100; 50 gives
        // half the height, 250 gives the whole.
        const int filled = kCashScaleHeight * std::min(percent, 100) / 100;
        const int bottom = kCashScaleTop + kCashScaleHeight;
        // At 0 percent no row is filled, so only the row above the bottom is checked.
        if (filled > 0) {
            EXPECT_EQ(At(kCashColumnX + 10, bottom - filled), Rgb(230, 170, 40));
        }
        // The row just above the filled part stays black: coins grow up from the scale's bottom.
        EXPECT_EQ(At(kCashColumnX + 10, bottom - filled - 1), Black());
    }
}

// The shipped float, started at 0 and drawn where its bob is at its lowest: sin(3t) = 1.
constexpr int64_t kFloatLowestMs = 524;
// The drop the test allows for the bob, used to pick a row below the standing badge.
constexpr int32_t kFloatDepth = 4;
constexpr int32_t kBadgeLeft = 72;
constexpr int32_t kBadgeSide = 40;

// One row of the goal-marker test; Floats is the expected outcome for that setup.
struct TMarkerCase {
    const char* Name;
    bool Passed;
    TLevelPhase Phase;
    bool WithEffect;
    bool Floats;  // drawn by its effect, lowered by the bob
};

TEST_P(BonusPixelPainterTest, AGoalMarkerFloatsWithItsEffectUntilItsGoalIsPassedOrTheDayEnds)
{
    // The shipped effect is read, not a test copy; the assertion fails the test if the file is
    // missing rather than quietly running without an effect.
    std::ifstream file(std::string(GLIM_CONTENT_DIR) + "/data/effects/" + kGoalFloatEffect, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(xml.empty());
    TRandom random;
    const TMarkerCase cases[] = {
        {"a goal ahead floats", false, TLevelPhase::Running, true, true},
        {"a passed goal stands", true, TLevelPhase::Running, true, false},
        {"the day's end stills the float", false, TLevelPhase::Complete, true, false},
        {"without its effect the marker stands", false, TLevelPhase::Running, false, false},
    };
    for (const TMarkerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeFilled(surfaces, kFrame, 800, 600, Black());
        // An opaque blue badge picture, so any non-black pixel at the sampled spots is the badge.
        MakeFilled(surfaces, "CashRegisterBasic.png", kBadgeSide, kBadgeSide, Rgb(0, 0, 250), 255);
        box.RingY = {300, 200, 150};
        // Only the first goal's passed flag varies; the badge checked belongs to RingY[0].
        box.GoalPassed = {c.Passed, true, true};
        // Clears any effect left by the previous case, so the case without its effect really has
        // none.
        box.GoalFloats[0].reset();
        if (c.WithEffect) {
            box.GoalFloats[0] = std::make_unique<TQelParticleEffect>();
            box.GoalFloats[0]->Random = &random;
            TMemoryStream stream(xml);
            box.GoalFloats[0]->LoadFromStream(&stream);
            // Started at 0, so kFloatLowestMs counts from the effect's start.
            box.GoalFloats[0]->Start(0);
            box.GoalFloats[0]->Validate();
        }
        level->Play.Flow.Phase = c.Phase;
        TBonusBoxPainter painter(surfaces, grid, testLog.log);
        painter.DrawProgressBarInBonus(*level, box, kFrame, kFloatLowestMs);
        // The badge is centred on the ring: 300 - 40/2 = 280.
        const int32_t top = box.RingY[0] - kBadgeSide / 2;
        // Right of the register's glass and rings, which the badge overlaps on its left.
        const int32_t x = kBadgeLeft + kBadgeSide - 4;
        // The top row of the standing badge, and the rows the lowered one reaches below it
        // (an effect draws at real positions, its picture's first pixel one up and left).
        EXPECT_EQ(At(x, top + 1) == Black(), c.Floats);
        // Row 280 + 40 + 4 - 3 = 321 lies below a standing badge and is reached only when the bob
        // lowers it.
        EXPECT_EQ(At(x, top + kBadgeSide + kFloatDepth - 3) != Black(), c.Floats);
        EXPECT_TRUE(testLog.Lines.empty());
    }
}

TEST_P(BonusPixelPainterTest, TheSearchPictureLeavesFoundHeapsOutAndTicksDoneSlots)
{
    MakeFilled(surfaces, "Back.jpg", 800, 600, Rgb(90, 90, 90));
    MakeFilled(surfaces, "HeapA.png", 20, 20, Rgb(200, 0, 0), 255);
    MakeFilled(surfaces, "MenuPanel.png", 800, 137, Rgb(0, 0, 120), 255);
    MakeFilled(surfaces, "UnderOutfits.png", 430, 100, Rgb(0, 0, 150), 255);
    MakeFilled(surfaces, "GreenTick.png", 10, 10, Rgb(0, 250, 0), 255);
    level->Scene.BackPicture = "Back.jpg";
    TPixelSearch search;
    // The two heaps differ in their last two fields; the expectations show the first drawn at
    // (15,15) and the second left out, the grey back showing at (55,15).
    search.Heaps = {TPixelHeap{"HeapA.png", {10, 10}, 20, 20, true, 0, 1, true},
                    TPixelHeap{"HeapA.png", {50, 10}, 20, 20, true, 0, 2, false}};
    TPixelTarget done;
    done.X = 300;
    done.Y = kPixelPanelTop + kPixelSlotsBelowTop;
    done.Done = true;
    // A copy placed past the picture's 800-pixel width; nothing is asserted at its place.
    TPixelTarget offScreen = done;
    offScreen.X = 1100;
    search.Targets = {done, offScreen};
    TPixelPainter painter(surfaces, grid, data, testLog.log);
    // Composes the back, heaps, panel, shelf and ticks into the "BackGround" surface.
    painter.MakePixelBackground(*level, search, "BackGround");
    EXPECT_EQ(At(15, 15, "BackGround"), Rgb(200, 0, 0));
    EXPECT_EQ(At(55, 15, "BackGround"), Rgb(90, 90, 90));
    // The tick of the done slot is found 12 rows below the slot row.
    EXPECT_EQ(At(300, done.Y + 12, "BackGround"), Rgb(0, 250, 0));
    EXPECT_EQ(At(5, kPixelPanelTop + 5, "BackGround"), Rgb(0, 0, 120));
}

// Under the instruction pages the picture stands inset on the pages' canvas, cut at the
// raised panel, which is the taller demo panel without the slot shelf.
TEST_P(BonusPixelPainterTest, TheDemosSearchPictureStandsInsetOnTheCanvasAboveItsPanel)
{
    // Each layer gets its own colour, so one sampled pixel shows which layer is on top there.
    const uint32_t canvas = Rgb(250, 200, 210), back = Rgb(90, 90, 90), panel = Rgb(0, 0, 120),
                   demoPanel = Rgb(0, 120, 0), shelf = Rgb(0, 0, 150);
    MakeFilled(surfaces, "WInstructions.jpg", 800, 600, canvas);
    MakeFilled(surfaces, "Back.jpg", 800, 600, back);
    MakeFilled(surfaces, "MenuPanel.png", 800, 137, panel, 255);
    // Ten rows taller than MenuPanel.png, the panel drawn in the demo layout.
    MakeFilled(surfaces, "MenuPanelDemo.png", 800, 147, demoPanel, 255);
    MakeFilled(surfaces, "UnderOutfits.png", 430, 100, shelf, 255);
    level->Scene.BackPicture = "Back.jpg";
    struct TCase {
        bool Demo;
        int32_t PanelTop;
        TPoint Point;
        uint32_t Expected;
    };
    const TCase cases[] = {
        {true, kPixelDemoPanelTop, {3, 3}, canvas},        // the canvas's frame round the picture
        {true, kPixelDemoPanelTop, {8, 11}, back},         // the picture's first pixel
        {true, kPixelDemoPanelTop, {795, 100}, canvas},    // right of the picture
        {true, kPixelDemoPanelTop, {300, 300}, demoPanel}, // the demo panel, no shelf on it
        {true, kPixelDemoPanelTop, {300, 500}, canvas},    // under the panel: the page's ground
        {false, kPixelPanelTop, {3, 3}, back},
        {false, kPixelPanelTop, {5, 470}, panel},
        {false, kPixelPanelTop, {300, 500}, shelf},
    };
    for (const TCase& c : cases) {
        // Playback selects the instruction-page layout; PanelTop below is set to match it.
        level->Demo.Playback = c.Demo;
        TPixelSearch search;
        search.PanelTop = c.PanelTop;
        TPixelPainter painter(surfaces, grid, data, testLog.log);
        painter.MakePixelBackground(*level, search, "BackGround");
        // The failure message carries the mode and the point, since the cases share one loop
        // without a trace.
        EXPECT_EQ(At(c.Point.X, c.Point.Y, "BackGround"), c.Expected) << c.Demo << " " << c.Point.X << "," << c.Point.Y;
    }
    EXPECT_TRUE(testLog.Lines.empty());
}

TEST_P(BonusPixelPainterTest, AHeapsWorkingPictureIsTurnedOnASquareAndMirrored)
{
    // A 30 by 10 red picture with one blue pixel at its top-left, which shows where that corner
    // ends up.
    MakeFilled(surfaces, "Rail_1.png", 30, 10, Rgb(200, 0, 0), 255);
    SetPixel(surfaces, "Rail_1.png", 0, 0, Rgb(0, 0, 200));
    tHeapRec turned;
    turned.FileName = "Rail_1.png";
    turned.Angle = 90;
    tHeapRec mirrored;
    mirrored.FileName = "Rail_1.png";
    mirrored.Flip = true;
    // The results are named by index in this list: Heap0 is the turned one, Heap1 the mirrored
    // one.
    level->Scene.HeapPictures = {turned, mirrored};
    TPixelPainter painter(surfaces, grid, data, testLog.log);
    painter.MakeHeapPictures(*level);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(surfaces.GetSurfaceSize("Heap0", w, h));
    // Turned by 90, the picture gets a square of side 30, its longer side.
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 30);
    ASSERT_TRUE(surfaces.GetSurfaceSize("Heap1", w, h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 10);
    // Mirroring moves the top-left blue pixel to (29,0): the flip is left to right and the picture
    // keeps its 30 by 10 size.
    EXPECT_EQ(At(29, 0, "Heap1"), Rgb(0, 0, 200));
    EXPECT_EQ(At(0, 0, "Heap1"), Rgb(200, 0, 0));
}

// Runs every test at 16 and at 32 bits.
INSTANTIATE_TEST_SUITE_P(BothDepths, BonusPixelPainterTest, ::testing::Values(16, 32));

}  // namespace
