// A game controller played as a mouse: the left stick and the d-pad move a cursor that
// speeds up while held, A is the left button, B the right one and backs out of a window,
// Start is Esc. It turns pad events into the mouse and key events the game already
// understands, so every screen works with a pad without knowing of one.
//
// Movement is integer arithmetic on the frame's elapsed milliseconds, so a run on the fixed
// step moves the cursor the same way every time.
#pragma once

#include "foundation/Geometry.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <vector>

class TPadCursor {
public:
    // A pad event (the other kinds are ignored); appends what it stands for. backOut says
    // whether B should also send Esc now (a window is open), which only the game can tell.
    void Handle(const TInputEvent& pad, bool backOut, std::vector<TInputEvent>& out);
    // One frame: moves the cursor for elapsedMs by the stick and the d-pad and appends the
    // mouse move when it moved by a pixel or more.
    void Tick(int64_t elapsedMs, std::vector<TInputEvent>& out);
    // The real mouse moved: the cursor goes on from there and controller mode ends.
    void MouseAt(int32_t x, int32_t y);

    // Controller mode: the pad moved or pressed since the mouse last did.
    bool Active() const { return active_; }
    TPoint Position() const { return {static_cast<int32_t>(x_ / kSub), static_cast<int32_t>(y_ / kSub)}; }
    // The speed in pixels per second the held stick has reached (for the tests' tables).
    int32_t SpeedPxPerSecond() const;

    // Positions are kept in 1/kSub pixels, so slow movement adds up over frames.
    static constexpr int32_t kSub = 1000;

private:
    uint32_t Held() const { return buttons_.Held(); }
    TInputEvent Mouse(TInputKind kind, TMouseButton button) const;
    // The deflection of stick and d-pad together, each axis clamped to kPadStickFull.
    TPoint Deflection() const;

    bool active_ = false;
    int64_t x_ = 400 * kSub, y_ = 300 * kSub;
    int32_t stickX_ = 0, stickY_ = 0;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    int64_t heldMs_ = 0;  // how long the cursor has been moving without a stop
    TMouseButtons buttons_;
};
