// "Something new!": the window over a day's results (or over the paused day) that shows an
// upgrade the day unlocked, with its opening box. Several unlocked at once open one after
// another.
#pragma once

#include "screens/ScreenContext.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TShopUpgrade;

class TUnlockWindow {
public:
    explicit TUnlockWindow(TScreenContext& context) : c_(context) {}

    // The upgrade of the player's current shop in that slot (1 to 6); null when there is
    // none.
    const TShopUpgrade* UpgradeOf(int32_t slot) const;
    // False while the window is open already: the slot waits for it to close.
    bool Free(int32_t slot);
    // The window over whatever is on top, with the upgrade's picture, its words and box.
    void Open(int32_t slot, const TShopUpgrade& upgrade);
    // The window closed: the next slot waiting for it, if any.
    std::optional<int32_t> Close();
    // The day is left: nothing waits any more.
    void Clear() { waiting_.clear(); }

private:
    TScreenContext& c_;
    std::vector<int32_t> waiting_;
};
