// The pad played as a mouse: what each button sends, how far and how fast the stick and
// the d-pad move the cursor, and the mouse taking over again.
#include "platform/PadCursor.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a pad event of the given kind and sets only Kind, Pad, X and Y. A stick event carries its
// deflection in X and Y, where these tests use 100 as full deflection.
TInputEvent Pad(TInputKind kind, TPadButton button = TPadButton::A, int32_t x = 0, int32_t y = 0)
{
    TInputEvent e;
    e.Kind = kind;
    e.Pad = button;
    e.X = x;
    e.Y = y;
    return e;
}

TInputEvent Stick(int32_t x, int32_t y)
{
    return Pad(TInputKind::PadStick, TPadButton::A, x, y);
}

// "down L 400 300 8", "up R 400 300 0", "key 27", "move 403 300 0"
std::string Describe(const TInputEvent& e)
{
    // Any button other than Left and Right prints as M, so a wrong button kind shows up as M in a
    // failed comparison.
    auto button = [&] { return e.Button == TMouseButton::Left ? "L" : e.Button == TMouseButton::Right ? "R" : "M"; };
    // Shift comes last because that is where the held buttons show. In the cases below it is 8
    // with A down, 16 with B, 24 with both, and 0 on a release.
    auto where = [&] { return std::to_string(e.X) + " " + std::to_string(e.Y) + " " + std::to_string(e.Shift); };
    switch (e.Kind) {
    case TInputKind::MouseDown:
        return std::string("down ") + button() + " " + where();
    case TInputKind::MouseUp:
        return std::string("up ") + button() + " " + where();
    case TInputKind::MouseMove:
        return "move " + where();
    case TInputKind::KeyDown:
        return "key " + std::to_string(e.Key);
    // Pad events and other kinds print as "other", so a pad event passed through untranslated
    // fails the comparison visibly.
    default:
        return "other";
    }
}

struct TButtonCase {
    std::string Title;
    std::vector<TInputEvent> Pads;
    // Passed as Handle's second argument. In the cases below it decides whether B's release also
    // sends Esc.
    bool BackOut;
    // The events expected in order, as Describe prints them; an empty list means Handle adds
    // nothing to out.
    std::vector<std::string> Sent;
};

class PadButtonTest : public ::testing::TestWithParam<TButtonCase> { };

TEST_P(PadButtonTest, SendsMouseButtonsAndKeysAtTheCursor)
{
    // A fresh cursor starts at the frame's middle, (400, 300), which is where every press below
    // lands.
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    for (const TInputEvent& e : GetParam().Pads)
        cursor.Handle(e, GetParam().BackOut, out);
    std::vector<std::string> sent;
    for (const TInputEvent& e : out)
        sent.push_back(Describe(e));
    EXPECT_EQ(sent, GetParam().Sent);
    EXPECT_TRUE(cursor.Active()) << "any pad event is controller mode";
}

// Start's press and B's backing out both send this key, and the test compares it as text.
const std::string kEsc = "key " + std::to_string(KeyCode::Esc);

INSTANTIATE_TEST_SUITE_P(
    PadCursor, PadButtonTest,
    ::testing::Values(
        TButtonCase{"AIsTheLeftButton",
                    {Pad(TInputKind::PadDown, TPadButton::A), Pad(TInputKind::PadUp, TPadButton::A)},
                    true,
                    {"down L 400 300 8", "up L 400 300 0"}},
        TButtonCase{"BIsTheRightButtonAndBacksOutOfAWindowOnItsRelease",
                    {Pad(TInputKind::PadDown, TPadButton::B), Pad(TInputKind::PadUp, TPadButton::B)},
                    true,
                    {"down R 400 300 16", "up R 400 300 0", kEsc}},
        TButtonCase{"BOverTheDayOnlyLetsGo",
                    {Pad(TInputKind::PadDown, TPadButton::B), Pad(TInputKind::PadUp, TPadButton::B)},
                    false,
                    {"down R 400 300 16", "up R 400 300 0"}},
        TButtonCase{"AHeldShowsInTheRightButtonsShift",
                    {Pad(TInputKind::PadDown, TPadButton::A), Pad(TInputKind::PadDown, TPadButton::B)},
                    false,
                    {"down L 400 300 8", "down R 400 300 24"}},
        TButtonCase{"StartIsEscOnItsPress",
                    {Pad(TInputKind::PadDown, TPadButton::Start), Pad(TInputKind::PadUp, TPadButton::Start)},
                    false,
                    {kEsc}},
        TButtonCase{"AReleaseWithoutItsPressIsDropped", {Pad(TInputKind::PadUp, TPadButton::A)}, true, {}},
        TButtonCase{
            "UnusedButtonsAndTheStickSendNothingAtOnce",
            {Pad(TInputKind::PadDown, TPadButton::X), Pad(TInputKind::PadDown, TPadButton::DPadUp), Stick(100, 0)},
            true,
            {}}),
    [](const auto& row) { return row.param.Title; });

