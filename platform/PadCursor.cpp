// The pad cursor: stick and d-pad movement with acceleration, and the buttons as mouse
// buttons and keys.
#include "platform/PadCursor.h"

#include "platform/KeyCodes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The frame the cursor stays on.
constexpr int64_t kFrameWidth = 800;
constexpr int64_t kFrameHeight = 600;
// A stick rarely rests at exactly 0: deflections below this (of kPadStickFull) are rest.
constexpr int32_t kDeadZone = 20;
// Pixels per second at full deflection when the cursor starts moving, how much faster
// each second of holding makes it, and the fastest it goes: slow enough to stop on a
// small button at once, quick enough to cross the frame in under a second when held.
constexpr int64_t kStartSpeed = 240;
constexpr int64_t kSpeedGainPerSecond = 720;
constexpr int64_t kTopSpeed = 960;
// A frame longer than this (a stall, a window drag) moves the cursor no further.
constexpr int64_t kLongestStepMs = 100;

// The part of a deflection beyond the dead zone, again on the scale 0..kPadStickFull.
int32_t Live(int32_t d)
{
    const int32_t magnitude = std::min(std::abs(d), kPadStickFull);
    if (magnitude <= kDeadZone)
        return 0;
    const int32_t live = (magnitude - kDeadZone) * kPadStickFull / (kPadStickFull - kDeadZone);
    return d < 0 ? -live : live;
}

}  // namespace

int32_t TPadCursor::SpeedPxPerSecond() const
{
    return static_cast<int32_t>(std::min(kTopSpeed, kStartSpeed + kSpeedGainPerSecond * heldMs_ / 1000));
}

TPoint TPadCursor::Deflection() const
{
    const int32_t x = Live(stickX_) + (right_ ? kPadStickFull : 0) - (left_ ? kPadStickFull : 0);
    const int32_t y = Live(stickY_) + (down_ ? kPadStickFull : 0) - (up_ ? kPadStickFull : 0);
    return {std::clamp(x, -kPadStickFull, kPadStickFull), std::clamp(y, -kPadStickFull, kPadStickFull)};
}

TInputEvent TPadCursor::Mouse(TInputKind kind, TMouseButton button) const
{
    TInputEvent e;
    e.Kind = kind;
    e.Button = button;
    e.X = Position().X;
    e.Y = Position().Y;
    e.Shift = Held();
    return e;
}

void TPadCursor::Handle(const TInputEvent& pad, bool backOut, std::vector<TInputEvent>& out)
{
    if (!IsPadEvent(pad))
        return;
    active_ = true;
    if (pad.Kind == TInputKind::PadStick) {
        stickX_ = pad.X;
        stickY_ = pad.Y;
        return;
    }
    const bool down = pad.Kind == TInputKind::PadDown;
    auto mouseButton = [&](TMouseButton button) {
        // A release without its press (the pad plugged in with the button held) is dropped.
        if (!down && !(Held() & ButtonBit(button)))
            return;
        if (down)
            buttons_.Press(button);
        else
            buttons_.Release(button);
        TInputEvent e = Mouse(down ? TInputKind::MouseDown : TInputKind::MouseUp, button);
        out.push_back(e);
    };
    auto esc = [&] {
        TInputEvent e;
        e.Kind = TInputKind::KeyDown;
        e.Key = KeyCode::Esc;
        e.Shift = Held();
        out.push_back(e);
    };
    switch (pad.Pad) {
    case TPadButton::A:
        mouseButton(TMouseButton::Left);
        break;
    case TPadButton::B:
        mouseButton(TMouseButton::Right);
        // On the release, so the right button's click is over before a window closes.
        if (!down && backOut)
            esc();
        break;
    case TPadButton::Start:
        if (down)
            esc();
        break;
    case TPadButton::DPadUp:
        up_ = down;
        break;
    case TPadButton::DPadDown:
        down_ = down;
        break;
    case TPadButton::DPadLeft:
        left_ = down;
        break;
    case TPadButton::DPadRight:
        right_ = down;
        break;
    default:
        break;
    }
}

