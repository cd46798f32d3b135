// Widgets of the running game for the input scripts.
#include "app/GameWidgets.h"

#include "app/QelGameEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"

// Finds the named object through the interface engine and gives a centre only when it is an
// interface object, it and every parent up the chain are visible, and the outermost parent is a
// form that the engine shows. The midpoint rounds toward zero: a rect from Left 100 to Right 201
// gives X 150.
std::optional<TPoint> TGameWidgets::VisibleWidgetCentre(const std::string& name) const
{
    const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
    const auto* widget = ui ? dynamic_cast<const TQelInterfaceObject*>(ui->GetObjectByName(name)) : nullptr;
    if (!widget)
        return std::nullopt;
    const TQelInterfaceObject* outer = widget;
    for (const TQelInterfaceObject* o = widget; o; o = o->ParentInterfaceObject()) {
        if (!o->Visible())
            return std::nullopt;
        outer = o;
    }
    const auto* window = dynamic_cast<const TQelForm*>(outer);
    if (!window || !ui->IsShown(window))
        return std::nullopt;
    const TRect r = widget->ScreenRect();
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}