struct TMoveCase {
    std::string Title;
    std::vector<TInputEvent> Pads;
    // Number of Tick calls made after the events, each of FrameMs milliseconds.
    int Frames;
    int64_t FrameMs;
    TPoint Where;
};

class PadMoveTest : public ::testing::TestWithParam<TMoveCase> { };

TEST_P(PadMoveTest, TheCursorGoes)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    for (const TInputEvent& e : GetParam().Pads)
        cursor.Handle(e, true, out);
    // Handle alone moves nothing (the stick case in the button table sends no event). Each Tick
    // advances the cursor by its speed times the frame's time.
    for (int i = 0; i < GetParam().Frames; ++i)
        cursor.Tick(GetParam().FrameMs, out);
    // Fractions add up between frames, but the position is whole pixels. 400 + 3.84 gives 403. A
    // stick at 25 is 5/80 of the way past the dead zone, 0.24 pixels a frame, so four frames add
    // 0.96 and stay at 400 while six add 1.44 and reach 401. A 5000 ms frame moves as 100 ms
    // would: 24 pixels, so 424.
    EXPECT_EQ(cursor.Position(), GetParam().Where);
    // A case that ends where it began expects no event at all, not a move to the same place.
    if (GetParam().Where == TPoint{400, 300}) {
        EXPECT_TRUE(out.empty()) << "a cursor that stays sends nothing";
    } else {
        ASSERT_FALSE(out.empty());
        // Earlier moves are not checked. The last one must carry the final position with no shift.
        EXPECT_EQ(Describe(out.back()),
                  "move " + std::to_string(GetParam().Where.X) + " " + std::to_string(GetParam().Where.Y) + " 0");
    }
}

// From the middle of the frame (400, 300). The start speed is 240 pixels a second: a
// 16 ms frame at full deflection is 3.84 pixels.
INSTANTIATE_TEST_SUITE_P(
    PadCursor, PadMoveTest,
    ::testing::Values(TMoveCase{"FullRightForOneFrame", {Stick(100, 0)}, 1, 16, {403, 300}},
                      TMoveCase{"DiagonalUpLeft", {Stick(-100, -100)}, 1, 16, {396, 296}},
                      // 60 is half way from the dead zone (20) to the end: 1.92 pixels
                      TMoveCase{"HalfDeflectionHalfSpeed", {Stick(60, 0)}, 1, 16, {401, 300}},
                      TMoveCase{"TheDeadZoneIsRest", {Stick(20, -20)}, 30, 16, {400, 300}},
                      TMoveCase{
                          "TheDPadIsAFullStick", {Pad(TInputKind::PadDown, TPadButton::DPadDown)}, 1, 16, {400, 303}},
                      TMoveCase{"DPadAndStickTogetherGoNoFaster",
                                {Stick(100, 0), Pad(TInputKind::PadDown, TPadButton::DPadRight)},
                                1,
                                16,
                                {403, 300}},
                      TMoveCase{"SlowMovementAddsUpBelowAPixel", {Stick(25, 0)}, 4, 16, {400, 300}},
                      TMoveCase{"SlowMovementAddsUpToAPixel", {Stick(25, 0)}, 6, 16, {401, 300}},
                      TMoveCase{"AStalledFrameMovesAsATenthOfASecond", {Stick(100, 0)}, 1, 5000, {424, 300}},
                      TMoveCase{"HeldItStopsAtTheFramesEdge", {Stick(100, 100)}, 200, 16, {799, 599}}),
    [](const auto& row) { return row.param.Title; });

