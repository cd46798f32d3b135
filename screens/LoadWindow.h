// The loading window "WLoadLevel" while a day, the map or the catalogue loads: its caption
// says which, its bar moves with the loading and the week's marks on its time line light
// up one by one as the bar passes them. The loading holds the frame loop, so each step
// goes to the screen at once.
#pragma once

#include "screens/ScreenContext.h"

#include <cstdint>

enum class TLoadingWhat { Level, Map, Catalog };

class TLoadWindow {
public:
    explicit TLoadWindow(TScreenContext& context) : c_(context) {}

    // Opens the window with the caption of what loads: over the map it sits in the bottom
    // right corner, clear of the town; elsewhere in the middle of the right half.
    void Open(TLoadingWhat what, bool overMap);
    void SetPercent(int32_t percent);
    void Close();

private:
    TScreenContext& c_;
};
