// The keyboard's way through a window: a focus over the top form's buttons (labels with
// an OnMouseUp), check boxes, radio buttons, sliders and text widgets, moved by Tab and the
// arrows, pressed by Enter and Space, drawn as a mark inside the widget; Esc as the
// window's cancel when no hot key of the window takes it.
//
// The focus belongs to one form: when another form comes on top, the focus starts again.
// A widget that has the focus and is hidden or disabled meanwhile is passed over as if
// nothing had the focus. The mouse pressing anywhere puts the mark away.
#pragma once

#include "foundation/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

class IQelGraphic4;
class TQelForm;
class TQelInterfaceObject;
class TQelLabel;
class TQelObject;

// The widgets of a visible form the keyboard reaches, in the order of the interface file
// (child forms that are shown take their place among them).
std::vector<TQelInterfaceObject*> KeyTargets(const TQelForm& form);

// The target an arrow leads to from `from` in the direction (dx, dy), one of them 0 and
// the other 1 or -1: the nearest centre ahead of it, sideways distance weighing five
// times, so the arrows keep to a row or a column while it has widgets that way.
// Null when nothing lies that way.
TQelInterfaceObject* TargetInDirection(const std::vector<TQelInterfaceObject*>& targets,
                                       const TQelInterfaceObject& from, int dx, int dy);

// The button Esc presses in a window none of whose hot keys takes Esc: the first button
// named "..._BCancel", else the first named "..._BSkip" (a story's way out), else the
// window's only button (a message's OK), else none.
TQelLabel* CancelButton(const TQelForm& form);

class TQelKeyFocus {
public:
    // A key for the top form, before the form's own widgets see it; true when the key was
    // used and must go no further.
    bool KeyDown(TQelForm& top, uint16_t key, uint32_t shift);
    // Where the key that was just used presses, once: a press is a click at the widget's
    // centre, so the widget's own rules and the screen under it apply as for the mouse.
    std::optional<TPoint> TakePress();
    // The widget with the mark on that form; null when the mark is away.
    TQelInterfaceObject* Current(const TQelForm& top) const;
    // Puts the mark away (the mouse took over).
    void Clear();
    void Forget(const TQelObject* dying);
    // Draws the mark over the top form, when it has one.
    void Draw(IQelGraphic4& host, const TQelForm& top) const;

private:
    void MoveTo(TQelForm& top, const std::vector<TQelInterfaceObject*>& targets, TQelInterfaceObject* target);

    const TQelForm* form_ = nullptr;
    TQelInterfaceObject* current_ = nullptr;
    std::optional<TPoint> press_;
};