TEST(PadCursor, SpeedsUpWhileHeldToItsTopSpeedAndStartsSlowAgainAfterAStop)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    cursor.Handle(Stick(-100, 0), true, out);
    const struct {
        int64_t HeldMs;
        int32_t Speed;
    } steps[] = {{0, 240}, {100, 312}, {500, 600}, {1000, 960}, {3000, 960}};
    int64_t held = 0;
    for (const auto& s : steps) {
        // Ticks run only up to each step's held time, so held carries over and every check falls
        // along one unbroken hold.
        for (; held < s.HeldMs; held += 100)
            cursor.Tick(100, out);
        EXPECT_EQ(cursor.SpeedPxPerSecond(), s.Speed) << s.HeldMs << " ms";
    }
    // A centred stick is a stop, and the next frame puts the speed back to the start value.
    cursor.Handle(Stick(0, 0), true, out);
    cursor.Tick(16, out);
    EXPECT_EQ(cursor.SpeedPxPerSecond(), 240);
}

TEST(PadCursor, TheMouseEndsControllerModeAndTheCursorGoesOnFromItsPlace)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    cursor.Handle(Pad(TInputKind::PadDown, TPadButton::DPadLeft), true, out);
    ASSERT_TRUE(cursor.Active());
    // MouseAt hands the cursor back to the mouse and jumps it to the mouse's place. The d-pad held
    // before still moves it from there on the next Tick.
    cursor.MouseAt(100, 50);
    EXPECT_FALSE(cursor.Active());
    EXPECT_EQ(cursor.Position(), (TPoint{100, 50}));
    cursor.Tick(16, out);  // the d-pad is still held
    // 100 - 3.84 = 96.16, kept as 96 by the same whole-pixel position.
    EXPECT_EQ(cursor.Position(), (TPoint{96, 50}));
    cursor.MouseAt(-20, 900);  // points in the bars around a scaled frame
    // A point outside the frame is clamped to 0..799 across and 0..599 down.
    EXPECT_EQ(cursor.Position(), (TPoint{0, 599}));
}

// The resting cursor and the places the game names: it glides onto the nearest within
// reach, at most 1.92 pixels a 16 ms frame (120 pixels a second), and lands exactly.
struct TSnapCase {
    std::string Title;
    std::vector<TPoint> Targets;
    std::vector<TInputEvent> Pads;  // after the cursor is put at (400, 300)
    // When false, SetSnap turns the pull off and the cursor stays where it stopped.
    bool Snap;
    int Frames;
    TPoint Where;
};

class PadSnapTest : public ::testing::TestWithParam<TSnapCase> { };

TEST_P(PadSnapTest, TheRestingCursorSettles)
{
    TPadCursor cursor;
    cursor.SetSnap(GetParam().Snap);
    std::vector<TInputEvent> out;
    // X sends nothing, but any pad event turns controller mode on, and the pull acts only in
    // controller mode.
    cursor.Handle(Pad(TInputKind::PadDown, TPadButton::X), true, out);  // controller mode
    for (const TInputEvent& e : GetParam().Pads)
        cursor.Handle(e, true, out);
    for (int i = 0; i < GetParam().Frames; ++i)
        cursor.Tick(16, out, GetParam().Targets);
    EXPECT_EQ(cursor.Position(), GetParam().Where);
}

INSTANTIATE_TEST_SUITE_P(
    PadCursor, PadSnapTest,
    ::testing::Values(
        TSnapCase{"OneFrameGlidesAPartOfTheWay", {{410, 300}}, {}, true, 1, {401, 300}},
        TSnapCase{"ItLandsExactlyAndStays", {{410, 295}}, {}, true, 20, {410, 295}},
        TSnapCase{"TheNearestOfTwoWins", {{420, 300}, {395, 304}}, {}, true, 20, {395, 304}},
        TSnapCase{"APlaceOutOfReachDoesNotPull", {{425, 300}, {400, 330}}, {}, true, 20, {400, 300}},
        TSnapCase{"SnappingOffLeavesItWhereItStopped", {{410, 300}}, {}, false, 20, {400, 300}},
        // One frame of 3.84 pixels at the start speed: the stick moves it, not the pull.
        TSnapCase{"TheHeldStickIsNotPulled", {{401, 300}}, {Stick(0, 100)}, true, 1, {400, 303}}),
    [](const auto& row) { return row.param.Title; });

