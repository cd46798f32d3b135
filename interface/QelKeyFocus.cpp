// The keyboard focus over a window's widgets: which widgets it reaches, where Tab and the
// arrows take it, what Enter, Space and Esc press, and the mark drawn inside the widget.
#include "interface/QelKeyFocus.h"

#include "interface/QelForm.h"
#include "interface/QelLabel.h"
#include "interface/QelOnScreenKeyboard.h"
#include "interface/QelSlider.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The mark: a raspberry rim inside the widget's edge with a honey glow within it, so it
// reads on the cream cards and on the raspberry buttons alike. Colours are 0xBBGGRR.
constexpr int32_t kRimColour = 0x7C51E0;   // raspberry #E0517C
constexpr int32_t kGlowColour = 0x8AE0FF;  // honey #FFE08A
constexpr uint8_t kRimOpacity = 230;
constexpr uint8_t kGlowOpacity = 170;
constexpr int32_t kRimWidth = 3;
constexpr int32_t kGlowWidth = 2;
// The corners are left out by this much so the rim follows the rounded buttons.
constexpr int32_t kCornerCut = 6;
// A slider step when the slider names none: a tenth of its range.
constexpr int32_t kSliderStepsPerRange = 10;
// Sideways distance counts this much more than distance ahead when an arrow picks: a
// button of the next row must lie five times nearer than one further along this row.
constexpr int32_t kSidewaysWeight = 5;

bool IsCheckOrRadio(const TQelInterfaceObject& o)
{
    return dynamic_cast<const TQelCheckBox*>(&o) || dynamic_cast<const TQelRadioButton*>(&o);
}

// A label pressed like a button: a check box, a radio button, a label with a script, or
// one drawn as a button (a pressed picture) whose click the screen under it handles.
const TQelLabel* Pressable(const TQelInterfaceObject& o)
{
    const auto* label = dynamic_cast<const TQelLabel*>(&o);
    if (!label || !label->Enabled)
        return nullptr;
    return IsCheckOrRadio(o) || dynamic_cast<const TQelKeyCap*>(&o) || !label->OnMouseUp.empty() ||
                   !label->MouseDownPicture.empty()
               ? label
               : nullptr;
}

bool InFocusList(const TQelFocusedObject& o)
{
    const TQelForm* form = o.ParentForm();
    return form && std::find(form->FocusList.begin(), form->FocusList.end(), &o) != form->FocusList.end();
}

bool IsTarget(const TQelInterfaceObject& o)
{
    if (!o.Visible() || o.Width() <= 0 || o.Height() <= 0)
        return false;
    if (const auto* text = dynamic_cast<const TQelFocusedObject*>(&o))
        return InFocusList(*text);
    return Pressable(o) || dynamic_cast<const TQelSlider*>(&o);
}

// The text widgets of one form keep their TabOrder among themselves: they take the places
// of the file order the form's text widgets hold, in the order of the form's focus list.
void CollectTargets(const TQelForm& form, std::vector<TQelInterfaceObject*>& out)
{
    std::vector<size_t> textSlots;
    std::vector<TQelInterfaceObject*> texts;
    for (TQelInterfaceObject* child : form.Childs) {
        if (const auto* sub = dynamic_cast<const TQelForm*>(child)) {
            if (sub->Visible())
                CollectTargets(*sub, out);
        } else if (IsTarget(*child)) {
            if (dynamic_cast<const TQelFocusedObject*>(child)) {
                textSlots.push_back(out.size());
                texts.push_back(child);
            }
            out.push_back(child);
        }
    }
    auto tabPlace = [&](const TQelInterfaceObject* o) {
        return std::find(form.FocusList.begin(), form.FocusList.end(), o) - form.FocusList.begin();
    };
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const auto* a, const auto* b) { return tabPlace(a) < tabPlace(b); });
    for (size_t i = 0; i < texts.size(); ++i)
        out[textSlots[i]] = texts[i];
}

TPoint Centre(const TQelInterfaceObject& o)
{
    return {o.AbsLeft + o.Width() / 2, o.AbsTop + o.Height() / 2};
}

