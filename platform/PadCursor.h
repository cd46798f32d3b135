// A game controller played as a mouse: the left stick and the d-pad move a cursor that
// speeds up while held, A is the left button, B the right one and backs out of a window,
// Start is Esc. It turns pad events into the mouse and key events the game already
// understands, so every screen works with a pad without knowing of one.
//
// While the stick rests, the cursor settles gently on the nearest place to point at within
// a small radius (a piece on the belt, a cell of the bonus box, a button), which the game
// names each frame; the keyboard can step the same cursor from place to place.
//
// Movement is integer arithmetic on the frame's elapsed milliseconds, so a run on the fixed
// step moves the cursor the same way every time.
#pragma once

#include "foundation/Geometry.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <span>
#include <vector>

class TPadCursor {
public:
    // A pad event (the other kinds are ignored); appends what it stands for. backOut says
    // whether B should also send Esc now (a window is open), which only the game can tell.
    void Handle(const TInputEvent& pad, bool backOut, std::vector<TInputEvent>& out);
    // One frame: moves the cursor for elapsedMs by the stick and the d-pad, or towards the
    // nearest of targets within kSnapRadiusPx while the stick rests and snapping is on, and
    // appends the mouse move when it moved by a pixel or more.
    void Tick(int64_t elapsedMs, std::vector<TInputEvent>& out, std::span<const TPoint> targets = {});
    // The real mouse moved: the cursor goes on from there and controller mode ends.
    void MouseAt(int32_t x, int32_t y);
    // The keyboard's arrow (dx, dy, one of them 0 and the other 1 or -1): the cursor jumps to
    // the nearest of targets that way, keeping to its row or column while it can, and
    // controller mode begins. False when nothing lies that way.
    bool StepTo(int dx, int dy, std::span<const TPoint> targets, std::vector<TInputEvent>& out);
    // A mouse button pressed and let go at the cursor (the keyboard's Space and Backspace).
    void Click(TMouseButton button, std::vector<TInputEvent>& out);
    void SetSnap(bool on) { snap_ = on; }

    // Controller mode: the pad moved or pressed since the mouse last did.
    bool Active() const { return active_; }
    TPoint Position() const { return {static_cast<int32_t>(x_ / kSub), static_cast<int32_t>(y_ / kSub)}; }
    // The speed in pixels per second the held stick has reached (for the tests' tables).
    int32_t SpeedPxPerSecond() const;

    // Positions are kept in 1/kSub pixels, so slow movement adds up over frames.
    static constexpr int32_t kSub = 1000;
    // A place this near (in pixels, each axis) pulls the resting cursor; nearer than half
    // a piece, so the cursor never leaves the one the player stopped by for another.
    static constexpr int32_t kSnapRadiusPx = 24;
    // How fast the pull is (pixels a second): a fifth of a second across the radius, gentle enough to
    // be seen as a glide rather than a jump.
    static constexpr int64_t kSnapPxPerSecond = 120;

private:
    uint32_t Held() const { return buttons_.Held(); }
    TInputEvent Mouse(TInputKind kind, TMouseButton button) const;
    // The deflection of stick and d-pad together, each axis clamped to kPadStickFull.
    TPoint Deflection() const;
    // Moves the cursor to the point (in 1/kSub pixels) and appends the mouse move.
    void Place(int64_t x, int64_t y, std::vector<TInputEvent>& out);
    void Settle(int64_t step, std::span<const TPoint> targets, std::vector<TInputEvent>& out);

    bool active_ = false;
    int64_t x_ = 400 * kSub, y_ = 300 * kSub;
    int32_t stickX_ = 0, stickY_ = 0;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    int64_t heldMs_ = 0;  // how long the cursor has been moving without a stop
    bool snap_ = true;
    TMouseButtons buttons_;
};
