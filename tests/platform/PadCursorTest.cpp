// The pad played as a mouse: what each button sends, how far and how fast the stick and
// the d-pad move the cursor, and the mouse taking over again.
#include "platform/PadCursor.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    auto button = [&] { return e.Button == TMouseButton::Left ? "L" : e.Button == TMouseButton::Right ? "R" : "M"; };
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
    default:
        return "other";
    }
}

struct TButtonCase {
    std::string Title;
    std::vector<TInputEvent> Pads;
    bool BackOut;
    std::vector<std::string> Sent;
};

class PadButtonTest : public ::testing::TestWithParam<TButtonCase> { };

TEST_P(PadButtonTest, SendsMouseButtonsAndKeysAtTheCursor)
{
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
    for (int i = 0; i < GetParam().Frames; ++i)
        cursor.Tick(GetParam().FrameMs, out);
    EXPECT_EQ(cursor.Position(), GetParam().Where);
    if (GetParam().Where == TPoint{400, 300}) {
        EXPECT_TRUE(out.empty()) << "a cursor that stays sends nothing";
    } else {
        ASSERT_FALSE(out.empty());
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
        for (; held < s.HeldMs; held += 100)
            cursor.Tick(100, out);
        EXPECT_EQ(cursor.SpeedPxPerSecond(), s.Speed) << s.HeldMs << " ms";
    }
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
    cursor.MouseAt(100, 50);
    EXPECT_FALSE(cursor.Active());
    EXPECT_EQ(cursor.Position(), (TPoint{100, 50}));
    cursor.Tick(16, out);  // the d-pad is still held
    EXPECT_EQ(cursor.Position(), (TPoint{96, 50}));
    cursor.MouseAt(-20, 900);  // points in the bars around a scaled frame
    EXPECT_EQ(cursor.Position(), (TPoint{0, 599}));
}

}  // namespace
