// The loading window of days, the map and the catalogue.
#include "screens/LoadWindow.h"

#include "foundation/Text.h"
#include "graphics/Display.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/ScreenLayout.h"

#include <array>
#include <string>

namespace {

constexpr const char* kWindow = "WLoadLevel";
constexpr const char* kBar = "WLoadLevel_PBLoadLevel";
constexpr const char* kTimeLine = "WLoadLevel_LTimeLine";
constexpr const char* kTimeLinePicture = "TimeLine.png";
// The marks are the labels WLoadLevel_LMark1 to WLoadLevel_LMark7, built by Mark; Open and
// SetPercent both walk 1 to kMarks, so this count must match the labels the window has.
constexpr int32_t kMarks = 7;
// The bar's fill is reckoned on the screen from this x, the time line's left end.
constexpr int32_t kFillFrom = 500;
// Top values are strings because SetObjectProperty takes text; Open picks one of the two by
// overMap, together with the VAlign it sets.
constexpr const char* kTopOverMap = "438";
constexpr const char* kTopElsewhere = "238";

struct TCaptionRow {
    TLoadingWhat What;
    const char* Panel;
};
// Open shows only the panel whose What matches, and hides the others so that a caption from an
// earlier load does not stay.
constexpr std::array<TCaptionRow, 3> kCaptions{{
    {TLoadingWhat::Level, "WLoadLevel_TFLoadingLevel"},
    {TLoadingWhat::Map, "WLoadLevel_TFLoadingMap"},
    {TLoadingWhat::Catalog, "WLoadLevel_TFLoadingCatalog"},
}};

std::string Mark(int32_t i) { return "WLoadLevel_LMark" + std::to_string(i); }

}  // namespace

void TLoadWindow::Open(TLoadingWhat what, bool overMap)
{
    TQelInterfaceEngine& ui = c_.Interface;
    ui.SetObjectProperty(kWindow, "VAlign", overMap ? "vaNone" : "vaCenter");
    ui.SetObjectProperty(kWindow, "Top", overMap ? kTopOverMap : kTopElsewhere);
    for (const TCaptionRow& row : kCaptions)
        ui.SetObjectProperty(row.Panel, "Visible", row.What == what ? "True" : "False");
    // SetPercent only ever turns marks on, so Open hides every mark and zeroes the bar before each
    // load.
    for (int32_t i = 1; i <= kMarks; ++i)
        ui.SetObjectProperty(Mark(i), "Visible", "False");
    ui.SetObjectProperty(kBar, "Position", "0");
    ui.ShowModal(kWindow);
}

void TLoadWindow::SetPercent(int32_t percent)
{
    TQelInterfaceEngine& ui = c_.Interface;
    ui.SetObjectProperty(kBar, "Position", IntToStr(percent));
    int32_t width = 0, height = 0;
    // The time line's width comes from its picture when that is loaded, otherwise from the label's
    // own Width property.
    if (!c_.Surfaces.GetSurfaceSize(kTimeLinePicture, width, height))
        width = static_cast<int32_t>(VariantToInt(ui.GetObjectValue(kTimeLine, "Width")));
    // Integer arithmetic: a width of 420 at 50 percent gives 420*50/100+500 = 710, so a mark
    // lights up when its screen x is below 710.
    const int32_t fill = width * percent / 100 + kFillFrom;
    const int32_t windowLeft = static_cast<int32_t>(VariantToInt(ui.GetObjectValue(kWindow, "Left")));
    for (int32_t i = 1; i <= kMarks; ++i) {
        const std::string mark = Mark(i);
        // A mark's Left is taken inside the window, so the window's Left is added to compare it in
        // screen terms with fill; nothing here hides a mark again.
        if (windowLeft + VariantToInt(ui.GetObjectValue(mark, "Left")) < fill)
            ui.SetObjectProperty(mark, "Visible", "True");
    }
    // Without the frame surface nothing can be drawn, so only the bar's position and the marks
    // change; the background goes under the interface when it is loaded.
    if (c_.Surfaces.IndexOfSurface(kFrame) < 0)
        return;
    if (c_.Surfaces.IndexOfSurface(kBackground) >= 0)
        c_.Surfaces.DrawSurface(kBackground, kFrame, 0, 0);
    ui.Draw();
    c_.Commands.CopyMemorySurfaceToScreen(TRect{0, 0, kScreenWidth, kScreenHeight});
}

void TLoadWindow::Close()
{
    // HideModal is called only when the window is in the modal list, so Close does nothing when
    // the window was never opened or is already closed.
    for (const TQelForm* form : c_.Interface.ModalList)
        if (form && form->Name() == kWindow) {
            c_.Interface.HideModal(kWindow);
            return;
        }
}