// Whether a label the form hands keys to (as the form's own key dispatch does) takes Esc.
bool HotKeyTakesEsc(const TQelForm& form)
{
    for (const TQelInterfaceObject* child : form.Childs) {
        if (!child->Visible())
            continue;
        if (const auto* sub = dynamic_cast<const TQelForm*>(child)) {
            if (HotKeyTakesEsc(*sub))
                return true;
            continue;
        }
        for (const TQelHotKey& k : child->HotKeys)
            if (k.Code == 0 || k.Code == QelKey::kEscape)
                return true;
    }
    return false;
}

void StepSlider(TQelSlider& slider, int direction)
{
    const int32_t range = slider.Max() - slider.Min;
    const int32_t step = slider.Step > 0 ? slider.Step : std::max(1, range / kSliderStepsPerRange);
    slider.SetPosition(slider.Position() + direction * step);
}

void DrawStrip(IQelGraphic4& host, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour,
               uint8_t opacity)
{
    if (left < right && top < bottom)
        host.DrawRect({}, {left, top, right, bottom}, colour, opacity, true);
}

// A frame of strips `width` thick inside r, without its corners.
void DrawFrame(IQelGraphic4& host, const TRect& r, int32_t width, int32_t cut, int32_t colour, uint8_t opacity)
{
    DrawStrip(host, r.Left + cut, r.Top, r.Right - cut, r.Top + width, colour, opacity);
    DrawStrip(host, r.Left + cut, r.Bottom - width, r.Right - cut, r.Bottom, colour, opacity);
    DrawStrip(host, r.Left, r.Top + cut, r.Left + width, r.Bottom - cut, colour, opacity);
    DrawStrip(host, r.Right - width, r.Top + cut, r.Right, r.Bottom - cut, colour, opacity);
}

}  // namespace

std::vector<TQelInterfaceObject*> KeyTargets(const TQelForm& form)
{
    std::vector<TQelInterfaceObject*> targets;
    if (form.Visible())
        CollectTargets(form, targets);
    return targets;
}

