// A game controller as SDL reports it, played by SDL's virtual joystick: plugged in while
// the game runs, its buttons and left stick become the game's pad events, and pulling it
// out lets go of whatever it held.
#include "platform/SdlInput.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string Describe(const TInputEvent& e)
{
    switch (e.Kind) {
    case TInputKind::PadDown:
        return "down " + std::to_string(static_cast<int>(e.Pad));
    case TInputKind::PadUp:
        return "up " + std::to_string(static_cast<int>(e.Pad));
    case TInputKind::PadStick:
        return "stick " + std::to_string(e.X) + " " + std::to_string(e.Y);
    default:
        return "other";
    }
}

class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no game controller support: " << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Glimmora test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        input_.CloseControllers();
        SDL_Quit();
    }
    // What the queued events translate to.
    std::vector<std::string> Pump()
    {
        SDL_JoystickUpdate();
        std::vector<TInputEvent> out;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            input_.Translate(event, out);
        std::vector<std::string> seen;
        for (const TInputEvent& e : out)
            seen.push_back(Describe(e));
        return seen;
    }

    TSdlInput input_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPadTest, ButtonsAndTheLeftStickBecomePadEventsAndUnpluggingLetsGo)
{
    Pump();  // the pad is plugged in: opened, nothing pressed yet
    const std::string a = std::to_string(static_cast<int>(TPadButton::A));
    const std::string start = std::to_string(static_cast<int>(TPadButton::Start));
    const std::string right = std::to_string(static_cast<int>(TPadButton::DPadRight));
    const struct {
        const char* What;
        int Button, Pressed;  // a button to set, or -1
        int Axis, AxisValue;  // an axis to set, or -1
        std::vector<std::string> Seen;
    } steps[] = {
        {"A pressed", SDL_CONTROLLER_BUTTON_A, 1, -1, 0, {"down " + a}},
        {"A let go", SDL_CONTROLLER_BUTTON_A, 0, -1, 0, {"up " + a}},
        {"Start pressed", SDL_CONTROLLER_BUTTON_START, 1, -1, 0, {"down " + start}},
        {"d-pad right pressed", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, -1, 0, {"down " + right}},
        {"stick right", -1, 0, SDL_CONTROLLER_AXIS_LEFTX, 32767, {"stick 100 0"}},
        {"stick down a little", -1, 0, SDL_CONTROLLER_AXIS_LEFTY, -16384, {"stick 100 -50"}},
        {"a tremble below the scale", -1, 0, SDL_CONTROLLER_AXIS_LEFTY, -16390, {}},
        {"the right stick is not the cursor's", -1, 0, SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
    };
    for (const auto& s : steps) {
        if (s.Button >= 0)
            SDL_JoystickSetVirtualButton(joystick_, s.Button, static_cast<Uint8>(s.Pressed));
        if (s.Axis >= 0)
            SDL_JoystickSetVirtualAxis(joystick_, s.Axis, static_cast<Sint16>(s.AxisValue));
        EXPECT_EQ(Pump(), s.Seen) << s.What;
    }

    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
    // SDL may recentre the pad itself before it reports it gone; either way nothing stays
    // held and the stick ends at rest.
    const std::vector<std::string> gone = Pump();
    EXPECT_NE(std::find(gone.begin(), gone.end(), "up " + start), gone.end());
    EXPECT_NE(std::find(gone.begin(), gone.end(), "up " + right), gone.end());
    const auto lastStick =
        std::find_if(gone.rbegin(), gone.rend(), [](const std::string& e) { return e.starts_with("stick"); });
    ASSERT_NE(lastStick, gone.rend());
    EXPECT_EQ(*lastStick, "stick 0 0");
    EXPECT_EQ(std::count(gone.begin(), gone.end(), "up " + a), 0) << "A was let go before";
}

}  // namespace
