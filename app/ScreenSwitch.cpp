// The screen modes' changes, applied at one point of the frame.
#include "app/ScreenSwitch.h"

TScreenSwitch::TScreenSwitch(TScreenTable& screens, TShellState& shell, IScreenTrace& trace)
    : screens_(screens), shell_(shell), trace_(trace)
{
}

// A later request replaces an earlier one, so only the frame's last request reaches Apply.
void TScreenSwitch::Request(TScreenMode mode)
{
    requested_ = mode;
}

void TScreenSwitch::Call(TScreenMode mode) { Call(mode, shell_.ScreenMode); }

// The return mode is kept until the next Call, so a later Return requests it again.
void TScreenSwitch::Call(TScreenMode mode, TScreenMode returnTo)
{
    returnMode_ = returnTo;
    Request(mode);
}

void TScreenSwitch::Return() { Request(returnMode_); }

void TScreenSwitch::Apply()
{
    if (!requested_)
        return;
    const TScreenMode to = *requested_;
    requested_.reset();
    const TScreenMode from = shell_.ScreenMode;
    // Before the first Apply, even the current mode is entered, so its screen hears Enter.
    if (entered_ && to == from)
        return;
    IScreen* leaving = entered_ ? screens_.Find(from) : nullptr;
    IScreen* entering = screens_.Find(to);
    // A screen serving both modes, such as Level for smLevel and smGameMenu, hears neither Leave
    // nor Enter.
    if (leaving && leaving != entering)
        leaving->Leave(to);
    shell_.ScreenMode = to;
    entered_ = true;
    trace_.Event("mode", ScreenModeName(to));
    if (entering && entering != leaving)
        entering->Enter(from);
}
