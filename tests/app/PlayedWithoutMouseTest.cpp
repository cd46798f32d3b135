// The game without a mouse: a keyboard-only run from the first start through the name
// window, the title and the map into a day and back to the title; a pad in the game's own
// process picking and serving pieces of a day, steered as a player steers it, with B and
// Start working the game menu; and the whole first journey (a name typed, the first day
// played to its result, back to the title) with only a pad, only a keyboard or only a
// finger, each as its player would do it.
#include "GameRig.h"
#include "foundation/Text.h"
#include "gameplay/BonusBox.h"
#include "gameplay/Level.h"
#include "gameplay/LevelBots.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelInput.h"
#include "gameplay/LevelSession.h"
#include "interface/QelKeyFocus.h"
#include "interface/QelOnScreenKeyboard.h"
#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "screens/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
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

// ---- The first journey without a mouse -----------------------------------------------

// A point of the piece's picture where a click takes it, as the board's places are found.
std::optional<TPoint> PointOnPiece(TLevelSession& day, int32_t index)
{
    const auto& fishes = day.Level().Belt.Fishes;
    if (index < 0 || index >= static_cast<int32_t>(fishes.size()))
        return std::nullopt;
    const TFish& fish = fishes[static_cast<size_t>(index)];
    for (double share : {0.5, 0.7, 0.3}) {
        const TPoint p{static_cast<int32_t>(fish.X + fish.Width / 2), static_cast<int32_t>(fish.Y + fish.Height * share)};
        if (FindFishAt(day.Level(), day.Game(), p.X, p.Y) == index)
            return p;
    }
    return std::nullopt;
}

// A player's hands without a mouse: what they do where a mouse would click. The journey
// asks them to press buttons by name, to type the first name and to play the day's click
// the greedy bot wants, a frame at a time.
class THand {
public:
    virtual ~THand() = default;
    // The name window is open: the hand types the name and presses OK.
    virtual void TypeName(TGameRig& rig, const std::string& name) = 0;
    // Presses a visible button; false when the hand cannot reach it.
    virtual bool Press(TGameRig& rig, const std::string& widget) = 0;
    // One frame of the day towards the wanted click; true once it pressed.
    virtual bool Play(TGameRig& rig, TPoint at, TMouseButton button) = 0;
    // The game menu over the day.
    virtual void OpenMenu(TGameRig& rig) = 0;

protected:
    static TPoint Cursor(TGameRig& rig) { return {rig.Engine->Shared().Shell.MouseX, rig.Engine->Shared().Shell.MouseY}; }
    static TPoint CentreOf(TGameRig& rig, const std::string& widget) { return Centre(rig, widget); }
    // The key of the name window's on-screen keyboard that types the letter (or does the
    // action); empty when there is none.
    static std::string KeyFor(TGameRig& rig, char16_t letter, TKeyCapAction action = TKeyCapAction::kaType)
    {
        const TQelForm* top = rig.Engine->Engines().Interface->TopModal();
        if (!top)
            return {};
        for (const TQelInterfaceObject* o : KeyTargets(*top))
            if (const auto* key = dynamic_cast<const TQelKeyCap*>(o))
                if (key->Action == action && (action != TKeyCapAction::kaType || key->Letter == std::u16string(1, letter)))
                    return key->Name();
        return {};
    }
    // The on-screen keyboard's keys for the name, then its OK.
    bool TypeOnScreen(TGameRig& rig, const std::string& name)
    {
        EXPECT_TRUE(rig.RunUntil([&] { return !KeyFor(rig, u'k').empty(); }, 10))
            << "the on-screen keyboard shows for a player without keys";
        for (char16_t c : Utf8ToUtf16(name)) {
            const std::string key = KeyFor(rig, LowerLetter(c));
            if (key.empty() || !Press(rig, key))
                return false;
        }
        const std::string ok = KeyFor(rig, 0, TKeyCapAction::kaOk);
        return !ok.empty() && Press(rig, ok);
    }
};

