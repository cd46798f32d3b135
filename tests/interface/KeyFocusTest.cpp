// The keyboard through a window: which widgets the focus reaches and in what order, where
// the arrows lead, what Enter, Space and Esc press (hot keys first), the keys a text widget
// keeps, the mark, and the mouse and a new window putting the focus away.
#include "InterfaceTestKit.h"
#include "interface/QelLabel.h"
#include "interface/QelSlider.h"

namespace {

// A visible 100 by 40 widget at left, top inside parent. The extra properties come after the
// defaults, so a repeated Visible in more replaces the True here; F_BHidden below is left out of
// the targets for this reason.
TProps Placed(const std::string& name, const std::string& parent, int left, int top, TProps more = {})
{
    TProps props{{"Name", name},
                 {"ParentName", parent},
                 {"Left", std::to_string(left)},
                 {"Top", std::to_string(top)},
                 {"Width", "100"},
                 {"Height", "40"},
                 {"Visible", "True"}};
    props.insert(props.end(), more.begin(), more.end());
    return props;
}

// A button that tells the method table its name when pressed.
std::string Button(const std::string& name, const std::string& parent, int left, int top, TProps more = {})
{
    // The OnMouseUp script passes the button's own name to ExecMethod, so the fixture's
    // Methods.OnCall records which button was pressed. A label without such a script is not a
    // focus target, as F_LText shows.
    TProps props = Placed(name, parent, left, top, std::move(more));
    props.emplace_back("OnMouseUp", "ExecMethod Method=\"" + name + "\";");
    return Obj("TQelLabel", props);
}

std::string Form(const std::string& name)
{
    // An 800 by 600 top-level window.
    return Obj("TQelForm", {{"Name", name}, {"ParentName", "none"}, {"Width", "800"}, {"Height", "600"}});
}

class KeyFocusTest : public InterfaceTest {
protected:
    KeyFocusTest()
    {
        // Every method the scripts call is appended to Pressed, in call order.
        Methods.OnCall = [this](const std::string& name) { Pressed.push_back(name); };
    }
    void Key(uint16_t key, uint32_t shift = 0)
    {
        // The key goes through Engine.KeyDown as a host key would; shift carries the modifier
        // flags.
        TQelKeyEvent event{key, shift};
        Engine.KeyDown(event);
    }
    std::string Current()
    {
        // Gives the name of the marked widget on the topmost modal window, or "-" when no window
        // is shown or nothing is marked.
        const TQelForm* top = Engine.TopModal();
        const TQelInterfaceObject* o = top ? Engine.KeyFocus.Current(*top) : nullptr;
        return o ? o->Name() : "-";
    }
    std::vector<std::string> Pressed;
};

// File order holds except where the rules below change it. Plain labels, disabled widgets and
// hidden widgets are skipped. A button inside the shown tab form stands in that form's place in
// the order, while the hidden tab form's button is missing altogether.
TEST_F(KeyFocusTest, ReachesButtonsBoxesSlidersAndTextInFileOrderWithShownPagesInTheirPlace)
{
    Load(
        Doc({Form("F"), Button("F_BFirst", "F", 0, 0),
             Obj("TQelLabel", Placed("F_LText", "F", 0, 50)),  // no script: not a button
             Button("F_BOff", "F", 0, 100, {{"Enabled", "False"}}),
             Button("F_BHidden", "F", 0, 150, {{"Visible", "False"}}), Obj("TQelCheckBox", Placed("F_CB", "F", 0, 200)),
             Obj("TQelRadioButton", Placed("F_RB", "F", 0, 250)), Obj("TQelSlider", Placed("F_S", "F", 0, 300)),
             Obj("TQelEdit", Placed("F_E2", "F", 200, 0, {{"TabOrder", "1"}})),
             Obj("TQelEdit", Placed("F_E1", "F", 200, 50, {{"TabOrder", "0"}})),
             Obj("TQelTabForm", Placed("F_TFShown", "F", 400, 0, {{"TabGroup", "1"}})),
             Button("F_TFShown_B", "F_TFShown", 0, 0),
             Obj("TQelTabForm", Placed("F_TFOther", "F", 400, 0, {{"TabGroup", "1"}, {"Visible", "False"}})),
             Button("F_TFOther_B", "F_TFOther", 0, 0), Button("F_BLast", "F", 0, 400)}));
    Engine.ShowModal("F");
    std::vector<std::string> names;
    for (const TQelInterfaceObject* o : KeyTargets(Get<TQelForm>("F")))
        names.push_back(o->Name());
    // The two edits swap places: among themselves they follow TabOrder.
    EXPECT_EQ(names,
              (std::vector<std::string>{"F_BFirst", "F_CB", "F_RB", "F_S", "F_E1", "F_E2", "F_TFShown_B", "F_BLast"}));
}

// The target is the nearest centre ahead in the given direction, scored as distance ahead plus
// five times the distance aside. The centres are A(50,20), B(250,20), C(450,20), D(50,120) and
// E(550,120). Going down from B, D scores 100 + 5*200 = 1100 and E scores 100 + 5*300 = 1600, so D
// wins. Going left from E, D scores 500 + 0 = 500 and C scores 100 + 5*100 = 600.
TEST(KeyFocusArrows, TheNearestCentreAheadWithSidewaysDistanceWeighingFiveTimes)
{
    // Three buttons on a row and two below, the lower right one set further right:
    //   A(0,0)  B(200,0)  C(400,0)
    //   D(0,100)              E(500,100)
    TQelLabel a, b, c, d, e;
    // The labels are made directly, without a file or a parent; SetAbsPosition gives them their
    // screen places.
    const std::pair<TQelLabel*, TPoint> places[] = {
        {&a, {0, 0}}, {&b, {200, 0}}, {&c, {400, 0}}, {&d, {0, 100}}, {&e, {500, 100}}};
    std::vector<TQelInterfaceObject*> targets;
    const char* names[] = {"A", "B", "C", "D", "E"};
    int n = 0;
    for (auto [label, at] : places) {
        label->SetName(names[n++]);
        label->SetWidth(100);
        label->SetHeight(40);
        label->SetAbsPosition(at.X, at.Y);
        targets.push_back(label);
    }
    const struct {
        TQelLabel* From;
        int Dx, Dy;
        const char* To;
    } cases[] = {
        {&a, 1, 0, "B"},
        {&b, 1, 0, "C"},
        {&c, 1, 0, "E"},  // E is ahead of C, 100 aside
        {&c, -1, 0, "B"},
        {&a, -1, 0, "-"},  // nothing further left
        {&a, 0, 1, "D"},
        {&b, 0, 1, "D"},  // 200 aside beats 300 aside
        {&c, 0, 1, "E"},
        {&d, 0, -1, "A"},
        {&e, 0, -1, "C"},
        // Along a row the row's own widget wins over a nearer one of the row above.
        {&d, 1, 0, "E"},
        {&e, -1, 0, "D"},
        {&a, 0, -1, "-"},
    };
    for (const auto& k : cases) {
        const TQelInterfaceObject* to = TargetInDirection(targets, *k.From, k.Dx, k.Dy);
        EXPECT_EQ(to ? to->Name() : "-", k.To) << k.From->Name() << " " << k.Dx << "," << k.Dy;
    }
}

// The first Tab marks the first target instead of moving past it. Tab wraps from the last button
// to the first, and Shift+Tab from the first to the last. Once a button is marked, Enter and Space
// both press the marked button instead of the hot key. Ctrl+Tab leaves the mark where it is.
TEST_F(KeyFocusTest, TabGoesRoundBothWaysAndEnterOrSpacePressesTheMarkedButtonOnly)
{
    Load(Doc({Form("F"), Button("F_BOk", "F", 0, 0, {{"OnMouseUpHotKey", "13;"}}), Button("F_BMore", "F", 200, 0),
              Button("F_BCancel", "F", 400, 0, {{"OnMouseUpHotKey", "27;"}})}));
    Engine.ShowModal("F");
    Key(QelKey::kEnter);  // no mark yet: the window's hot key
    EXPECT_EQ(Pressed, (std::vector<std::string>{"F_BOk"}));
    EXPECT_EQ(Current(), "-");

    const struct {
        uint16_t Key;
        uint32_t Shift;
        const char* Marked;
    } moves[] = {
        {QelKey::kTab, 0, "F_BOk"},
        {QelKey::kTab, 0, "F_BMore"},
        {QelKey::kTab, 0, "F_BCancel"},
        {QelKey::kTab, 0, "F_BOk"},
        {QelKey::kTab, QelShift::kShift, "F_BCancel"},
        {QelKey::kLeft, 0, "F_BMore"},
        {QelKey::kUp, 0, "F_BMore"},  // nothing above: it stays
    };
    for (const auto& m : moves) {
        Key(m.Key, m.Shift);
        EXPECT_EQ(Current(), m.Marked) << m.Key;
    }
    Pressed.clear();
    Key(QelKey::kEnter);
    Key(QelKey::kSpace);
    EXPECT_EQ(Pressed, (std::vector<std::string>{"F_BMore", "F_BMore"})) << "the hot key of Enter stays quiet";
    Key(QelKey::kTab, QelShift::kCtrl);
    EXPECT_EQ(Current(), "F_BMore") << "chords are the game's, not the focus's";
}

// Space and Enter both toggle the box. Checking F_RB2 unchecks F_RB1. Without a Step, Right moves
// the slider by a tenth of its range: 50 + 100 / 10 = 60. Once Step is set to 3 at run time, Left
// gives 60 - 3 = 57. Up crosses the slider's axis, so the focus moves on.
TEST_F(KeyFocusTest, BoxesToggleRadioButtonsCheckAndSlidersStepAlongTheirAxis)
{
    Load(Doc({Form("F"), Obj("TQelCheckBox", Placed("F_CB", "F", 0, 0)),
              Obj("TQelRadioButton", Placed("F_RB1", "F", 0, 50, {{"Checked", "True"}})),
              Obj("TQelRadioButton", Placed("F_RB2", "F", 0, 100)),
              Obj("TQelSlider", Placed("F_S", "F", 0, 150, {{"Max", "100"}, {"Position", "50"}}))}));
    Engine.ShowModal("F");
    Key(QelKey::kDown);  // the first arrow only shows the mark
    EXPECT_EQ(Current(), "F_CB");
    Key(QelKey::kSpace);
    EXPECT_EQ(Value("F_CB", "Checked"), "True");
    Key(QelKey::kEnter);
    EXPECT_EQ(Value("F_CB", "Checked"), "False");
    Key(QelKey::kDown);
    Key(QelKey::kDown);
    Key(QelKey::kSpace);
    EXPECT_EQ(Value("F_RB2", "Checked"), "True");
    EXPECT_EQ(Value("F_RB1", "Checked"), "False");
    Key(QelKey::kDown);
    ASSERT_EQ(Current(), "F_S");
    Key(QelKey::kRight);  // no Step given: a tenth of the range
    EXPECT_EQ(Get<TQelSlider>("F_S").Position(), 60);
    Engine.SetObjectProperty("F_S", "Step", "3");
    Key(QelKey::kLeft);
    EXPECT_EQ(Get<TQelSlider>("F_S").Position(), 57);
    Key(QelKey::kUp);  // across the slider's axis the focus moves on
    EXPECT_EQ(Current(), "F_RB2");
}

// One Esc row: the elements added to window F, and the methods that one Esc is expected to call.
struct TEscCase {
    std::string Title;
    std::vector<std::string> Objects;
    std::vector<std::string> Pressed;
};

class EscTest : public KeyFocusTest, public ::testing::WithParamInterface<TEscCase> { };

TEST_P(EscTest, IsTheWindowsCancel)
{
    // The text is built by hand, with CRLF line ends and a root without a Version attribute.
    std::string text = "<QelInterface>\r\n" + Form("F");
    for (const std::string& o : GetParam().Objects)
        text += o;
    Load(text + "</QelInterface>\r\n");
    Engine.ShowModal("F");
    Key(QelKey::kEscape);
    EXPECT_EQ(Pressed, GetParam().Pressed);
}

// The rows fix the order Esc looks in. First comes a button whose hot key answers Esc, even over
// one named BCancel. Next is a visible, enabled BCancel. Next is the only button of the window,
// with a check box not counting. Last is BSkip when the cancel is hidden. Two buttons with no
// cancel press nothing.
INSTANTIATE_TEST_SUITE_P(
    KeyFocus, EscTest,
    ::testing::Values(
        TEscCase{"TheHotKeyOfEscFirst",
                 {Button("F_BCancel", "F", 0, 0), Button("F_BStay", "F", 200, 0, {{"OnMouseUpHotKey", "27;"}})},
                 {"F_BStay"}},
        TEscCase{"ThenTheCancelButton", {Button("F_BOk", "F", 0, 0), Button("F_BCancel", "F", 200, 0)}, {"F_BCancel"}},
        TEscCase{
            "ThenAMessagesOnlyButton",
            {Button("F_BOk", "F", 0, 0, {{"OnMouseUpHotKey", "13;"}}), Obj("TQelCheckBox", Placed("F_CB", "F", 0, 50))},
            {"F_BOk"}},
        TEscCase{"ThenTheStorysSkip",
                 {Button("F_BMenu", "F", 0, 0), Button("F_BSkip", "F", 200, 0), Button("F_BCancel", "F", 400, 0,
                                                                                        {{"Visible", "False"}})},
                 {"F_BSkip"}},
        TEscCase{"AChoiceWithoutCancelStaysOpen", {Button("F_BPlay", "F", 0, 0), Button("F_BQuit", "F", 200, 0)}, {}},
        TEscCase{"ADisabledCancelLeavesTheOnlyButton",
                 {Button("F_BOk", "F", 0, 0), Button("F_BCancel", "F", 200, 0, {{"Enabled", "False"}})},
                 {"F_BOk"}}),
    [](const auto& row) { return row.param.Title; });

// Marking the edit sets its Focused property. Left moves the caret, not the mark. A Space key-down
// types nothing and presses nothing, so Text stays "ab". Once the mark moves to a button, typed
// characters no longer reach the edit.
TEST_F(KeyFocusTest, ATextWidgetKeepsItsCaretKeysAndTakesTheTypingWhenMarked)
{
    Load(Doc({Form("F"),
              Obj("TQelEdit",
                  Placed("F_E", "F", 0, 0,
                         {{"TabOrder", "0"}, {"FontName", "QelUnicode"}, {"MaxLength", "16"}, {"MaxWidth", "90"}})),
              Button("F_BOk", "F", 0, 100, {{"OnMouseUpHotKey", "13;"}})}));
    Engine.ShowModal("F");
    Key(QelKey::kTab);
    ASSERT_EQ(Current(), "F_E");
    EXPECT_EQ(Value("F_E", "Focused"), "True");
    for (char16_t c : std::u16string(u"ab")) {
        char16_t ch = c;
        Engine.KeyPress(ch);
    }
    Key(QelKey::kLeft);  // the caret's, not the focus's
    EXPECT_EQ(Current(), "F_E");
    Key(QelKey::kSpace);
    EXPECT_TRUE(Pressed.empty());
    Key(QelKey::kEnter);  // on a text widget Enter is still the window's hot key
    EXPECT_EQ(Pressed, (std::vector<std::string>{"F_BOk"}));
    EXPECT_EQ(Value("F_E", "Text"), "ab");
    Key(QelKey::kTab);
    EXPECT_EQ(Current(), "F_BOk");
    char16_t c = u'c';
    Engine.KeyPress(c);
    EXPECT_EQ(Value("F_E", "Text"), "ab") << "with a button marked nothing types into the edit";
}

TEST_F(KeyFocusTest, TheMarkIsDrawnInsideTheWidgetAndGoesWithTheMouseOrANewWindow)
{
    // Two windows, so the test can watch the mark go away while G is on top and come back when G
    // is hidden.
    Load(Doc({Form("F"), Button("F_B", "F", 100, 200), Form("G"), Button("G_B", "G", 0, 0)}));
    Engine.ShowModal("F");
    Key(QelKey::kTab);
    // Calls are cleared so that only this Draw's calls are looked at.
    Host.Calls.clear();
    Engine.Draw();
    const std::vector<std::string> strips = Host.CallsStarting("Rect ");
    ASSERT_FALSE(strips.empty());
    for (const std::string& s : strips) {
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_EQ(std::sscanf(s.c_str(), "Rect %d %d %d %d", &l, &t, &r, &b), 4) << s;
        // Each Rect call must lie within the button's 100..200 by 200..240 box and have a positive
        // width and height.
        EXPECT_TRUE(l >= 100 && t >= 200 && r <= 200 && b <= 240 && l < r && t < b) << s;
    }

    Engine.ShowModal("G");
    EXPECT_EQ(Current(), "-") << "a window on top starts without a mark";
    Engine.HideModal("G");
    EXPECT_EQ(Current(), "F_B") << "and the one below finds its mark again";
    // A click at (700,500), outside the button, drops the mark; the next Draw then draws no Rect
    // at all.
    Click(700, 500);
    EXPECT_EQ(Current(), "-");
    Host.Calls.clear();
    Engine.Draw();
    EXPECT_TRUE(Host.CallsStarting("Rect ").empty());
}

}  // namespace
