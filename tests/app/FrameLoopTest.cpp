// The frame loop: the display set-up at the first activation, what each frame ticks,
// draws and copies, the shell's deadlines, the screen dispatch and the input handlers.
#include "AppDoubles.h"
#include "graphics/SurfEngine.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// One frame's step in milliseconds. The frames-per-second test counts on it: 62 frames reach 992
// ms and the 63rd reaches 1008 ms, the first past 1000.
constexpr int64_t kStepMs = 16;

// Records what the main window asks of it.
class TRecordingScreen final : public IScreen {
public:
    // Records the time it was handed, so tests can compare it with the clock after the frame.
    void Tick(int64_t now) override { Calls.push_back("Tick " + std::to_string(now)); }
    void Draw() override { Calls.push_back("Draw"); }
    // Enter records the mode being left and Leave the mode being entered, so "Leave smShop" means
    // this screen gave way to the shop.
    void Enter(TScreenMode from) override { Calls.push_back("Enter " + std::string(ScreenModeName(from))); }
    void Leave(TScreenMode to) override { Calls.push_back("Leave " + std::string(ScreenModeName(to))); }
    void MouseDown(const TQelMouseEvent& e) override
    {
        // Formatted as "Down <button> <shift> <x>,<y>" with the enum values as integers, which is
        // the form the input test's expectation spells out.
        Calls.push_back("Down " + std::to_string(int(e.Button)) + " " + std::to_string(e.Shift) + " " +
                        std::to_string(e.X) + "," + std::to_string(e.Y));
    }
    void MouseUp(const TQelMouseEvent& e) override
    {
        Calls.push_back("Up " + std::to_string(e.X) + "," + std::to_string(e.Y));
    }
    void MouseMove(const TQelMouseEvent& e) override
    {
        Calls.push_back("Move " + std::to_string(e.X) + "," + std::to_string(e.Y));
    }
    bool KeyDown(const TQelKeyEvent& e) override
    {
        Calls.push_back("Key " + std::to_string(e.Key));
        // Reports every key as taken by the screen.
        return true;
    }
    // The calls in the order they arrived; tests compare whole sequences, so order and count both
    // matter.
    std::vector<std::string> Calls;
};

class FrameLoop : public ::testing::Test {
protected:
    // Start builds the engine on the rig's doubles, and FormActivate is the first activation that
    // sets up the display, so every test begins with one display mode already set.
    void SetUp() override
    {
        engine = rig.Start();
        engine->FormActivate();
    }
    // The clock moves before AppIdle, so each frame sees a time 16 ms later than the one before.
    void Frame()
    {
        rig.Clock.Advance(kStepMs);
        engine->AppIdle();
    }

    // Declared before engine, so members are destroyed in reverse order and the engine goes before
    // the rig's doubles.
    TShellRig rig;
    // What the screens ask a mode change of.
    IScreenSwitch& Switch() { return engine->Engines().Screens->Context.Switch; }
    std::unique_ptr<TQelGameEngine> engine;
};

TEST_F(FrameLoop, FirstActivationSetsUpTheDisplayAndStartsTheSplash)
{
    // No options file is written here, so the single mode is the windowed 32-bit one.
    ASSERT_EQ(rig.Display.Modes.size(), 1u);
    EXPECT_FALSE(rig.Display.Modes[0].FullScreen);
    EXPECT_EQ(rig.Display.Modes[0].Bits, 32);
    // The clock has not moved since activation, so the splash start equals the current time.
    EXPECT_EQ(engine->Shared().Shell.SplashStartTime, rig.Clock.NowMs());
    // The loading asks for the splash; it begins with the first frame.
    engine->AppIdle();
    EXPECT_EQ(engine->Shared().Shell.ScreenMode, TScreenMode::smSplash);
    // IndexOfSurface gives a negative index for a surface it lacks, so each of these must have
    // been created by the set-up.
    for (const char* name : {"MemorySurface", "BackGround", "MainBackGround", "MemoryBuferAdd"})
        EXPECT_GE(engine->Engines().Surfaces->IndexOfSurface(name), 0) << name;
    // A second activation sets nothing up again.
    engine->FormActivate();
    // Still one mode: the repeated activation asked the display for nothing.
    EXPECT_EQ(rig.Display.Modes.size(), 1u);
}