TQelInterfaceObject* TargetInDirection(const std::vector<TQelInterfaceObject*>& targets,
                                       const TQelInterfaceObject& from, int dx, int dy)
{
    const TPoint start = Centre(from);
    TQelInterfaceObject* best = nullptr;
    int64_t bestScore = 0;
    for (TQelInterfaceObject* t : targets) {
        if (t == &from)
            continue;
        const TPoint c = Centre(*t);
        const int64_t ahead = static_cast<int64_t>(c.X - start.X) * dx + static_cast<int64_t>(c.Y - start.Y) * dy;
        const int64_t sideways =
            std::llabs(static_cast<int64_t>(c.X - start.X) * dy) + std::llabs(static_cast<int64_t>(c.Y - start.Y) * dx);
        if (ahead <= 0)
            continue;
        const int64_t score = ahead + kSidewaysWeight * sideways;
        if (!best || score < bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best;
}

TQelLabel* CancelButton(const TQelForm& form)
{
    std::vector<TQelLabel*> buttons;
    // An on-screen keyboard's keys are no way out of their window.
    for (TQelInterfaceObject* t : KeyTargets(form))
        if (Pressable(*t) && !IsCheckOrRadio(*t) && !dynamic_cast<const TQelKeyCap*>(t))
            buttons.push_back(dynamic_cast<TQelLabel*>(t));
    for (const char* ending : {"_BCancel", "_BSkip"})
        for (TQelLabel* b : buttons)
            if (b->Name().ends_with(ending))
                return b;
    return buttons.size() == 1 ? buttons.front() : nullptr;
}

TQelInterfaceObject* TQelKeyFocus::Current(const TQelForm& top) const
{
    if (form_ != &top || !current_ || !IsTarget(*current_))
        return nullptr;
    // A widget inside a page that was hidden since is no longer reachable.
    for (const TQelInterfaceObject* o = current_->ParentInterfaceObject(); o && o != &top;
         o = o->ParentInterfaceObject())
        if (!o->Visible())
            return nullptr;
    return current_;
}

std::optional<TPoint> TQelKeyFocus::TakePress()
{
    std::optional<TPoint> press = press_;
    press_.reset();
    return press;
}

void TQelKeyFocus::Clear()
{
    if (current_)
        current_->Invalidate();
    form_ = nullptr;
    current_ = nullptr;
}

void TQelKeyFocus::Forget(const TQelObject* dying)
{
    if (dying == current_ || dying == form_) {
        form_ = nullptr;
        current_ = nullptr;
    }
}

void TQelKeyFocus::MoveTo(TQelForm& top, const std::vector<TQelInterfaceObject*>& targets, TQelInterfaceObject* target)
{
    if (current_ && current_ != target)
        current_->Invalidate();
    form_ = &top;
    current_ = target;
    target->Invalidate();
    // Typing goes to the text widget the mark is on, as after a click on it, and to no
    // other: a Space that presses a marked button must not also type into a name.
    for (TQelInterfaceObject* t : targets)
        if (auto* text = dynamic_cast<TQelFocusedObject*>(t); text && text != target && text->Focused())
            text->SetFocused(false);
    if (auto* text = dynamic_cast<TQelFocusedObject*>(target))
        text->SetFocused(true);
}

bool TQelKeyFocus::KeyDown(TQelForm& top, uint16_t key, uint32_t shift)
{
    constexpr uint32_t kChords = QelShift::kCtrl | QelShift::kAlt;
    if (shift & kChords)
        return false;
    const std::vector<TQelInterfaceObject*> targets = KeyTargets(top);
    TQelInterfaceObject* current = Current(top);
    // Without the mark, a text widget that has the keyboard (from the file or a click) is
    // where Tab goes on from.
    TQelInterfaceObject* from = current;
    if (!from)
        for (TQelInterfaceObject* t : targets)
            if (auto* text = dynamic_cast<TQelFocusedObject*>(t); text && text->Focused())
                from = t;
    const bool onText = from && dynamic_cast<TQelFocusedObject*>(from);

    switch (key) {
    case QelKey::kTab: {
        if (targets.empty())
            return false;
        const int count = static_cast<int>(targets.size());
        const int step = (shift & QelShift::kShift) ? -1 : 1;
        const auto at = std::find(targets.begin(), targets.end(), from);
        int index = at == targets.end() ? (step > 0 ? -1 : count) : static_cast<int>(at - targets.begin());
        index = (index + step + count) % count;
        MoveTo(top, targets, targets[static_cast<size_t>(index)]);
        return true;
    }
    case QelKey::kLeft:
    case QelKey::kRight:
    case QelKey::kUp:
    case QelKey::kDown: {
        // The caret keys of a text widget stay its own.
        if (onText || targets.empty())
            return false;
        const int dx = key == QelKey::kLeft ? -1 : key == QelKey::kRight ? 1 : 0;
        const int dy = key == QelKey::kUp ? -1 : key == QelKey::kDown ? 1 : 0;
        if (!current) {
            MoveTo(top, targets, targets.front());
            return true;
        }
        if (auto* slider = dynamic_cast<TQelSlider*>(current)) {
            const bool horizontal = slider->Orientation() == TTrackBarOrientation::trHorizontal;
            if ((horizontal && dx != 0) || (!horizontal && dy != 0)) {
                StepSlider(*slider, dx + dy);
                return true;
            }
        }
        if (TQelInterfaceObject* next = TargetInDirection(targets, *current, dx, dy))
            MoveTo(top, targets, next);
        return true;
    }
    case QelKey::kEnter:
    case QelKey::kSpace:
        // Without the mark Enter is the window's hot key; on a text widget both type.
        if (!current || onText || !Pressable(*current))
            return false;
        press_ = Centre(*current);
        current->Invalidate();
        return true;
    case QelKey::kEscape:
        if (HotKeyTakesEsc(top))
            return false;
        if (TQelLabel* cancel = CancelButton(top)) {
            press_ = Centre(*cancel);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TQelKeyFocus::Draw(IQelGraphic4& host, const TQelForm& top) const
{
    const TQelInterfaceObject* current = Current(top);
    if (!current)
        return;
    const TRect r = current->ScreenRect();
    DrawFrame(host, r, kRimWidth, kCornerCut, kRimColour, kRimOpacity);
    const TRect inner{r.Left + kRimWidth, r.Top + kRimWidth, r.Right - kRimWidth, r.Bottom - kRimWidth};
    DrawFrame(host, inner, kGlowWidth, kCornerCut - kRimWidth, kGlowColour, kGlowOpacity);
}