class TPadHand final : public THand {
public:
    void TypeName(TGameRig& rig, const std::string& name) override
    {
        // The player's first touch of the pad: the stick nudged and let go.
        Stick(rig, {0, 0});
        EXPECT_TRUE(TypeOnScreen(rig, name));
    }
    bool Press(TGameRig& rig, const std::string& widget) override
    {
        for (int i = 0; i < 600; ++i)
            if (SteerTo(rig, CentreOf(rig, widget), 1)) {
                Button(rig, TPadButton::A);
                rig.Frames(2);
                return true;
            }
        return false;
    }
    bool Play(TGameRig& rig, TPoint at, TMouseButton button) override
    {
        constexpr int32_t kOnThePiece = 4;  // pixels: a piece is tens of pixels wide
        if (!SteerTo(rig, at, kOnThePiece))
            return false;
        Button(rig, button == TMouseButton::Right ? TPadButton::B : TPadButton::A);
        rig.Frame();
        return true;
    }
    void OpenMenu(TGameRig& rig) override
    {
        Button(rig, TPadButton::Start);
        rig.Frames(2);
    }

private:
    void Pad(TGameRig& rig, TInputKind kind, TPadButton button, TPoint stick = {})
    {
        TInputEvent e;
        e.Kind = kind;
        e.Pad = button;
        e.X = stick.X;
        e.Y = stick.Y;
        rig.Engine->HandleInput(e);
    }
    void Stick(TGameRig& rig, TPoint at)
    {
        Pad(rig, TInputKind::PadStick, TPadButton::A, at);
        held_ = at;
    }
    void Button(TGameRig& rig, TPadButton button)
    {
        Pad(rig, TInputKind::PadDown, button);
        Pad(rig, TInputKind::PadUp, button);
    }
    // One frame of steering; true once the cursor is within reach (the stick let go).
    bool SteerTo(TGameRig& rig, TPoint target, int32_t reach)
    {
        const TPoint at = Cursor(rig);
        const bool there = std::abs(at.X - target.X) <= reach && std::abs(at.Y - target.Y) <= reach;
        const TPoint want = there ? TPoint{0, 0} : Steer(at, target);
        if (!(want == held_))
            Stick(rig, want);
        if (!there)
            rig.Frame();
        return there;
    }
    TPoint held_{0, 0};
};

class TKeyboardHand final : public THand {
public:
    void TypeName(TGameRig& rig, const std::string& name) override
    {
        for (char16_t c : Utf8ToUtf16(name)) {
            TInputEvent e;
            e.Kind = TInputKind::KeyPress;
            e.Char = c;
            rig.Engine->HandleInput(e);
        }
        EXPECT_TRUE(KeyFor(rig, u'k').empty()) << "a player with keys types on them";
        const TQelForm* top = rig.Engine->Engines().Interface->TopModal();
        EXPECT_TRUE(top && Press(rig, top->Name() + "_BOk"));
    }
    // Tab until the mark is on the button (the shop's catalogue has many), then Enter.
    bool Press(TGameRig& rig, const std::string& widget) override
    {
        for (int i = 0; i < 120; ++i) {
            const TQelForm* top = rig.Engine->Engines().Interface->TopModal();
            const TQelInterfaceObject* marked = top ? rig.Engine->Engines().Interface->KeyFocus.Current(*top) : nullptr;
            if (marked && marked->Name() == widget) {
                rig.Key(KeyCode::Enter);
                rig.Frames(2);
                return true;
            }
            rig.Key(KeyCode::Tab);
        }
        return false;
    }
    // An arrow a frame towards the wanted place, along the axis it is further off on
    // first; Space or Backspace once there.
    bool Play(TGameRig& rig, TPoint at, TMouseButton button) override
    {
        constexpr int32_t kOnThePiece = 4;
        const TPoint from = Cursor(rig);
        const bool there = std::abs(from.X - at.X) <= kOnThePiece && std::abs(from.Y - at.Y) <= kOnThePiece;
        if (button == TMouseButton::Right || (there && rig.Engine->PadMode())) {
            rig.Key(button == TMouseButton::Right ? KeyCode::Backspace : KeyCode::Space);
            rig.Frame();
            return true;
        }
        const int32_t dx = at.X - from.X, dy = at.Y - from.Y;
        const bool across = std::abs(dx) >= std::abs(dy) || std::abs(dy) <= kOnThePiece;
        const int32_t key = across ? (dx < 0 ? KeyCode::Left : KeyCode::Right) : (dy < 0 ? KeyCode::Up : KeyCode::Down);
        rig.Key(key);
        if (Cursor(rig) == from && !there) {
            // Nothing that way on that axis: the other one.
            rig.Key(across ? (dy < 0 ? KeyCode::Up : KeyCode::Down) : (dx < 0 ? KeyCode::Left : KeyCode::Right));
        }
        rig.Frame();
        return false;
    }
    void OpenMenu(TGameRig& rig) override
    {
        rig.Key(KeyCode::Esc);
        rig.Frames(2);
    }
};

