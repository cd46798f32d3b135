// The moment a shop is finished: "WShopComplete" over the last day's scene with the shop's
// name and its takings, confetti and a fanfare, before the map opens on the next shop.
#pragma once

#include "screens/ScreenContext.h"
#include "screens/ScreenMethods.h"

#include <cstdint>
#include <functional>

class TShopFinishedWindow {
public:
    explicit TShopFinishedWindow(TScreenContext& context);

    // Shows the window for that shop (episode from 0); then runs once OK is pressed.
    void Open(int32_t episod, std::function<void()> then);
    bool IsOpen() const { return static_cast<bool>(then_); }

    void WShopComplete_BOk_MouseUp();

private:
    TScreenContext& c_;
    std::function<void()> then_;
    TScreenMethods methods_;
};