TEST_F(FrameLoop, NoFrameRunsBeforeTheDisplayExists)
{
    // A rig of its own that is started but never activated, so it has no display.
    TShellRig other;
    auto idle = other.Start();
    other.Clock.Advance(100);
    // Without a display, AppIdle still stamps FrameTime, but it presents nothing and counts no
    // frame.
    idle->AppIdle();
    EXPECT_EQ(idle->Shared().Shell.FrameTime, other.Clock.NowMs());
    EXPECT_EQ(other.Display.Memory.Presents, 0);
    EXPECT_EQ(idle->State().Stats.FrameCounter, 0);
}

TEST_F(FrameLoop, MarkedCellsAreCopiedInTwoFramesThenNothing)
{
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(rig.Display.Memory.Presents, 3);
    // The whole screen is marked at set-up: its rows reach the display in the first two
    // frames, and the third frame shows the frame without copying anything.
    ASSERT_FALSE(rig.Display.Memory.Copied.empty());
    int64_t area = 0;
    for (const TRect& r : rig.Display.Memory.Copied)
        area += int64_t(r.Width()) * r.Height();
    // The copied areas add up to two full 800×600 screens, 960000 pixels: one whole screen in each
    // of the first two frames, and nothing in the third.
    EXPECT_EQ(area, 2 * 800 * 600);

    rig.Display.Memory.Copied.clear();
    // Marks a 20×20 rectangle at 100,100 with the count 2. The copies of the next frame all end at
    // or left of x 160, so only nearby cells are copied, not whole rows.
    engine->Engines().Screens->Context.Grid.FillRedrawGrid(TRect{100, 100, 119, 119}, 2);
    Frame();
    EXPECT_FALSE(rig.Display.Memory.Copied.empty());
    for (const TRect& r : rig.Display.Memory.Copied)
        EXPECT_LE(r.Right, 160);
}

TEST_F(FrameLoop, FullRedrawUntilMarksTheScreenEveryFrameTillThen)
{
    Frame();
    Frame();
    // The deadline is two steps away. The next frame, at +16, lies before it and marks the screen.
    // The frame at +32 does not.
    engine->Shared().Shell.FullRedrawUntil = rig.Clock.NowMs() + 2 * kStepMs;
    rig.Display.Memory.Copied.clear();
    Frame();  // marks at FrameTime < deadline; copied from the next frame on
    Frame();
    EXPECT_FALSE(rig.Display.Memory.Copied.empty());
    // Three more frames let the last marks be copied out, so the frame after them copies nothing.
    Frame();
    Frame();
    Frame();
    rig.Display.Memory.Copied.clear();
    Frame();
    EXPECT_TRUE(rig.Display.Memory.Copied.empty());
}

TEST_F(FrameLoop, AScreenChangeIsAppliedAtTheTopOfTheNextFrameTheLastRequestWinning)
{
    TRecordingScreen map, shop;
    // Set binds a screen to a mode. Both screens are bound while the splash is still the current
    // mode.
    engine->Screens().Set(TScreenMode::smMap, &map);
    engine->Screens().Set(TScreenMode::smShop, &shop);
    Frame();
    Switch().Request(TScreenMode::smShop);
    // Two requests in one frame; only the later one is applied.
    Switch().Request(TScreenMode::smMap);
    EXPECT_EQ(engine->Shared().Shell.ScreenMode, TScreenMode::smSplash) << "the frame that asked ends in its mode";
    Frame();
    EXPECT_EQ(engine->Shared().Shell.ScreenMode, TScreenMode::smMap);
    // Within the frame that applies the change, the new screen is entered (told the mode it came
    // from), then ticked with that frame's time, then drawn.
    EXPECT_EQ(map.Calls, (std::vector<std::string>{"Enter smSplash", "Tick " + std::to_string(rig.Clock.NowMs()), "Draw"}));
    EXPECT_TRUE(shop.Calls.empty());

    map.Calls.clear();
    Switch().Request(TScreenMode::smMap);
    Frame();
    // Only Tick and Draw: a request for the mode already current calls neither Leave nor Enter.
    EXPECT_EQ(map.Calls.size(), 2u) << "asking for the current mode enters nothing";

    map.Calls.clear();
    Switch().Request(TScreenMode::smShop);
    Frame();
    // Once left, the map screen gets no Tick or Draw in that frame.
    EXPECT_EQ(map.Calls, (std::vector<std::string>{"Leave smShop"}));
    EXPECT_EQ(shop.Calls.front(), "Enter smMap");
}