TEST(PadCursor, WithoutControllerModeNothingPulls)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    // MouseAt without any pad event leaves controller mode off, so the places passed to Tick are
    // ignored.
    cursor.MouseAt(400, 300);
    const std::vector<TPoint> targets{{405, 300}};
    cursor.Tick(16, out, targets);
    EXPECT_EQ(cursor.Position(), (TPoint{400, 300})) << "the mouse's pointer is the player's own";
    EXPECT_TRUE(out.empty());
}

TEST(PadCursor, ThePullFollowsAPlaceThatMoves)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    cursor.Handle(Pad(TInputKind::PadDown, TPadButton::X), true, out);
    TPoint piece{410, 300};
    for (int i = 0; i < 20; ++i)
        cursor.Tick(16, out, std::vector<TPoint>{piece});
    ASSERT_EQ(cursor.Position(), piece);
    // A piece riding the belt at 36 pixels a second: under one pixel a frame.
    for (int i = 0; i < 60; ++i) {
        // The division is in integers: 36 * 16 = 576 thousandths of a pixel a frame, so the piece
        // moves only in whole-pixel steps and reaches 444 on the sixtieth frame. The pull of 1.92
        // pixels a frame keeps up with it.
        piece.X = 410 + (i + 1) * 36 * 16 / 1000;
        cursor.Tick(16, out, std::vector<TPoint>{piece});
    }
    EXPECT_EQ(cursor.Position(), piece);
}

// The keyboard's arrows over the places of a board, from the middle (400, 300).
TEST(PadCursor, ArrowsStepToTheNearestPlaceThatWayKeepingToTheRow)
{
    // From (400, 300) going right, (500, 300) is 100 away while (450, 340) is about 64 away, yet
    // the one in the row wins. Going up from (450, 340), (500, 300) is about 64 away against about
    // 149 for (400, 200).
    const std::vector<TPoint> board{{500, 300}, {450, 340}, {300, 305}, {400, 200}, {620, 302}};
    const struct {
        int Dx, Dy;
        bool Found;
        TPoint Where;
    } steps[] = {
        {1, 0, true, {500, 300}},   // the one in the row, not the nearer one below it
        {1, 0, true, {620, 302}},   // on along the row
        {1, 0, false, {620, 302}},  // nothing further right: it stays
        {-1, 0, true, {500, 300}},
        {0, 1, true, {450, 340}},
        {0, -1, true, {500, 300}},  // up: the row above is nearer than the place far up-left
        {0, -1, true, {400, 200}},
    };
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    for (const auto& s : steps) {
        out.clear();
        // StepTo returns whether a place was found. When none lies that way, the cursor stays and
        // no event is added, which is why out is cleared before each step.
        EXPECT_EQ(cursor.StepTo(s.Dx, s.Dy, board, out), s.Found) << s.Dx << " " << s.Dy;
        EXPECT_EQ(cursor.Position(), s.Where) << s.Dx << " " << s.Dy;
        EXPECT_EQ(out.size(), s.Found ? 1u : 0u) << "one mouse move to the place, or none";
    }
    EXPECT_TRUE(cursor.Active()) << "the cursor the arrows step is drawn like the pad's";
}

TEST(PadCursor, AClickPressesAndLetsGoWhereTheCursorIs)
{
    TPadCursor cursor;
    std::vector<TInputEvent> out;
    cursor.MouseAt(120, 80);
    // Click uses the position MouseAt set and adds the press and the release together. The press
    // carries the right button's shift of 16 and the release carries 0.
    cursor.Click(TMouseButton::Right, out);
    std::vector<std::string> sent;
    for (const TInputEvent& e : out)
        sent.push_back(Describe(e));
    EXPECT_EQ(sent, (std::vector<std::string>{"down R 120 80 16", "up R 120 80 0"}));
}

}  // namespace
