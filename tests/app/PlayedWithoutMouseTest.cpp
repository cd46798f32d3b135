// The game without a mouse: a keyboard-only run from the first start through the name
// window, the title and the map into a day and back to the title; and a pad in the game's
// own process picking and serving pieces of a day, steered as a player steers it, with B
// and Start working the game menu.
#include "GameRig.h"
#include "gameplay/LevelBots.h"
#include "gameplay/LevelSession.h"
#include "platform/InputEvent.h"
#include "screens/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kLoadFrames = 600;

// Runs the program on the fixed step with the script; gives its trace.
std::string RunScript(const fs::path& folder, const std::string& script, int frames)
{
    const fs::path file = folder / "script.txt";
    std::ofstream(file) << script;
    const fs::path trace = folder / "trace.txt";
    const std::string command = std::string("'") + GLIMMORA_PROGRAM +
        "' --headless --uncapped --fixed-step 16 --seed 4 --frames " + std::to_string(frames) + " --user-dir '" +
        (folder / "user").string() + "' --trace '" + trace.string() + "' --input '" + file.string() + "' > '" +
        (folder / "out.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream out(folder / "out.txt");
    std::stringstream said;
    said << out.rdbuf();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command << "\n" << said.str();
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines appear in the trace in this order.
void ExpectInOrder(const std::string& trace, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = trace.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " in\n" << trace;
        at = found + line.size();
    }
}

// The stick deflection that brings the pad cursor from one point to another: full
// deflection while far, then less and less so it settles without overshooting.
TPoint Steer(TPoint from, TPoint to)
{
    constexpr int32_t kNear = 40;    // pixels: closer than this the stick eases off
    constexpr int32_t kArrived = 1;  // pixels
    auto axis = [&](int32_t d) {
        const int32_t distance = std::abs(d);
        if (distance <= kArrived)
            return 0;
        // Just past the stick's dead zone (20), two more for each pixel still to go.
        const int32_t deflection = distance > kNear ? kPadStickFull : std::min(kPadStickFull, 21 + 2 * distance);
        return d < 0 ? -deflection : deflection;
    };
    return {axis(to.X - from.X), axis(to.Y - from.Y)};
}

// The centre of a widget of a shown window.
TPoint Centre(TGameRig& rig, const std::string& name)
{
    const auto* o = dynamic_cast<const TQelInterfaceObject*>(rig.Engine->Engines().Interface->GetObjectByName(name));
    EXPECT_NE(o, nullptr) << name;
    return o ? TPoint{o->AbsLeft + o->Width() / 2, o->AbsTop + o->Height() / 2} : TPoint{};
}

TEST(WithoutMouse, TheKeyboardAloneGoesFromTheNameWindowIntoADayAndBackToTheTitle)
{
    TTempFolder folder;
    // The name window's edit has the keys; Tab marks its OK. On the title the first Tab
    // marks the first button and the second Play. Esc skips the stories (on the map and in
    // the shop); Enter is the hot key of the map and of the first day's instructions. In
    // the day Esc opens the game menu, where Shift+Tab from no mark reaches the last button
    // and then the one before it (leave the day); the question's Enter is its OK.
    const std::string script = "+1 wait WYourName_EYourName\n+1 char K\n+1 char e\n+1 char y\n"
                               "+2 key Tab\n+1 key Space\n"
                               "+2 wait WTitle_BPlay\n+2 key Tab\n+1 key Tab\n+1 key Enter\n"
                               "+2 wait WMap_BSkip\n+2 key Esc\n"
                               "+2 wait WMap_BPlay\n+2 key Enter\n"
                               "+2 wait WGame_BSkip\n+2 key Esc\n"
                               "+2 wait WInstructions_TFPlay_BPlay\n+2 key Enter\n"
                               "+100 key Esc\n+2 wait WGameMenu_BAbortLevel\n"
                               "+2 key shift+Tab\n+1 key shift+Tab\n+1 key Enter\n"
                               "+2 wait WAbortLevel_BOk\n+2 key Enter\n";
    const std::string trace = RunScript(folder.Path(), script, 4000);
    ExpectInOrder(trace, {"show WYourName", "hide WYourName", "mode smMap", "level Level_1_1.xml",
                          "mode smLevel", "show WGameMenu", "exec WGameMenu_BAbortLevel_MouseUp",
                          "exec WAbortLevel_BOk_MouseUp", "mode smTitle", "end smTitle Key"});
}

// Records where a bot would click, so the pad can be steered there instead.
class TWantedClick final : public ILevelMouse {
public:
    void Move(int32_t, int32_t) override { }
    void Press(TLevelMouseButton button, int32_t x, int32_t y) override
    {
        Button = button;
        At = TPoint{x, y};
    }
    std::optional<TPoint> At;
    TLevelMouseButton Button = TLevelMouseButton::Left;
};

class TPadRig : public TGameRig {
public:
    TPadRig()
        : TGameRig(std::pair{0, 0})
    {
    }

    void Pad(TInputKind kind, TPadButton button = TPadButton::A, TPoint stick = {})
    {
        TInputEvent e;
        e.Kind = kind;
        e.Pad = button;
        e.X = stick.X;
        e.Y = stick.Y;
        Engine->HandleInput(e);
    }
    void Press(TPadButton button)
    {
        Pad(TInputKind::PadDown, button);
        Pad(TInputKind::PadUp, button);
    }
    TPoint Cursor() const { return {Engine->Shared().Shell.MouseX, Engine->Shared().Shell.MouseY}; }
    // One frame of steering toward the point; true once the cursor is within reach of it.
    bool SteerTo(TPoint target, int32_t reach)
    {
        const bool there = std::abs(Cursor().X - target.X) <= reach && std::abs(Cursor().Y - target.Y) <= reach;
        const TPoint want = there ? TPoint{0, 0} : Steer(Cursor(), target);
        if (!(want == held_)) {
            Pad(TInputKind::PadStick, TPadButton::A, want);
            held_ = want;
        }
        if (!there)
            Frame();
        return there;
    }
    bool GlideTo(const std::string& widget)
    {
        for (int i = 0; i < 600; ++i)
            if (SteerTo(Centre(*this, widget), 1))
                return true;
        return false;
    }
    TLevelSession* Day() { return Engine->Engines().Screens ? Engine->Engines().Screens->Level.Session() : nullptr; }

private:
    TPoint held_{0, 0};
};

TEST(WithoutMouse, APadPicksAndServesPiecesOfADayAndWorksItsMenu)
{
    TPadRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WBeforeLevel"; }, kLoadFrames)) << rig.TopWindow();
    ASSERT_TRUE(rig.GlideTo("WBeforeLevel_BPlay"));
    EXPECT_TRUE(rig.Engine->PadMode()) << "the pad is what points: its cursor is drawn";
    rig.Press(TPadButton::A);
    rig.Frames(2);
    ASSERT_EQ(rig.TopWindow(), "WGame");

    // A piece (or a customer for the piece in hand) a greedy player would click now; the
    // pad follows it as it rides the belt and presses when it is on it.
    constexpr int32_t kOnThePiece = 4;  // pixels: a piece is tens of pixels wide
    int presses = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        TLevelSession* day = rig.Day();
        ASSERT_NE(day, nullptr);
        if (day->Level().Play.Score.OutfitsServed >= 2)
            break;
        TWantedClick wanted;
        MakeLevelBot("greedy", 1)->Act(*day, wanted, day->Now());
        if (!wanted.At) {
            rig.Frame();
            continue;
        }
        if (rig.SteerTo(*wanted.At, kOnThePiece)) {
            rig.Press(wanted.Button == TLevelMouseButton::Right ? TPadButton::B : TPadButton::A);
            ++presses;
            rig.Frame();
        }
    }
    TLevelSession* day = rig.Day();
    ASSERT_NE(day, nullptr);
    EXPECT_GE(day->Level().Play.Score.OutfitsServed, 2) << presses << " presses";
    EXPECT_GT(day->Level().Play.Score.LevelScore, 0);
    EXPECT_EQ(rig.TopWindow(), "WGame") << "B over the day never opened or closed a window";

    rig.Press(TPadButton::Start);
    rig.Frames(2);
    ASSERT_EQ(rig.TopWindow(), "WGameMenu");
    rig.Press(TPadButton::B);
    rig.Frames(2);
    EXPECT_EQ(rig.TopWindow(), "WGame") << "B backs out of the menu into the day";
    EXPECT_EQ(day->Phase(), TLevelPhase::Running);
    EXPECT_FALSE(day->Paused());
}

}  // namespace
