// A touch screen through the platform's event translation and the gestures the game reads
// from it: taps, drags and long presses as the mouse events the game knows, a second
// finger ignored, and the mouse events SDL makes up from the same touches dropped.
#include "platform/SdlInput.h"
#include "platform/TouchGestures.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One step of a gesture: a finger event at a fraction of the frame, or a mouse event SDL
// made up from a touch.
struct TStep {
    // An SDL event type. FromStep fills the finger fields for finger types, and for mouse types it
    // fills the mouse fields tagged as touch-made.
    Uint32 Type;
    SDL_FingerID Finger;
    // Fractions of the frame for finger events. A mouse motion scales them to an 800 by 600 frame.
    float X, Y;
    // Milliseconds, set as the finger event's timestamp and also passed to Feed as the gestures'
    // clock. Mouse steps leave it at 0.
    Uint32 Ms;
};

SDL_Event FromStep(const TStep& s)
{
    SDL_Event e{};
    e.type = s.Type;
    if (s.Type == SDL_MOUSEMOTION) {
        // SDL_TOUCH_MOUSEID marks the event as one SDL made up from a touch, which is what the
        // dropping case relies on.
        e.motion.which = SDL_TOUCH_MOUSEID;
        e.motion.x = static_cast<Sint32>(s.X * 800);
        e.motion.y = static_cast<Sint32>(s.Y * 600);
    } else if (s.Type == SDL_MOUSEBUTTONDOWN || s.Type == SDL_MOUSEBUTTONUP) {
        e.button.which = SDL_TOUCH_MOUSEID;
        // Mouse button events get no position, since the test expects none of them to reach the
        // gestures.
        e.button.button = SDL_BUTTON_LEFT;
    } else {
        e.tfinger.fingerId = s.Finger;
        e.tfinger.x = s.X;
        e.tfinger.y = s.Y;
        e.tfinger.timestamp = s.Ms;
    }
    return e;
}

std::string Describe(const TInputEvent& e)
{
    const std::string where = std::to_string(e.X) + " " + std::to_string(e.Y) + " " + std::to_string(e.Shift);
    // Other buttons print as M. The trailing space keeps the strings in the same layout as the pad
    // test's.
    const std::string button = e.Button == TMouseButton::Left ? "L " : e.Button == TMouseButton::Right ? "R " : "M ";
    switch (e.Kind) {
    case TInputKind::MouseMove:
        return "move " + where;
    case TInputKind::MouseDown:
        return "down " + button + where;
    case TInputKind::MouseUp:
        return "up " + button + where;
    default:
        return "other";
    }
}

struct TTouchCase {
    std::string Title;
    std::vector<TStep> Steps;
    std::vector<std::string> Sent;
};

class TouchTest : public ::testing::TestWithParam<TTouchCase> { };

TEST_P(TouchTest, BecomesTheMouse)
{
    TSdlInput input;
    TTouchGestures gestures;
    std::vector<TInputEvent> out;
    for (const TStep& s : GetParam().Steps) {
        std::vector<TInputEvent> translated;
        // Translate's optional result must stay empty for every step here; translated collects the
        // events it makes.
        EXPECT_FALSE(input.Translate(FromStep(s), translated).has_value());
        for (const TInputEvent& e : translated) {
            // The SDL mouse steps yield no event here, so a made-up click never reaches Feed.
            EXPECT_TRUE(IsTouchEvent(e)) << "only the fingers are followed";
            // Feed gets the step's time, which decides a long press. Down at 1000 and up at 1500
            // is the right button, while up at 1499 is still a tap.
            gestures.Feed(e, s.Ms, out);
        }
    }
    std::vector<std::string> sent;
    for (const TInputEvent& e : out)
        sent.push_back(Describe(e));
    // In the cases below, a tremble of 0.01 is 8 pixels across and 6 down, still within the slop.
    // A drag to 0.3 is 240 pixels. A touch at -0.0625 becomes -50 and is passed on unclamped. The
    // second finger's events add nothing.
    EXPECT_EQ(sent, GetParam().Sent);
}

// (0.5, 0.5) is the middle of the frame, (400, 300).
INSTANTIATE_TEST_SUITE_P(
    Touch, TouchTest,
    ::testing::Values(TTouchCase{"ATapIsAClickWhereItTouched",
                                 {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000}, {SDL_FINGERUP, 1, 0.5f, 0.5f, 1080}},
                                 {"move 400 300 0", "down L 400 300 8", "up L 400 300 0"}},
                      TTouchCase{"ATrembleWithinTheSlopStillTaps",
                                 {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000},
                                  {SDL_FINGERMOTION, 1, 0.51f, 0.51f, 1030},
                                  {SDL_FINGERUP, 1, 0.51f, 0.51f, 1060}},
                                 {"move 400 300 0", "down L 400 300 8", "up L 400 300 0"}},
                      TTouchCase{
                          "ADragPressesWhereItStartedAndHoldsTheButton",
                          {{SDL_FINGERDOWN, 1, 0.25f, 0.5f, 1000},
                           {SDL_FINGERMOTION, 1, 0.3f, 0.5f, 1020},
                           {SDL_FINGERMOTION, 1, 0.5f, 0.25f, 1040},
                           {SDL_FINGERUP, 1, 0.5f, 0.25f, 1900}},
                          {"move 200 300 0", "down L 200 300 8", "move 240 300 8", "move 400 150 8", "up L 400 150 0"}},
                      TTouchCase{"ALongPressIsTheRightButton",
                                 {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000}, {SDL_FINGERUP, 1, 0.5f, 0.5f, 1500}},
                                 {"move 400 300 0", "down R 400 300 16", "up R 400 300 0"}},
                      TTouchCase{"JustShortOfALongPressIsATap",
                                 {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000}, {SDL_FINGERUP, 1, 0.5f, 0.5f, 1499}},
                                 {"move 400 300 0", "down L 400 300 8", "up L 400 300 0"}},
                      TTouchCase{"ASecondFingerIsNotFollowed",
                                 {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000},
                                  {SDL_FINGERDOWN, 2, 0.1f, 0.1f, 1010},
                                  {SDL_FINGERMOTION, 2, 0.9f, 0.9f, 1020},
                                  {SDL_FINGERUP, 2, 0.9f, 0.9f, 1030},
                                  {SDL_FINGERUP, 1, 0.5f, 0.5f, 1040}},
                                 {"move 400 300 0", "down L 400 300 8", "up L 400 300 0"}},
                      TTouchCase{"TheMouseSDLMakesUpFromTouchesIsDropped",
                                 {{SDL_MOUSEMOTION, 0, 0.5f, 0.5f, 0},
                                  {SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1000},
                                  {SDL_MOUSEBUTTONDOWN, 0, 0.5f, 0.5f, 0},
                                  {SDL_FINGERUP, 1, 0.5f, 0.5f, 1050},
                                  {SDL_MOUSEBUTTONUP, 0, 0.5f, 0.5f, 0}},
                                 {"move 400 300 0", "down L 400 300 8", "up L 400 300 0"}},
                      TTouchCase{"ATouchInTheBarsBesideTheFrameIsPassedOnAsItIs",
                                 {{SDL_FINGERDOWN, 1, -0.0625f, 0.5f, 1000}, {SDL_FINGERUP, 1, -0.0625f, 0.5f, 1010}},
                                 {"move -50 300 0", "down L -50 300 8", "up L -50 300 0"}}),
    [](const auto& row) { return row.param.Title; });

}  // namespace
