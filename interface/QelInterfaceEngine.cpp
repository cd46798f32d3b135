// The interface engine at run time: the modal list, input routing to the top form,
// ticks, the drawing pass, the redraw rectangles and object deletion.
#include "interface/QelInterfaceEngine.h"

#include "foundation/QelLog.h"
#include "foundation/Services.h"

#include <algorithm>

TQelInterfaceEngine::TQelInterfaceEngine(const TQelClassReg& classes)
    : TQelEngine(classes), Scripts("Scripts", nullptr, {})
{
}

TQelInterfaceEngine::~TQelInterfaceEngine()
{
    // The list holds plain pointers to forms that Objects owns, so emptying it frees nothing.
    ModalList.clear();
}

TQelInterfaceEngine::TDispatch::~TDispatch()
{
    // A Clear that arrives while events are being dispatched only sets clearPending_. The last
    // dispatch to finish performs it, so objects are not freed while the handlers working on them
    // are still running.
    if (--engine_.depth_ == 0 && engine_.clearPending_) {
        engine_.clearPending_ = false;
        engine_.ClearNow();
    }
}

void TQelInterfaceEngine::ShowMessage(const std::string& message) const
{
    // Sends the message to the log, which also receives the message box, when a log exists.
    // Otherwise it goes straight to the box, and with neither the message is dropped.
    if (TQelLog* log = EngineLog())
        log->AddAndShow(message, MessageBox);
    else if (MessageBox)
        MessageBox->Show("", message);
}

IQelTextFont* TQelInterfaceEngine::FindFont(const std::string& name) const
{
    if (!FontEngine)
        return nullptr;
    // A variant name is tried first: with variant "Big", the name "Main" looks for "Main_Big" and
    // falls back to "Main".
    if (!FontVariant.empty() && !name.empty())
        if (IQelTextFont* font = FontEngine->FindFont(name + "_" + FontVariant))
            return font;
    return FontEngine->FindFont(name);
}

void TQelInterfaceEngine::ForEachForm(const std::function<void(TQelForm&)>& action)
{
    // Visits every form object the engine owns, whether or not it is shown.
    for (auto& object : Objects)
        if (auto* form = dynamic_cast<TQelForm*>(object.get()))
            action(*form);
}

// ---------------------------------------------------------------------------------------
// The modal list

bool TQelInterfaceEngine::IsShown(const TQelForm* form) const
{
    return std::find(ModalList.begin(), ModalList.end(), form) != ModalList.end();
}

void TQelInterfaceEngine::ShowModal(const std::string& name)
{
    QelGuard("TQelInterfaceEngine.ShowModal", [&] {
        // A form already in the list is not shown twice. A new one goes on top and is invalidated
        // and made visible before OnModalChange reports it.
        for (const TQelForm* form : ModalList)
            if (form->Name() == name)
                return;
        // Only forms can be shown; another object of that name is left alone.
        auto* form = dynamic_cast<TQelForm*>(GetObjectByName(name));
        if (!form || IsShown(form))
            return;
        ModalList.push_back(form);
        form->Invalidate();
        NeedRedraw = true;
        form->SetVisible(true);
        if (OnModalChange)
            OnModalChange(name, true);
    });
}

static std::string NotInModalList(const std::string& name)
{
    return "Exception error in [TQelInterfaceEngine.HideModal] [Name:" + name + "] not present in ModalList!";
}

void TQelInterfaceEngine::HideModal(const std::string& name)
{
    QelGuard("TQelInterfaceEngine.HideModal", [&] {
        if (ModalList.empty())
            return;
        // An empty list is passed over silently; a name not in the list is reported.
        if (std::none_of(ModalList.begin(), ModalList.end(), [&](const TQelForm* f) { return f->Name() == name; })) {
            ShowMessage(NotInModalList(name));
            return;
        }
        // Every form above the named one is hidden and popped first, each reported in turn. With
        // [A, B, C], hiding B removes C, then B, leaving [A].
        while (ModalList.back()->Name() != name) {
            TQelForm* top = ModalList.back();
            top->SetVisible(false);
            ModalList.pop_back();
            if (OnModalChange)
                OnModalChange(top->Name(), false);
        }
        TQelForm* named = ModalList.back();
        // Taken before the form is hidden, so the new top form redraws exactly the area it
        // uncovers.
        const TRect covered = named->ScreenRect();
        named->SetVisible(false);
        ModalList.pop_back();
        if (OnModalChange)
            OnModalChange(name, false);
        // The form now on top redraws the area the hidden one covered.
        if (TQelForm* top = TopModal()) {
            top->OldRect = covered;
            top->Invalidated = true;
        }
        NeedRedraw = true;
    });
}

