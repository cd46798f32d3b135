// The on-screen keyboard of a name window: what its keys type into the edit (capitals at
// the start of each word, shift for one letter, the languages' own letters, backspace,
// the edit's limits), its OK running the window's own, and the keyboard's mark stepping
// over its keys without making them a way out of the window.
#include "InterfaceTestKit.h"
#include "interface/QelEdit.h"
#include "interface/QelOnScreenKeyboard.h"

namespace {

// One key: Name is the suffix after "W_Keys_", Action its kind, and Letter the text a kaType key
// types.
struct TKeySpec {
    const char* Name;
    const char* Action;
    const char* Letter;
};

// One row of keys 40 pixels apart on a board at (100, 300) under the window.
constexpr TKeySpec kKeys[] = {
    {"k", "kaType", "k"},     {"e", "kaType", "e"},     {"y", "kaType", "y"},       {"ae", "kaType", "ä"},
    {"de", "kaType", "д"},    {"space", "kaSpace", ""}, {"back", "kaBackspace", ""}, {"shift", "kaShift", ""},
    {"ok", "kaOk", ""},
};

class OnScreenKeyboardTest : public InterfaceTest {
protected:
    OnScreenKeyboardTest()
    {
        // Every method the scripts call is recorded in Called, in order.
        Methods.OnCall = [this](const std::string& name) { Called.push_back(name); };
    }
    // Builds window W with a focused edit W_E, an OK button W_BOk and a keyboard W_Keys whose
    // Target is W_E, then one TQelKeyCap for each entry of kKeys. Only the kaOk key gets an
    // OnMouseUp script, and it calls the same method as W_BOk. ShowCase runs once after the window
    // is shown; the caption test expects capitals before any key is pressed.
    void LoadWindow(const std::string& maxLength = "10")
    {
        std::string objects =
            Obj("TQelForm", {{"Name", "W"}, {"ParentName", "none"}, {"Width", "800"}, {"Height", "600"}}) +
            Obj("TQelEdit", {{"Name", "W_E"},
                             {"ParentName", "W"},
                             {"Left", "100"},
                             {"Top", "50"},
                             {"Width", "200"},
                             {"Height", "30"},
                             {"Visible", "True"},
                             {"FontName", "QelUnicode"},
                             {"MaxLength", maxLength},
                             {"MaxWidth", "300"},
                             {"Focused", "True"}}) +
            Obj("TQelLabel", {{"Name", "W_BOk"},
                              {"ParentName", "W"},
                              {"Left", "100"},
                              {"Top", "100"},
                              {"Width", "100"},
                              {"Height", "40"},
                              {"Visible", "True"},
                              {"OnMouseUp", "ExecMethod Method=\"W_BOk\";"}}) +
            Obj("TQelOnScreenKeyboard", {{"Name", "W_Keys"},
                                         {"ParentName", "W"},
                                         {"Left", "100"},
                                         {"Top", "300"},
                                         {"Width", "400"},
                                         {"Height", "60"},
                                         {"Target", "W_E"},
                                         {"Visible", "True"}});
        // The keys are 36 wide and 40 apart, so they sit at 0, 40, 80 and so on inside the board;
        // the ninth key, ok, is at 320.
        int left = 0;
        for (const TKeySpec& key : kKeys) {
            TProps props{{"Name", std::string("W_Keys_") + key.Name},
                         {"ParentName", "W_Keys"},
                         {"Left", std::to_string(left)},
                         {"Top", "10"},
                         {"Width", "36"},
                         {"Height", "36"},
                         {"Action", key.Action},
                         {"Letter", key.Letter},
                         {"Visible", "True"}};
            if (std::string(key.Action) == "kaOk")
                props.emplace_back("OnMouseUp", "ExecMethod Method=\"W_BOk\";");
            objects += Obj("TQelKeyCap", props);
            left += 40;
        }
        Load("<QelInterface>" + objects + "</QelInterface>");
        Engine.ShowModal("W");
        Get<TQelOnScreenKeyboard>("W_Keys").ShowCase();
    }
    TPoint KeyCentre(const std::string& key)
    {
        // The centre is taken from the absolute position plus half the size, which is 18 pixels in
        // for a 36 by 36 key.
        const auto& o = Get(std::string("W_Keys_") + key);
        return {o.AbsLeft + o.Width() / 2, o.AbsTop + o.Height() / 2};
    }
    void Press(const std::string& key)
    {
        // The pointer is moved onto the key before the click. RunScripts afterwards lets any
        // script started by the click run before the test looks at Called or the text.
        const TPoint at = KeyCentre(key);
        Move(at.X, at.Y);
        Click(at.X, at.Y);
        Engine.RunScripts();
    }
    // The typed text is read from the edit's Caption.
    std::string Text() { return Value("W_E", "Caption"); }
    void Key(uint16_t key)
    {
        TQelKeyEvent event{key, 0};
        Engine.KeyDown(event);
    }
    std::vector<std::string> Called;
};

// One typing row: the keys pressed in order and the text expected. MaxLength stays "10" unless a
// row gives its own.
struct TTypingCase {
    std::string Title;
    std::vector<std::string> Keys;
    std::string Text;
    std::string MaxLength = "10";
};

class OnScreenTypingTest : public OnScreenKeyboardTest, public ::testing::WithParamInterface<TTypingCase> { };

TEST_P(OnScreenTypingTest, TypesIntoTheWindowsEdit)
{
    LoadWindow(GetParam().MaxLength);
    for (const std::string& key : GetParam().Keys)
        Press(key);
    EXPECT_EQ(Text(), GetParam().Text);
}

// A capital comes at the start and after each space, and small letters elsewhere. Shift flips the
// case of the next letter only, so "k", shift, "e", "y" gives "KEy", and shift at the very start
// gives a small letter. Emptying the edit with backspace brings the capital back. With MaxLength 3
// the fourth key adds nothing.
INSTANTIATE_TEST_SUITE_P(
    OnScreenKeyboard, OnScreenTypingTest,
    ::testing::Values(TTypingCase{"TheFirstLetterIsACapitalTheOthersSmall", {"k", "e", "y"}, "Key"},
                      TTypingCase{"EachWordStartsWithACapital", {"k", "e", "space", "y"}, "Ke Y"},
                      TTypingCase{"ShiftTurnsOnlyTheNextLetter", {"k", "shift", "e", "y"}, "KEy"},
                      TTypingCase{"ShiftTwiceIsNoShift", {"shift", "shift", "k", "e"}, "Ke"},
                      TTypingCase{"ShiftAtTheStartGivesASmallLetter", {"shift", "k", "e"}, "ke"},
                      TTypingCase{"UmlautsAndCyrillicHaveTheirCapitals", {"ae", "de", "space", "de"}, "Äд Д"},
                      TTypingCase{"BackspaceTakesTheLastLetter", {"k", "e", "y", "back"}, "Ke"},
                      TTypingCase{"AnEmptiedNameStartsWithACapitalAgain", {"k", "back", "e"}, "E"},
                      TTypingCase{"TheEditsLengthHolds", {"k", "e", "y", "k"}, "Key", "3"}),
    [](const auto& row) { return row.param.Title; });

// The letter keys' captions follow the case of the next letter: capitals at the start, small after
// one letter, and capitals again after shift.
TEST_F(OnScreenKeyboardTest, TheLetterKeysShowTheCaseTheNextLetterTakes)
{
    LoadWindow();
    EXPECT_EQ(Value("W_Keys_k", "Caption"), "K");
    EXPECT_EQ(Value("W_Keys_de", "Caption"), "Д");
    Press("k");
    EXPECT_EQ(Value("W_Keys_k", "Caption"), "k");
    EXPECT_EQ(Value("W_Keys_ae", "Caption"), "ä");
    Press("shift");
    EXPECT_EQ(Value("W_Keys_ae", "Caption"), "Ä");
}

// The OK key calls W_BOk's method exactly once and leaves the text as it was.
TEST_F(OnScreenKeyboardTest, OkRunsTheWindowsOwnOk)
{
    LoadWindow();
    Press("k");
    Press("ok");
    EXPECT_EQ(Called, (std::vector<std::string>{"W_BOk"}));
    EXPECT_EQ(Text(), "K") << "OK types nothing";
}

// From the edit, the order runs to the window's OK and then to the first key. Right moves the mark
// from "k" to "e", and Enter presses it. Because this is the first letter, it types "E". The edit
// keeps its focus, so a real key typed afterwards still lands in it.
TEST_F(OnScreenKeyboardTest, TheMarkStepsOverTheKeysAndPressesThemAndTypingGoesOn)
{
    LoadWindow();
    // From the edit, Tab goes to the window's OK and then to the first key.
    Key(QelKey::kTab);
    Key(QelKey::kTab);
    ASSERT_EQ(Engine.KeyFocus.Current(*Engine.TopModal()), &Get("W_Keys_k"));
    Key(QelKey::kRight);
    Key(QelKey::kEnter);
    EXPECT_EQ(Text(), "E");
    EXPECT_TRUE(Get<TQelEdit>("W_E").Focused()) << "the edit has its caret again for real keys";
    char16_t typed = u'x';
    Engine.KeyPress(typed);
    EXPECT_EQ(Text(), "Ex");
}

TEST_F(OnScreenKeyboardTest, EscStillPressesTheWindowsOnlyButtonNotAKey)
{
    LoadWindow();
    // The keys are left out when the window's cancel is chosen, so the OK key's script does not
    // count. W_BOk stays the only button.
    EXPECT_EQ(CancelButton(*Engine.TopModal()), &Get("W_BOk"));
}

TEST_F(OnScreenKeyboardTest, AKeyWithoutItsEditTypesNothing)
{
    LoadWindow();
    // The Target names no object; pressing a letter key must then leave W_E's text empty.
    Engine.SetObjectProperty("W_Keys", "Target", "W_Missing");
    Press("k");
    EXPECT_EQ(Text(), "");
}

// UpperLetter and LowerLetter turn each small letter into its capital and back, for Latin, German
// and Cyrillic letters, including ё and й.
TEST(OnScreenLetters, TheOtherCaseOfEachAlphabet)
{
    const struct {
        char16_t Small, Capital;
    } pairs[] = {{u'a', u'A'}, {u'z', u'Z'}, {u'ä', u'Ä'}, {u'ö', u'Ö'}, {u'ü', u'Ü'},
                 {u'а', u'А'}, {u'я', u'Я'}, {u'ё', u'Ё'}, {u'й', u'Й'}};
    for (const auto& p : pairs) {
        EXPECT_EQ(UpperLetter(p.Small), p.Capital) << static_cast<int>(p.Small);
        EXPECT_EQ(LowerLetter(p.Capital), p.Small) << static_cast<int>(p.Capital);
    }
    // No single capital, or no letter: as they are.
    for (char16_t c : {u'ß', u'1', u' ', u'÷', u'×', u'-'}) {
        EXPECT_EQ(UpperLetter(c), c) << static_cast<int>(c);
        EXPECT_EQ(LowerLetter(c), c) << static_cast<int>(c);
    }
}

}  // namespace