void TPadCursor::Place(int64_t x, int64_t y, std::vector<TInputEvent>& out)
{
    const TPoint before = Position();
    x_ = std::clamp<int64_t>(x, 0, (kFrameWidth - 1) * kSub);
    y_ = std::clamp<int64_t>(y, 0, (kFrameHeight - 1) * kSub);
    if (!(Position() == before))
        out.push_back(Mouse(TInputKind::MouseMove, TMouseButton::Left));
}

void TPadCursor::Tick(int64_t elapsedMs, std::vector<TInputEvent>& out, std::span<const TPoint> targets)
{
    const int64_t step = std::clamp<int64_t>(elapsedMs, 0, kLongestStepMs);
    const TPoint d = Deflection();
    if (d.X == 0 && d.Y == 0) {
        heldMs_ = 0;
        if (active_ && snap_)
            Settle(step, targets, out);
        return;
    }
    const int64_t speed = SpeedPxPerSecond();
    // px/s times ms is a thousandth of a pixel: exactly the sub-pixel unit.
    static_assert(kSub == 1000);
    heldMs_ += step;
    Place(x_ + speed * d.X * step / kPadStickFull, y_ + speed * d.Y * step / kPadStickFull, out);
}

void TPadCursor::Settle(int64_t step, std::span<const TPoint> targets, std::vector<TInputEvent>& out)
{
    const TPoint at = Position();
    const TPoint* nearest = nullptr;
    int64_t nearestSquare = 0;
    for (const TPoint& t : targets) {
        const int64_t dx = t.X - at.X, dy = t.Y - at.Y;
        if (std::llabs(dx) > kSnapRadiusPx || std::llabs(dy) > kSnapRadiusPx)
            continue;
        const int64_t square = dx * dx + dy * dy;
        if (!nearest || square < nearestSquare) {
            nearest = &t;
            nearestSquare = square;
        }
    }
    if (!nearest)
        return;
    // Each axis moves at most the frame's share of the pull and stops on the target, so
    // the cursor lands exactly on it and then rides along with it.
    const int64_t reach = kSnapPxPerSecond * step;  // in 1/kSub pixels, as above
    auto toward = [&](int64_t from, int32_t target) {
        return from + std::clamp<int64_t>(static_cast<int64_t>(target) * kSub - from, -reach, reach);
    };
    Place(toward(x_, nearest->X), toward(y_, nearest->Y), out);
}

bool TPadCursor::StepTo(int dx, int dy, std::span<const TPoint> targets, std::vector<TInputEvent>& out)
{
    // Sideways distance counts this much more than distance ahead, as for the keyboard's
    // way through a window's buttons.
    constexpr int64_t kSidewaysWeight = 5;
    const TPoint at = Position();
    const TPoint* best = nullptr;
    int64_t bestScore = 0;
    for (const TPoint& t : targets) {
        const int64_t ahead = static_cast<int64_t>(t.X - at.X) * dx + static_cast<int64_t>(t.Y - at.Y) * dy;
        const int64_t sideways = std::llabs(static_cast<int64_t>(t.X - at.X) * dy) +
                                 std::llabs(static_cast<int64_t>(t.Y - at.Y) * dx);
        if (ahead <= 0)
            continue;
        const int64_t score = ahead + kSidewaysWeight * sideways;
        if (!best || score < bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    active_ = true;
    if (!best)
        return false;
    Place(static_cast<int64_t>(best->X) * kSub, static_cast<int64_t>(best->Y) * kSub, out);
    return true;
}

void TPadCursor::Click(TMouseButton button, std::vector<TInputEvent>& out)
{
    active_ = true;
    buttons_.Press(button);
    out.push_back(Mouse(TInputKind::MouseDown, button));
    buttons_.Release(button);
    out.push_back(Mouse(TInputKind::MouseUp, button));
}

void TPadCursor::MouseAt(int32_t x, int32_t y)
{
    active_ = false;
    x_ = static_cast<int64_t>(std::clamp<int64_t>(x, 0, kFrameWidth - 1)) * kSub;
    y_ = static_cast<int64_t>(std::clamp<int64_t>(y, 0, kFrameHeight - 1)) * kSub;
}