TEST_F(FrameLoop, DelayedLabelsLeaveTheListOnceTheirTimeHasPassed)
{
    const int64_t now = rig.Clock.NowMs();
    // Deadlines at +10, +50 and +5. The first frame, at +16, drops the first and the third. The
    // fourth frame, at +64, passes +50; the third, at +48, does not.
    engine->Shared().Shell.DelayedLabels = {{"WGame_LFirst", now + 10}, {"WGame_LSecond", now + 50}, {"WGame_LThird", now + 5}};
    Frame();
    ASSERT_EQ(engine->Shared().Shell.DelayedLabels.size(), 1u);
    EXPECT_EQ(engine->Shared().Shell.DelayedLabels[0].Name, "WGame_LSecond");
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(engine->Shared().Shell.DelayedLabels.empty());
}

TEST_F(FrameLoop, ScreensGetTheFramesAndInputOfTheirModesOnly)
{
    TRecordingScreen map;
    // One screen bound to two modes in a single call.
    engine->Screens().Set({TScreenMode::smMap, TScreenMode::smDialog}, &map);
    Frame();
    // While the splash is current, the map screen gets nothing.
    EXPECT_TRUE(map.Calls.empty());

    Switch().Request(TScreenMode::smMap);
    Frame();
    map.Calls.erase(map.Calls.begin());  // its Enter
    EXPECT_EQ(map.Calls, (std::vector<std::string>{"Tick " + std::to_string(rig.Clock.NowMs()), "Draw"}));

    map.Calls.clear();
    TInputEvent down;
    down.Kind = TInputKind::MouseDown;
    down.Button = TMouseButton::Right;
    down.Shift = ShiftState::Right;
    down.X = 40;
    down.Y = 50;
    // Input reaches the current screen as it is handled, without waiting for a frame.
    engine->HandleInput(down);
    TInputEvent move;
    move.Kind = TInputKind::MouseMove;
    move.X = 41;
    move.Y = 52;
    engine->HandleInput(move);
    TInputEvent key;
    key.Kind = TInputKind::KeyDown;
    key.Key = KeyCode::Esc;
    engine->HandleInput(key);
    EXPECT_EQ(map.Calls, (std::vector<std::string>{"Down 1 16 40,50", "Move 41,52", "Key 27"}));
    // A move updates the shell's mouse position at once; the frame copies it into PrevMouseX
    // afterwards.
    EXPECT_EQ(engine->Shared().Shell.MouseX, 41);
    EXPECT_EQ(engine->Shared().Shell.MouseY, 52);
    Frame();
    EXPECT_EQ(engine->State().PrevMouseX, 41) << "the frame takes the position over as the previous one";

    Switch().Request(TScreenMode::smDialog);
    map.Calls.clear();
    Frame();
    // Two calls, Tick and Draw: moving between two modes served by the same screen enters and
    // leaves nothing.
    EXPECT_EQ(map.Calls.size(), 2u) << "one screen serves two modes";
    Switch().Request(TScreenMode::smShop);
    map.Calls.clear();
    Frame();
    engine->HandleInput(down);
    // After the switch to the shop, the mouse press no longer reaches the map screen, so its only
    // call is the Leave.
    EXPECT_EQ(map.Calls, (std::vector<std::string>{"Leave smShop"}));
}

