// Telling taps, drags and long presses apart.
#include "platform/TouchGestures.h"

#include <cstdlib>

namespace {

// Shift carries the mouse buttons held while the event happens.
TInputEvent Mouse(TInputKind kind, TMouseButton button, TPoint at, uint32_t shift)
{
    TInputEvent e;
    e.Kind = kind;
    e.Button = button;
    e.X = at.X;
    e.Y = at.Y;
    e.Shift = shift;
    return e;
}

void Click(TMouseButton button, TPoint at, std::vector<TInputEvent>& out)
{
    // The press carries its own button's bit; the release carries none.
    out.push_back(Mouse(TInputKind::MouseDown, button, at, ButtonBit(button)));
    out.push_back(Mouse(TInputKind::MouseUp, button, at, 0));
}

}  // namespace

void TTouchGestures::Down(int64_t finger, TPoint at, int64_t ms, std::vector<TInputEvent>& out)
{
    // A finger is already being followed, so this one is ignored until that one lifts.
    if (finger_)
        return;
    finger_ = finger;
    start_ = at;
    startMs_ = ms;
    dragging_ = false;
    // The pointer goes where the finger is, so what lies under it knows before the press.
    out.push_back(Mouse(TInputKind::MouseMove, TMouseButton::Left, at, 0));
}

// For a press at (100,100), a move to (110,105) stays within the 10-pixel slop and sends nothing,
// while a move to (111,100) starts the drag.
void TTouchGestures::Move(int64_t finger, TPoint at, std::vector<TInputEvent>& out)
{
    if (finger_ != finger)
        return;
    if (!dragging_) {
        if (std::abs(at.X - start_.X) <= kDragSlopPx && std::abs(at.Y - start_.Y) <= kDragSlopPx)
            return;
        dragging_ = true;
        // The press goes out at the touch point, not the current one, so the drag starts where the
        // finger came down.
        out.push_back(Mouse(TInputKind::MouseDown, TMouseButton::Left, start_, ShiftState::Left));
    }
    out.push_back(Mouse(TInputKind::MouseMove, TMouseButton::Left, at, ShiftState::Left));
}

// A long press is judged only at the lift: a finger held 500 ms gives a right click, one held 499
// ms a left click, both at the touch point.
void TTouchGestures::Up(int64_t finger, TPoint at, int64_t ms, std::vector<TInputEvent>& out)
{
    if (finger_ != finger)
        return;
    finger_.reset();
    // A drag ends where the finger lifts.
    if (dragging_)
        out.push_back(Mouse(TInputKind::MouseUp, TMouseButton::Left, at, 0));
    else
        Click(ms - startMs_ >= kLongPressMs ? TMouseButton::Right : TMouseButton::Left, start_, out);
}

void TTouchGestures::Feed(const TInputEvent& touch, int64_t ms, std::vector<TInputEvent>& out)
{
    const TPoint at{touch.X, touch.Y};
    switch (touch.Kind) {
    case TInputKind::TouchDown:
        Down(touch.Finger, at, ms, out);
        break;
    case TInputKind::TouchMove:
        Move(touch.Finger, at, out);
        break;
    case TInputKind::TouchUp:
        Up(touch.Finger, at, ms, out);
        break;
    default:
        break;
    }
}