class TTouchHand final : public THand {
public:
    void TypeName(TGameRig& rig, const std::string& name) override
    {
        // The player touches the name field first, as on any touch screen.
        Tap(rig, CentreOf(rig, "WYourName_EYourName"));
        EXPECT_TRUE(TypeOnScreen(rig, name));
    }
    bool Press(TGameRig& rig, const std::string& widget) override
    {
        if (!rig.Visible(widget))
            return false;
        Tap(rig, CentreOf(rig, widget));
        rig.Frames(2);
        return true;
    }
    bool Play(TGameRig& rig, TPoint at, TMouseButton button) override
    {
        // A long press is the right button.
        Touch(rig, TInputKind::TouchDown, at);
        rig.Frames(button == TMouseButton::Right ? 32 : 1);
        Touch(rig, TInputKind::TouchUp, at);
        rig.Frame();
        return true;
    }
    void OpenMenu(TGameRig& rig) override { Press(rig, "WGame_BMenu"); }

    static void Touch(TGameRig& rig, TInputKind kind, TPoint at)
    {
        TInputEvent e;
        e.Kind = kind;
        e.X = at.X;
        e.Y = at.Y;
        e.Finger = 7;
        rig.Engine->HandleInput(e);
    }

private:
    void Tap(TGameRig& rig, TPoint at)
    {
        Touch(rig, TInputKind::TouchDown, at);
        rig.Frame();
        Touch(rig, TInputKind::TouchUp, at);
        rig.Frame();
    }
};

struct TJourneyCase {
    std::string Title;
    std::function<std::unique_ptr<THand>()> Hand;
};

class FirstJourneyTest : public ::testing::TestWithParam<TJourneyCase> { };