TEST_F(FrameLoop, FramesPerSecondAreCountedOverEachSecond)
{
    // Frames of 16 ms: the sample is taken on the first frame more than 1000 ms after
    // the last one, the 63rd, which is counted in it.
    for (int i = 0; i < 62; ++i)
        Frame();
    // No sample has been taken yet: after 62 frames only 992 ms have passed.
    EXPECT_EQ(engine->State().Stats.CurrentFPS, 0);
    EXPECT_EQ(engine->State().Stats.FrameCounter, 62);
    Frame();
    // The 63rd frame, at 1008 ms, takes the sample including itself and resets the counter.
    EXPECT_EQ(engine->State().Stats.CurrentFPS, 63);
    EXPECT_EQ(engine->State().Stats.FrameCounter, 0);
    Frame();
    EXPECT_EQ(engine->State().Stats.FrameCounter, 1);
}

TEST_F(FrameLoop, ErrorsInAScreenAreLoggedAndTheNextFrameRuns)
{
    class TFailingScreen final : public IScreen {
    public:
        void Tick(int64_t) override { throw std::runtime_error("broken tick"); }
        void Draw() override { throw std::runtime_error("broken draw"); }
    } failing;
    // Replaces the splash's screen, which is current, so both of its throwing methods run on every
    // frame.
    engine->Screens().Set(TScreenMode::smSplash, &failing);
    Frame();
    Frame();
    // Each exception is caught and logged under the name of the step it broke, TickTaimer or
    // DrawMemorySurface, as those names stand.
    const std::string log = rig.UserFile("Glimmora.log");
    EXPECT_NE(log.find("} Error TickTaimer: broken tick\r\n"), std::string::npos);
    EXPECT_NE(log.find("} Error DrawMemorySurface: broken draw\r\n"), std::string::npos);
    // Both frames are still presented after their screen threw.
    EXPECT_EQ(rig.Display.Memory.Presents, 2);
}

TEST_F(FrameLoop, AltEnterSwitchesFullScreenAndBack)
{
    TInputEvent altEnter;
    altEnter.Kind = TInputKind::KeyDown;
    altEnter.Key = KeyCode::Enter;
    altEnter.Shift = ShiftState::Alt;
    engine->HandleInput(altEnter);
    ASSERT_EQ(rig.Display.Modes.size(), 2u);
    EXPECT_TRUE(rig.Display.Modes[1].FullScreen);
    EXPECT_TRUE(rig.Display.IsFullScreen());
    // The options file is written at the switch, not only when the program closes.
    EXPECT_NE(rig.UserFile("options.cfg").find("FullScreenMode=1\r\n"), std::string::npos);
    EXPECT_GE(rig.Display.Memory.Presents, 1) << "the new mode shows a frame at once";

    engine->HandleInput(altEnter);
    ASSERT_EQ(rig.Display.Modes.size(), 3u);
    EXPECT_FALSE(rig.Display.IsFullScreen());
    EXPECT_NE(rig.UserFile("options.cfg").find("FullScreenMode=0\r\n"), std::string::npos);
    // Two placements: one at the windowed start and one on return. A full screen places no window,
    // as the options test below shows with 0.
    EXPECT_EQ(rig.Window.Placed, 2) << "back in a window at the options' place";

    // Enter alone is no command.
    TInputEvent enter = altEnter;
    // The same Enter with no modifier bits.
    enter.Shift = 0;
    engine->HandleInput(enter);
    EXPECT_EQ(rig.Display.Modes.size(), 3u);
}

