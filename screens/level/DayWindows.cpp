// A day's windows and its loading window.
#include "screens/level/DayWindows.h"

bool TDayWindows::SetObjectProperty(const std::string& objectName, const std::string& propName,
                                    const std::string& value)
{
    return windows_.SetObjectProperty(objectName, propName, value);
}

TQelVariant TDayWindows::GetObjectValue(const std::string& objectName, const std::string& propName) const
{
    return windows_.GetObjectValue(objectName, propName);
}

void TDayWindows::ShowModal(const std::string& name)
{
    CloseLoadWindow();
    windows_.ShowModal(name);
}

void TDayWindows::Show()
{
    // A day started from the map (its play button, the next day after its story) loads
    // over the map.
    const TScreenMode mode = c_.Shell.ScreenMode;
    const bool overMap =
        mode == TScreenMode::smMap || (mode == TScreenMode::smDialog && c_.Switch.ReturnMode() == TScreenMode::smMap);
    loadWindow_.Open(TLoadingWhat::Level, overMap);
}