TEST_P(FirstJourneyTest, FromTheNameThroughTheFirstDayBackToTheTitle)
{
    std::unique_ptr<THand> hand = GetParam().Hand();
    TGameRig rig;
    // Presses the button once it shows.
    auto pressWhenShown = [&](const std::string& widget) -> ::testing::AssertionResult {
        if (!rig.RunUntil([&] { return rig.Visible(widget); }, 3000))
            return ::testing::AssertionFailure() << widget << " never showed over " << rig.TopWindow();
        if (!hand->Press(rig, widget))
            return ::testing::AssertionFailure() << widget << " could not be pressed";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WYourName"; }, kLoadFrames)) << rig.TopWindow();
    hand->TypeName(rig, "Kay");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WTitle"; }, 60)) << rig.TopWindow();
    EXPECT_EQ(rig.Engine->Shared().Player.Name, "Kay");

    ASSERT_TRUE(pressWhenShown("WTitle_BPlay"));
    ASSERT_TRUE(pressWhenShown("WMap_BSkip"));
    ASSERT_TRUE(pressWhenShown("WMap_BPlay"));
    ASSERT_TRUE(pressWhenShown("WGame_BSkip"));
    ASSERT_TRUE(pressWhenShown("WInstructions_TFPlay_BPlay"));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WGame"; }, 600)) << rig.TopWindow();

    // A visible button of the window on top (a story's buttons are named after its screen).
    auto onTop = [&](const std::string& widget) {
        const auto* o = dynamic_cast<const TQelInterfaceObject*>(rig.Engine->Engines().Interface->GetObjectByName(widget));
        while (o && o->ParentInterfaceObject())
            o = o->ParentInterfaceObject();
        return o && o == rig.Engine->Engines().Interface->TopModal() && rig.Visible(widget);
    };

    // The day, to its result: the greedy bot says what to press, the hand presses it. The
    // first day's tutorial pauses it: it asks for its first piece, then for Next.
    auto ended = [&] { return rig.TopWindow() == "WLevelComplete" || rig.TopWindow() == "WGameOver"; };
    int presses = 0;
    for (int frame = 0; frame < 12000 && !ended(); ++frame) {
        TStandardLevelScreen* level = &rig.Engine->Engines().Screens->Level;
        TLevelSession* day = level ? level->Session() : nullptr;
        ASSERT_NE(day, nullptr);
        TWantedClick wanted;
        MakeLevelBot("greedy", 1)->Act(*day, wanted, day->Now());
        if (!wanted.At && rig.Mode() == TScreenMode::smDialog) {
            if (onTop("WGame_BNext")) {
                ASSERT_TRUE(hand->Press(rig, "WGame_BNext"));
                continue;
            }
            if (std::optional<TPoint> first = PointOnPiece(*day, 0)) {
                presses += hand->Play(rig, *first, TMouseButton::Left);
                continue;
            }
        }
        if (!wanted.At) {
            rig.Frame();
            continue;
        }
        presses += hand->Play(rig, *wanted.At,
                              wanted.Button == TLevelMouseButton::Right ? TMouseButton::Right : TMouseButton::Left);
    }
    ASSERT_TRUE(ended()) << rig.TopWindow() << " after " << presses << " presses";
    EXPECT_GE(rig.Engine->Engines().Screens->Level.Session()->Level().Play.Score.OutfitsServed, 1) << presses << " presses";
    const std::string result = rig.TopWindow();
    ASSERT_TRUE(pressWhenShown(result + "_BOk"));

    // Then out of the game to the title, from wherever the result led: the stories
    // skipped, the shop and the next day's window passed, and that day left by its menu.
    const char* const kWayOut[] = {"WMap_BSkip",         "WShop_BNext",         "WGame_BSkip",
                                   "WGame_BNext",        "WUnlockItem_BOK",     "WShop_BPlay",
                                   "WBeforeLevel_BPlay", "WGameMenu_BAbortLevel", "WAbortLevel_BOk",
                                   "WExitToMainMenu_BOk", "WMap_BQuit",          "WHintBeforeLevel_BOk"};
    for (int step = 0; step < 30 && rig.Mode() != TScreenMode::smTitle; ++step) {
        rig.Frames(60);
        const auto button = std::find_if(std::begin(kWayOut), std::end(kWayOut), onTop);
        if (button != std::end(kWayOut))
            ASSERT_TRUE(hand->Press(rig, *button)) << *button;
        else if (rig.TopWindow() == "WGame")
            hand->OpenMenu(rig);
    }
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Mode() == TScreenMode::smTitle; }, 600)) << rig.TopWindow();
    EXPECT_TRUE(rig.Trace.Has("save players.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    WithoutMouse, FirstJourneyTest,
    ::testing::Values(TJourneyCase{"Pad", [] { return std::make_unique<TPadHand>(); }},
                      TJourneyCase{"Keyboard", [] { return std::make_unique<TKeyboardHand>(); }},
                      TJourneyCase{"Touch", [] { return std::make_unique<TTouchHand>(); }}),
    [](const auto& row) { return row.param.Title; });

TEST(WithoutMouse, AFingerDraggedAcrossTheBonusBoxSwapsTwoCells)
{
    TGameRig rig(std::pair{0, 3});  // the first shop's bonus day
    TTouchHand finger;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Visible("WBeforeLevel_BPlay"); }, kLoadFrames)) << rig.TopWindow();
    rig.Frames(30);  // the window fades in before it takes a press
    ASSERT_TRUE(finger.Press(rig, "WBeforeLevel_BPlay"));
    // The hint before a bonus day, when the player has not seen it yet.
    if (rig.RunUntil([&] { return rig.Visible("WHintBeforeBonusLevel_BPlay"); }, 120)) {
        ASSERT_TRUE(finger.Press(rig, "WHintBeforeBonusLevel_BPlay"));
    }
    TLevelSession* day = nullptr;
    TCellPos a, b;
    // The box settles (its pieces fall in) before a swap is taken.
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            TStandardLevelScreen* level = &rig.Engine->Engines().Screens->Level;
            day = level ? level->Session() : nullptr;
            if (!day || rig.TopWindow() != "WGame" || !LevelAcceptsInput(day->Level()))
                return false;
            for (const TBoxCell& cell : day->Box().Cells)
                if (cell.Falling || cell.RemoveAt >= 0)
                    return false;
            return BestMove(day->Box(), a, b);
        },
        3000))
        << rig.TopWindow();
    auto centre = [&](TCellPos cell) {
        const TPoint p = BoxCellPos(day->Level(), cell);
        return TPoint{p.X + day->Level().Box.CellWidth / 2, p.Y + day->Level().Box.CellHeght / 2};
    };
    // Down on one cell, across in three steps onto its neighbour, lifted there.
    const TPoint from = centre(a), to = centre(b);
    TTouchHand::Touch(rig, TInputKind::TouchDown, from);
    rig.Frame();
    for (int step = 1; step <= 3; ++step) {
        TTouchHand::Touch(rig, TInputKind::TouchMove,
                          {from.X + (to.X - from.X) * step / 3, from.Y + (to.Y - from.Y) * step / 3});
        rig.Frame();
    }
    TTouchHand::Touch(rig, TInputKind::TouchUp, to);
    ASSERT_TRUE(rig.RunUntil([&] { return day->Box().Collected > 0; }, 300))
        << "the drag from " << a.Col << "," << a.Row << " to " << b.Col << "," << b.Row << " made no line";
}

}  // namespace