TEST(Cursor, FullScreenDrawsTheCursorPictureOnceTheSplashHasRun)
{
    TShellRig rig;
    // The options file lies in the program folder, so the display starts full screen.
    rig.Program.Write("options.cfg", "[Options]\nFullScreenMode=1\nVersion=1.38\n");
    auto engine = rig.Start();
    engine->FormActivate();
    TInputEvent move;
    move.Kind = TInputKind::MouseMove;
    move.X = 300;
    move.Y = 200;
    engine->HandleInput(move);

    // Without its picture the system's arrow stays.
    rig.Clock.Advance(1400);
    engine->AppIdle();
    EXPECT_TRUE(rig.Window.CursorShown);

    TSurfEngine& surfaces = *engine->Engines().Surfaces;
    // A 16×16 picture, filled with 0xFF and made opaque with an alpha of 255, so every pixel of it
    // reads as white.
    ASSERT_TRUE(surfaces.NewSurface("Cursor.png", 16, 16));
    surfaces.FillSurface("Cursor.png", 0xFF);
    surfaces.CreateAlphaChannel("Cursor.png", 255);
    rig.Clock.Advance(kStepMs);
    engine->AppIdle();
    rig.Clock.Advance(kStepMs);
    engine->AppIdle();
    EXPECT_FALSE(rig.Window.CursorShown);
    // The picture's top left is 5 left of and 3 above the mouse, and it reached the display.
    const auto pixel = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, rig.Display.Memory.Frame.data() + (static_cast<size_t>(y) * 800 + x) * 4, 4);
        return v & 0xFFFFFF;
    };
    // The mouse is at 300,200, so the picture covers x 295 to 310 and y 197 to 212. The checks
    // below take its two corners and one pixel beyond each of them.
    EXPECT_EQ(pixel(295, 197), 0xFFFFFFu);
    EXPECT_EQ(pixel(310, 212), 0xFFFFFFu);
    EXPECT_EQ(pixel(294, 197), 0u);
    EXPECT_EQ(pixel(311, 212), 0u);

    // Leaving full screen brings the system's arrow back.
    TInputEvent altEnter;
    altEnter.Kind = TInputKind::KeyDown;
    altEnter.Key = KeyCode::Enter;
    altEnter.Shift = ShiftState::Alt;
    // Alt+Enter again takes the display back to a window.
    engine->HandleInput(altEnter);
    rig.Clock.Advance(kStepMs);
    engine->AppIdle();
    EXPECT_TRUE(rig.Window.CursorShown);
}

TEST(Cursor, OnlyAMovedCursorIsRedrawnSoAStillScreenPresentsNothing)
{
    TShellRig rig;
    auto engine = rig.Start();
    engine->FormActivate();
    TSurfEngine& surfaces = *engine->Engines().Surfaces;
    // The cursor surface exists but is never filled; these checks look only at which rectangles
    // are copied.
    ASSERT_TRUE(surfaces.NewSurface("Cursor.png", 16, 16));
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            rig.Clock.Advance(kStepMs);
            engine->AppIdle();
        }
    };
    // Four frames are enough for the set-up's marks of the whole screen to be copied out.
    frames(4);  // the set-up's whole screen has been shown
    rig.Display.Memory.Copied.clear();
    frames(3);
    EXPECT_TRUE(rig.Display.Memory.Copied.empty()) << "a cursor that stays where it was";

    // The position before the move; it can be negative, hence the clamping to 0 at the checks
    // below.
    const int wasX = engine->Shared().Shell.MouseX, wasY = engine->Shared().Shell.MouseY;
    TInputEvent move;
    move.Kind = TInputKind::MouseMove;
    move.X = 300;
    move.Y = 200;
    engine->HandleInput(move);
    frames(2);
    // True when a copied rectangle holds the point, with Right and Bottom excluded.
    const auto copied = [&](int x, int y) {
        return std::any_of(rig.Display.Memory.Copied.begin(), rig.Display.Memory.Copied.end(),
                           [&](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; });
    };
    EXPECT_TRUE(copied(std::max(0, wasX), std::max(0, wasY))) << "where the cursor was";
    EXPECT_TRUE(copied(300, 200)) << "where it is now";

    // Three frames let the marks from the move be copied out before the still period is checked.
    frames(3);
    rig.Display.Memory.Copied.clear();
    frames(3);
    EXPECT_TRUE(rig.Display.Memory.Copied.empty()) << "a cursor that has come to rest";
}

