// The screen modes' changes: what the screens ask for during a frame is applied once, at
// the top of the next frame's tick, where the screen that goes hears Leave and the one
// that comes hears Enter.
#pragma once

#include "screens/Screen.h"
#include "screens/ScreenContext.h"

#include <optional>

class TScreenSwitch final : public IScreenSwitch {
public:
    // The table is filled by the screens as they are made; the shell's mode is the one
    // the switch changes.
    TScreenSwitch(TScreenTable& screens, TShellState& shell, IScreenTrace& trace);

    void Request(TScreenMode mode) override;
    void Call(TScreenMode mode) override;
    void Call(TScreenMode mode, TScreenMode returnTo) override;
    void Return() override;
    TScreenMode ReturnMode() const override { return returnMode_; }

    // The frame's last request: the old screen's Leave, the mode (traced), the new
    // screen's Enter. A request for the mode that is already current does nothing once a
    // mode has been entered.
    void Apply();

private:
    TScreenTable& screens_;
    TShellState& shell_;
    IScreenTrace& trace_;
    std::optional<TScreenMode> requested_;
    TScreenMode returnMode_ = TScreenMode::smTitle;
    // The first request enters its mode even when the shell already names it.
    bool entered_ = false;
};