void TQelInterfaceEngine::HideModal()
{
    if (TQelForm* top = TopModal())
        HideModal(top->Name());
}

void TQelInterfaceEngine::HideModalList()
{
    if (!ModalList.empty())
        HideModal(ModalList.front()->Name());
}

void TQelInterfaceEngine::ChangeModal(const std::string& hide, const std::string& show)
{
    QelGuard("TQelInterfaceEngine.ChangeModal", [&] {
        if (std::none_of(ModalList.begin(), ModalList.end(), [&](const TQelForm* f) { return f->Name() == hide; })) {
            ShowMessage(NotInModalList(hide));
        } else {
            const size_t before = ModalList.size();
            // Pops forms one at a time from the top, down to and including hide. With [A, B, C],
            // ChangeModal("B", "D") leaves [A, D].
            while (!ModalList.empty()) {
                const std::string top = ModalList.back()->Name();
                HideModal(top);
                if (top == hide)
                    break;
            }
            if (ModalList.size() < before)
                ShowModal(show);
        }
        // The whole screen is marked dirty whichever branch ran.
        DirtyRect = {0, 0, ScreenWidth, ScreenHeight};
        if (TQelForm* top = TopModal())
            top->Invalidate();
        NeedRedraw = true;
    });
}

void TQelInterfaceEngine::ChangeModal(const std::string& show)
{
    // Replaces the top form; with an empty list nothing is shown.
    if (TQelForm* top = TopModal())
        ChangeModal(top->Name(), show);
}

// ---------------------------------------------------------------------------------------
// Input

void TQelInterfaceEngine::KeyDown(TQelKeyEvent& event)
{
    QelGuard("TQelInterfaceEngine.KeyDown", [&] {
        // The dispatch guard keeps any Clear deferred until this event and its scripts are done.
        // Only the top form receives input; forms below it get none.
        TDispatch dispatch(*this);
        if (TQelForm* top = TopModal()) {
            // KeyFocus gets the key first, and the form sees it only when KeyFocus does not
            // consume it.
            if (!KeyFocus.KeyDown(*top, event.Key, event.Shift))
                top->KeyDown(event.Key, event.Shift);
            // A key's press clicks the form where the mark is; the mark stays, as the
            // mouse did not move. The host hands the same click to what lies under the form.
            if (std::optional<TPoint> at = KeyFocus.TakePress()) {
                // Scripts run between the press and the release, as they would after a real mouse
                // press.
                top->MouseDown(TQelMouseButton::Left, QelShift::kLeft, at->X, at->Y);
                RunScripts();
                top->MouseUp(TQelMouseButton::Left, 0, at->X, at->Y);
                keyClick_ = at;
            }
            RunScripts();
        }
    });
}

void TQelInterfaceEngine::KeyPress(char16_t& ch)
{
    QelGuard("TQelInterfaceEngine.KeyPress", [&] {
        TDispatch dispatch(*this);
        if (TQelForm* top = TopModal()) {
            top->KeyPress(ch);
            RunScripts();
        }
    });
}

void TQelInterfaceEngine::MouseDown(const TQelMouseEvent& event)
{
    QelGuard("TQelInterfaceEngine.MouseDown", [&] {
        TDispatch dispatch(*this);
        // Any mouse press removes the key-focus mark, even when no form is shown.
        KeyFocus.Clear();
        if (TQelForm* top = TopModal()) {
            top->MouseDown(event.Button, event.Shift, event.X, event.Y);
            RunScripts();
        }
    });
}

void TQelInterfaceEngine::MouseMove(const TQelMouseEvent& event)
{
    QelGuard("TQelInterfaceEngine.MouseMove", [&] {
        TDispatch dispatch(*this);
        if (TQelForm* top = TopModal()) {
            top->MouseMove(event.Shift, event.X, event.Y);
            RunScripts();
        }
    });
}