TEST(DisplaySetUp, FallsBackToSixteenBitsThenEndsTheProgram)
{
    {
        TShellRig rig;
        // 32 bits is refused, so a second mode is asked for at 16 bits.
        rig.Display.Refused = {32};
        auto engine = rig.Start();
        engine->FormActivate();
        ASSERT_EQ(rig.Display.Modes.size(), 2u);
        EXPECT_EQ(rig.Display.Modes[1].Bits, 16);
        EXPECT_FALSE(engine->State().Terminated);
        EXPECT_EQ(engine->Engines().Surfaces->Format().BitCount, 16) << "frames are composed in the display's format";
        EXPECT_NE(rig.UserFile("Glimmora.log").find("no 32-bit mode here"), std::string::npos);
    }
    {
        TShellRig rig;
        // Both depths refused: the program is marked terminated with exit code 1, and a later
        // AppIdle presents nothing.
        rig.Display.Refused = {16, 32};
        auto engine = rig.Start();
        engine->FormActivate();
        EXPECT_TRUE(engine->State().Terminated);
        EXPECT_EQ(engine->State().ExitCode, 1);
        EXPECT_NE(rig.UserFile("Glimmora.log").find("} Error in init display mode FullScreen=0\r\n"), std::string::npos);
        engine->AppIdle();
        EXPECT_EQ(rig.Display.Memory.Presents, 0);
    }
}

TEST(DisplaySetUp, FullScreenFromTheOptions)
{
    TShellRig rig;
    // The options ask for 16 bits at full screen, so the first mode asked for is already the one
    // wanted.
    rig.Program.Write("options.cfg", "[Options]\nFullScreenMode=1\nBitsPerPixel=16\nVersion=1.38\n");
    auto engine = rig.Start();
    engine->FormActivate();
    ASSERT_EQ(rig.Display.Modes.size(), 1u);
    EXPECT_TRUE(rig.Display.Modes[0].FullScreen);
    EXPECT_EQ(rig.Display.Modes[0].Bits, 16);
    EXPECT_EQ(rig.Window.Placed, 0) << "a full screen has no window place";
}

TEST(Activation, LosingTheFocusPausesSoundUntilItComesBack)
{
    TShellRig rig;
    auto engine = rig.Start();
    engine->FormActivate();
    // Drops the sound calls made during the set-up, so only the focus events' calls remain.
    rig.Audio.Calls.clear();
    rig.Clock.Advance(500);
    engine->HandleWindowEvent(TWindowEvent::FocusLost);
    EXPECT_FALSE(engine->State().Active);
    // DeactivatedAt is stamped with the clock at the moment focus is lost.
    EXPECT_EQ(engine->State().DeactivatedAt, rig.Clock.NowMs());
    rig.Clock.Advance(500);
    engine->HandleWindowEvent(TWindowEvent::FocusGained);
    EXPECT_TRUE(engine->State().Active);
    // Losing the focus pauses the sound; regaining it starts the sound again, in that order.
    EXPECT_EQ(rig.Audio.Calls, (std::vector<std::string>{"Pause", "Start"}));
    const std::string log = rig.UserFile("Glimmora.log");
    // The log stamps of 10500 and 11000 show the rig's clock stood at 10000 ms before the two 500
    // ms advances.
    EXPECT_NE(log.find("} TimeDeActivate 10500\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("} TimeActivate 11000\r\n"), std::string::npos) << log;
}

TEST(Screenshot, SavesTheComposedFrameAsPng)
{
    TShellRig rig;
    auto engine = rig.Start();
    std::string error;
    // Before activation there is no display, so there is no frame to save and the call fails.
    EXPECT_FALSE(SaveFramePng(engine->Engines(), rig.User / "before.png", &error)) << "no frame before the display";
    engine->FormActivate();
    engine->AppIdle();
    ASSERT_TRUE(SaveFramePng(engine->Engines(), rig.User / "frame.png", &error)) << error;
    // The saved file begins with the PNG signature.
    EXPECT_TRUE(rig.User.Read("frame.png").starts_with("\x89PNG\r\n\x1a\n"));
}

}  // namespace
