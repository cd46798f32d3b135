// The windows a day shows and its loading window: the interface's windows, except that
// the loading window makes way for the first window the day shows (it would otherwise
// close that one with it). A day loaded over the map keeps the map's look of loading.
#pragma once

#include "gameplay/InterfaceLevelWindows.h"
#include "gameplay/LevelServices.h"
#include "screens/LoadWindow.h"
#include "screens/ScreenContext.h"

class TDayWindows final : public ILevelWindows, public ILevelLoadProgress {
public:
    explicit TDayWindows(TScreenContext& context) : c_(context), windows_(context.Interface), loadWindow_(context) {}

    void CloseLoadWindow() { loadWindow_.Close(); }

    // ILevelWindows
    bool SetObjectProperty(const std::string& objectName, const std::string& propName,
                           const std::string& value) override;
    TQelVariant GetObjectValue(const std::string& objectName, const std::string& propName) const override;
    void ShowModal(const std::string& name) override;
    void HideModal(const std::string& name) override { windows_.HideModal(name); }
    bool IsTopWindow(const std::string& name) const override { return windows_.IsTopWindow(name); }

    // ILevelLoadProgress
    void Show() override;
    void SetPercent(int32_t percent) override { loadWindow_.SetPercent(percent); }

private:
    TScreenContext& c_;
    TInterfaceLevelWindows windows_;
    TLoadWindow loadWindow_;
};
