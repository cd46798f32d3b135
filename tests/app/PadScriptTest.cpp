// The pad and touch lines of input scripts: a tap lets go on the next frame, hold and
// release alone, the stick where the line puts it, one finger down, moved and lifted, and
// the mistakes a script writer makes.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "F down A", "F up Start", "F stick 50 -100", "F touch down 10 20" for every event the
// script plays.
std::vector<std::string> Played(const std::string& text, int64_t lastFrame)
{
    std::vector<TScriptedInput> lines;
    TInputScriptError error;
    EXPECT_TRUE(ParseInputScript(text, lines, error)) << "line " << error.Line << ": " << error.Message;
    // Every script in this file must parse; on failure the message carries the line and text the
    // parser reported. The player is given nullptr as its second argument.
    TInputScriptPlayer player(lines, nullptr);
    // Indexed by static_cast<int>(e.Pad) below, so the names must follow the pad button enum's
    // order exactly; a button added to the enum without a name here would index past the table.
    static const char* const kNames[] = {"A",  "B",  "X",  "Y",    "Back", "Start",
                                         "LB", "RB", "Up", "Down", "Left", "Right"};
    std::vector<std::string> played;
    std::vector<TInputEvent> events;
    std::string failure;
    // Frames run from 0 through lastFrame inclusive, so a release one frame after a tap on
    // lastFrame would never be seen. With 20, every case below ends in time: the latest event is
    // the touch lift at frame 9.
    for (int64_t frame = 0; frame <= lastFrame; ++frame) {
        EXPECT_TRUE(player.EventsFor(frame, events, failure)) << failure;
        for (const TInputEvent& e : events) {
            const std::string at = std::to_string(frame) + " ";
            // Any kind not handled here is kept as "other" rather than dropped, so an unexpected
            // event makes the comparison fail visibly.
            if (e.Kind == TInputKind::PadStick)
                played.push_back(at + "stick " + std::to_string(e.X) + " " + std::to_string(e.Y));
            else if (e.Kind == TInputKind::PadDown || e.Kind == TInputKind::PadUp)
                played.push_back(at + (e.Kind == TInputKind::PadDown ? "down " : "up ") +
                                 kNames[static_cast<int>(e.Pad)]);
            else if (IsTouchEvent(e))
                played.push_back(at + "touch " +
                                 (e.Kind == TInputKind::TouchDown   ? "down "
                                  : e.Kind == TInputKind::TouchMove ? "move "
                                                                    : "up ") +
                                 std::to_string(e.X) + " " + std::to_string(e.Y));
            else
                played.push_back(at + "other");
        }
    }
    // Checked only after the last frame: a script that still has lines left beyond lastFrame fails
    // here.
    EXPECT_TRUE(player.Finished());
    return played;
}

// Title becomes the instantiated test's name through the lambda below, so it must be unique and a
// valid gtest name (letters, digits and underscores only).
struct TPadLineCase {
    std::string Title;
    std::string Script;
    std::vector<std::string> Played;
};

class PadLineTest : public ::testing::TestWithParam<TPadLineCase> { };

TEST_P(PadLineTest, PlaysAsAControllerWould)
{
    EXPECT_EQ(Played(GetParam().Script, 20), GetParam().Played);
}

// The cases fix how relative lines count: "+N" adds to the previous line's frame, not to the frame
// a tap lets go. For example, "0 pad A" then "+3 pad A" presses again at 3 although the first
// release came at 1, and the touch case runs 2, 3, 4 and then 9. Keywords and button names match
// in any case ("pad b", "rb", "TOUCH Move").
INSTANTIATE_TEST_SUITE_P(
    InputScript, PadLineTest,
    ::testing::Values(
        TPadLineCase{"ATapLetsGoOnTheNextFrame", "3 pad A\n", {"3 down A", "4 up A"}},
        TPadLineCase{"EveryButtonByItsName",
                     "1 pad b\n2 pad Start\n3 pad LB\n4 pad rb\n5 pad Back\n6 pad x\n7 pad Y\n",
                     {"1 down B", "2 up B", "2 down Start", "3 up Start", "3 down LB", "4 up LB", "4 down RB",
                      "5 up RB", "5 down Back", "6 up Back", "6 down X", "7 up X", "7 down Y", "8 up Y"}},
        TPadLineCase{"HoldAndReleaseAlone", "2 pad hold Right\n+5 pad release Right\n", {"2 down Right", "7 up Right"}},
        TPadLineCase{"TheDPadByItsDirections",
                     "1 pad Up\n1 pad Down\n1 pad Left\n",
                     {"1 down Up", "1 down Down", "1 down Left", "2 up Up", "2 up Down", "2 up Left"}},
        TPadLineCase{"TheStickStaysWhereALinePutsIt",
                     "0 pad stick 100 -100\n+10 pad stick 0 0\n+1 pad stick -35 7\n",
                     {"0 stick 100 -100", "10 stick 0 0", "11 stick -35 7"}},
        TPadLineCase{"ATapsReleaseDoesNotMoveTheNextRelativeLine",
                     "0 pad A\n+3 pad A\n",
                     {"0 down A", "1 up A", "3 down A", "4 up A"}},
        TPadLineCase{"AFingerDownMovedAndLifted",
                     "2 touch down 100 200\n+1 touch move 130 200\n+1 TOUCH Move 160 210\n+5 touch up 160 210\n",
                     {"2 touch down 100 200", "3 touch move 130 200", "4 touch move 160 210", "9 touch up 160 210"}}),
    [](const auto& row) { return row.param.Title; });

TEST(InputScript, MalformedPadAndTouchLinesAreReportedWithTheirNumbers)
{
    const struct {
        const char* Text;
        int Line;
        const char* Says;
    } rows[] = {
        {"1 pad\n", 1, "pad BUTTON"},
        {"1 pad Z\n", 1, "unknown pad button \"Z\""},
        {"1 pad hold\n", 1, "unknown pad button \"hold\""},
        {"1 pad press A\n", 1, "pad BUTTON"},
        {"1 pad A B\n", 1, "pad BUTTON"},
        {"1 pad stick 1\n", 1, "pad BUTTON"},
        {"\n1 pad stick 101 0\n", 2, "-100 to 100"},
        {"1 pad stick 0 -101\n", 1, "-100 to 100"},
        {"1 pad stick 0.5 0\n", 1, "-100 to 100"},
        {"1 touch\n", 1, "touch down X Y"},
        {"1 touch press 1 2\n", 1, "touch down X Y"},
        {"1 touch down 1\n", 1, "touch down X Y"},
        {"1 touch tap\n", 1, "touch down X Y"},
        {"\n\n1 touch up 800 10\n", 3, "inside the 800 x 600 frame"},
        {"1 touch move -1 10\n", 1, "inside the 800 x 600 frame"},
    };
    // Each row gets its own fresh lines and error, so nothing left over from an earlier row can
    // make a check pass.
    for (const auto& row : rows) {
        std::vector<TScriptedInput> lines;
        TInputScriptError error;
        EXPECT_FALSE(ParseInputScript(row.Text, lines, error)) << row.Text;
        EXPECT_EQ(error.Line, row.Line) << row.Text;
        EXPECT_NE(error.Message.find(row.Says), std::string::npos) << row.Text << " -> " << error.Message;
    }
}

}  // namespace