void TQelInterfaceEngine::MouseUp(const TQelMouseEvent& event)
{
    QelGuard("TQelInterfaceEngine.MouseUp", [&] {
        TDispatch dispatch(*this);
        if (TQelForm* top = TopModal()) {
            top->MouseUp(event.Button, event.Shift, event.X, event.Y);
            RunScripts();
        }
    });
}

bool TQelInterfaceEngine::MouseWheel(const TQelWheelEvent& event)
{
    return QelGuard("TQelInterfaceEngine.MouseWheel", [&] {
        TDispatch dispatch(*this);
        bool handled = false;
        if (TQelForm* top = TopModal()) {
            top->MouseWheel(event.Shift, event.Delta, {event.X, event.Y}, handled);
            RunScripts();
        }
        // Passed back so the caller can tell whether any object consumed the wheel.
        return handled;
    });
}

// ---------------------------------------------------------------------------------------
// Frame work

void TQelInterfaceEngine::Tick(int64_t time)
{
    TDispatch dispatch(*this);
    // Iterates over copies, because a tick may run code that changes the list or a form's
    // children. IsShown skips forms that an earlier tick hid. Only child forms directly under a
    // shown form are ticked here.
    for (TQelForm* form : std::vector<TQelForm*>(ModalList)) {
        if (!IsShown(form) || !form->Visible())
            continue;
        form->Tick(time);
        for (TQelInterfaceObject* child : std::vector<TQelInterfaceObject*>(form->Childs))
            if (auto* childForm = dynamic_cast<TQelForm*>(child); childForm && childForm->Visible())
                childForm->Tick(time);
    }
}

void TQelInterfaceEngine::Draw()
{
    if (Host && NeedRedraw) {
        // Bump maps are redrawn only when NeedRedraw is set, for visible forms and their visible
        // direct children.
        for (TQelForm* form : ModalList) {
            if (!form->Visible())
                continue;
            Host->DrawBumpMap(form->Picture(), form->CurrentBumpMap, form->AbsLeft, form->AbsTop);
            for (TQelInterfaceObject* child : form->Childs)
                if (child->Visible())
                    Host->DrawBumpMap(child->Picture(), child->CurrentBumpMap, child->AbsLeft, child->AbsTop);
        }
        NeedRedraw = false;
    }
    OpaqueRects.clear();
    for (const TQelForm* form : ModalList)
        if (form->Visible() && form->UseOpaqueRect)
            OpaqueRects.push_back(form->OpaqueRect);
    // Draws from the bottom form up. When the form directly above uses an opaque rectangle, the
    // form draws through DrawCovered with all collected rectangles instead of drawing fully.
    if (Host)
        for (size_t i = 0; i < ModalList.size(); ++i) {
            TQelForm* form = ModalList[i];
            if (!form->Visible())
                continue;
            const TQelForm* above = i + 1 < ModalList.size() ? ModalList[i + 1] : nullptr;
            if (above && above->UseOpaqueRect)
                form->DrawCovered(OpaqueRects);
            else
                form->Draw();
            Host->PostFormDraw(form->Name());
        }
    if (Host)
        if (const TQelForm* top = TopModal(); top && top->Visible())
            KeyFocus.Draw(*Host, *top);
    // Clears every dirty mark after drawing, so GetChangedRects must be called before Draw to see
    // this frame's changes.
    DirtyRect = {};
    for (auto& object : Objects)
        if (auto* o = dynamic_cast<TQelInterfaceObject*>(object.get())) {
            o->Invalidated = false;
            o->OldRect = {};
        }
}

std::vector<TRect> TQelInterfaceEngine::GetChangedRects() const
{
    std::vector<TRect> rects;
    // A changed object gives its current rectangle, plus the old one when it has moved.
    auto addMarked = [&](const TQelInterfaceObject& o) {
        rects.push_back(o.ScreenRect());
        if (!(o.OldRect == o.ScreenRect()))
            rects.push_back(o.OldRect);
    };
    for (const TQelForm* form : ModalList) {
        // Only invalidated forms are examined. A form gives both rectangles even when OldRect is
        // empty, and the result may repeat rectangles.
        if (!form->Invalidated)
            continue;
        rects.push_back(form->OldRect);
        rects.push_back(form->ScreenRect());
        for (const TQelInterfaceObject* child : form->Childs) {
            if (child->Invalidated) {
                addMarked(*child);
            } else if (const auto* childForm = dynamic_cast<const TQelForm*>(child)) {
                for (const TQelInterfaceObject* grandchild : childForm->Childs)
                    if (grandchild->Invalidated)
                        addMarked(*grandchild);
            }
        }
    }
    return rects;
}

