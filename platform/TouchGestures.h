// One finger on a touch screen played as the mouse: a tap is a left click where it
// touched, a drag is a drag with the left button held, a long press is a right click. The
// events go out when the gesture is known (a tap on the lift, a drag once the finger has
// moved), so a press that becomes a drag never clicks first. Other fingers touching
// meanwhile are not followed.
#pragma once

#include "foundation/Geometry.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

class TTouchGestures {
public:
    // Points are pixels of the frame, times in milliseconds of any steady clock.
    void Down(int64_t finger, TPoint at, int64_t ms, std::vector<TInputEvent>& out);
    void Move(int64_t finger, TPoint at, std::vector<TInputEvent>& out);
    void Up(int64_t finger, TPoint at, int64_t ms, std::vector<TInputEvent>& out);
    // A touch event (other kinds are ignored) at the time ms.
    void Feed(const TInputEvent& touch, int64_t ms, std::vector<TInputEvent>& out);

    // A finger moving less than this far from where it touched still taps.
    static constexpr int32_t kDragSlopPx = 10;
    // A finger held this long without moving is the right button.
    static constexpr int64_t kLongPressMs = 500;

private:
    std::optional<int64_t> finger_;
    TPoint start_;
    int64_t startMs_ = 0;
    bool dragging_ = false;
};
