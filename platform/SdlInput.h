// SDL's events turned into the game's plain input values and window events. Game
// controllers are opened as they are plugged in and closed as they go; a touch screen's
// fingers become touch events (the game reads them as gestures, TTouchGestures), and the
// mouse events SDL makes up from the same touches are dropped so nothing happens twice.
#pragma once

#include "platform/InputEvent.h"

#include <optional>
#include <vector>

union SDL_Event;

class TSdlInput {
public:
    TSdlInput() = default;
    ~TSdlInput();
    TSdlInput(const TSdlInput&) = delete;
    TSdlInput& operator=(const TSdlInput&) = delete;

    // Appends the input values the event stands for (a key can give a key code and a
    // character) and gives the window event it is, if any.
    std::optional<TWindowEvent> Translate(const SDL_Event& event, std::vector<TInputEvent>& out);
    // Closes the open controllers; called before SDL shuts down (the destructor does it too).
    void CloseControllers();

private:
    void Controller(const SDL_Event& event, std::vector<TInputEvent>& out);
    // A pad that goes lets go of everything it held, so no button stays down.
    void ReleasePad(std::vector<TInputEvent>& out);

    TMouseButtons buttons_;
    int32_t lastX_ = 0, lastY_ = 0;
    std::vector<int32_t> controllers_;  // instance ids of the open controllers
    uint32_t padHeld_ = 0;              // bit i: TPadButton i is down
    int32_t stickX_ = 0, stickY_ = 0;   // of kPadStickFull
};

// The key code of an SDL key (layout-aware), or 0 for a key the game has no code for.
int32_t KeyCodeFromSdl(int32_t sdlKey);