std::vector<TRect> TQelInterfaceEngine::GetAllRects() const
{
    std::vector<TRect> rects;
    for (const TQelForm* form : ModalList) {
        // Each shown form counts whether visible or not. Its visible children and their visible
        // children follow.
        rects.push_back(MakeRect(form->Left(), form->Top(), form->Width(), form->Height()));
        for (const TQelInterfaceObject* child : form->Childs) {
            if (!child->Visible())
                continue;
            rects.push_back(child->ScreenRect());
            if (const auto* childForm = dynamic_cast<const TQelForm*>(child))
                for (const TQelInterfaceObject* grandchild : childForm->Childs)
                    if (grandchild->Visible())
                        rects.push_back(grandchild->ScreenRect());
        }
    }
    return rects;
}

std::vector<std::string> TQelInterfaceEngine::GetPicturesList() const
{
    std::vector<std::string> pictures;
    // Unique non-empty picture names from every form object, in first-seen order.
    for (const auto& object : Objects)
        if (const auto* form = dynamic_cast<const TQelForm*>(object.get()))
            for (const std::string& name : form->GetPictures())
                if (!name.empty() && std::find(pictures.begin(), pictures.end(), name) == pictures.end())
                    pictures.push_back(name);
    return pictures;
}

void TQelInterfaceEngine::UpdateScreenSize()
{
    if (!Host)
        return;
    TQelSize size = Host->GetScreenSize();
    // Forms are refreshed only when the host's screen size actually changed.
    if (size.Width == ScreenWidth && size.Height == ScreenHeight)
        return;
    ScreenWidth = size.Width;
    ScreenHeight = size.Height;
    RefreshForms();
}

void TQelInterfaceEngine::RefreshForms()
{
    ForEachForm([](TQelForm& form) {
        // The class name must match exactly, so a form type reporting another name is not
        // refreshed.
        if (std::string_view(form.ClassName()) == "TQelForm")
            form.Refresh();
    });
}

// ---------------------------------------------------------------------------------------
// Objects

void TQelInterfaceEngine::FreeObject(const TQelObject* object)
{
    // Finds the object by address and deletes it by index; an object the engine does not hold is
    // ignored.
    for (size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i].get() == object) {
            TQelEngine::DeleteObject(static_cast<int>(i));
            return;
        }
}

void TQelInterfaceEngine::DeleteObject(const std::string& name)
{
    TQelObject* object = GetObjectByName(name);
    if (!object)
        return;
    // A child listed in its parent form is removed through that form.
    if (auto* parent = dynamic_cast<TQelForm*>(object->ParentObject);
        parent && std::find(parent->Childs.begin(), parent->Childs.end(), object) != parent->Childs.end()) {
        parent->DeleteChild(name);
        return;
    }
    auto* form = dynamic_cast<TQelForm*>(object);
    // A form is hidden here only when it is on top. A form shown lower is taken out of the list by
    // ObjectDeleting. Its children go before the form itself.
    if (form && TopModal() == form)
        HideModal(name);
    if (form)
        form->DeleteChilds();
    FreeObject(object);
}

void TQelInterfaceEngine::ObjectDeleting(TQelObject& dying)
{
    // Wherever the form stands in the list: a freed form must never be drawn.
    std::erase(ModalList, &dying);
    KeyFocus.Forget(&dying);
    TQelEngine::ObjectDeleting(dying);
}

TQelObject* TQelInterfaceEngine::ScriptSender() const
{
    // Null for an empty name or for a sender that no longer exists.
    return scriptSender_.empty() ? nullptr : GetObjectByName(scriptSender_);
}

void TQelInterfaceEngine::Clear()
{
    if (depth_ > 0) {
        clearPending_ = true;
        return;
    }
    ClearNow();
}

void TQelInterfaceEngine::ClearNow()
{
    // The engine's own lists are emptied before the base clears its objects, so no modal entry is
    // left pointing at a form that may be freed.
    ModalList.clear();
    Scripts.ClearChildren();
    modProps_.clear();
    scriptSender_.clear();
    TQelEngine::Clear();
}
