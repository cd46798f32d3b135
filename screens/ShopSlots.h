// The catalogue's slot widgets by page and number, for the files of the catalogue screen.
#pragma once

#include "foundation/Geometry.h"
#include "foundation/Text.h"
#include "interface/QelInterfaceEngine.h"
#include "interface/QelInterfaceObject.h"

#include <cstdint>
#include <string>

inline constexpr const char* kWear = "WShop_TFWear_";
inline constexpr const char* kInterior = "WShop_TFInterior_";

inline std::string Slot(const char* page, const char* companion, int32_t slot)
{
    return std::string(page) + companion + IntToStr(slot);
}

// Where a widget is on the screen; empty when there is none of that name.
inline TRect WidgetRect(const TQelInterfaceEngine& engine, const std::string& name)
{
    const auto* widget = dynamic_cast<const TQelInterfaceObject*>(engine.GetObjectByName(name));
    return widget ? widget->ScreenRect() : TRect{};
}
