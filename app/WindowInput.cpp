// The main window's input: mouse and keyboard handlers, the shell's own key commands,
// window events, and the switch between full screen and window.
#include "app/QelGameEngine.h"

#include "app/ScreenSet.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "interface/QelKeyFocus.h"
#include "platform/GameWindow.h"
#include "platform/KeyCodes.h"

#include <array>
#include <optional>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFrameSurface = "MemorySurface";
// The window of a day being played: under it the pad's B is the right button only.
constexpr const char* kDayWindow = "WGame";

// The shell's key commands; a row applies when its modifiers are held (others may be too)
// and, for a row that names one, in its screen mode only.
struct TKeyCommand {
    int32_t Key;
    uint32_t Modifiers;
    bool DebugOnly;
    void (*Run)(TQelGameEngine& engine);
    std::optional<TScreenMode> Mode = std::nullopt;
};

const std::array kKeyCommands{
    TKeyCommand{KeyCode::Enter, ShiftState::Alt, false, [](TQelGameEngine& e) { e.ChangewindowMode(); }},
    TKeyCommand{KeyCode::LetterA + ('F' - 'A'), 0, true, [](TQelGameEngine& e) { e.ToggleFpsOverlay(); }},
    TKeyCommand{KeyCode::Numpad0 + 6, 0, true, [](TQelGameEngine& e) { e.ToggleFpsOverlay(); }},
    TKeyCommand{KeyCode::LetterA + ('G' - 'A'), 0, true,
                [](TQelGameEngine& e) { e.ToggleGridOverlay(); }},
    TKeyCommand{KeyCode::LetterA + ('E' - 'A'), ShiftState::Ctrl, true,
                [](TQelGameEngine& e) { e.Shared().Shell.SplashStartTime = e.Shared().Shell.FrameTime; }},
    TKeyCommand{KeyCode::LetterA + ('P' - 'A'), ShiftState::Ctrl, false, [](TQelGameEngine& e) { e.SaveScreenshot(); }},
    TKeyCommand{KeyCode::LetterA + ('I' - 'A'), ShiftState::Ctrl, true, [](TQelGameEngine& e) { e.ReloadInterface(); }},
    TKeyCommand{KeyCode::F1, 0, true,
                [](TQelGameEngine& e) {
                    if (TScreenSet* screens = e.Engines().Screens.get())
                        screens->Level.CompleteDayNow();
                }},
    TKeyCommand{KeyCode::LetterA + ('D' - 'A'), ShiftState::Ctrl, true,
                [](TQelGameEngine& e) {
                    if (TScreenSet* screens = e.Engines().Screens.get())
                        screens->Level.Demos().Toggle(screens->Level.Session());
                }},
    TKeyCommand{KeyCode::LetterA + ('S' - 'A'), ShiftState::Ctrl, true,
                [](TQelGameEngine& e) {
                    if (TScreenSet* screens = e.Engines().Screens.get()) {
                        screens->Level.PauseDay();
                        screens->Shop.CreateAndShowShop(false);
                    }
                }},
    TKeyCommand{KeyCode::Esc, 0, true,
                [](TQelGameEngine& e) {
                    if (TScreenSet* screens = e.Engines().Screens.get())
                        screens->Level.BackFromDebugShop();
                },
                TScreenMode::smShop},
    // Esc elsewhere and the keys of the levels, the shop and the editors belong to their screens.
};

constexpr const char* kShotsFolder = "Shots";
constexpr int kLastShotNumber = 9999;

TQelMouseButton QelButton(TMouseButton button)
{
    return button == TMouseButton::Left ? TQelMouseButton::Left : button == TMouseButton::Right ? TQelMouseButton::Right
                                                                                             : TQelMouseButton::Middle;
}

TQelMouseEvent QelMouse(TMouseButton button, uint32_t shift, int x, int y)
{
    return TQelMouseEvent{QelButton(button), shift, x, y};
}

// The number of a "ShotNNNN.jpg" file name, or 0.
int ShotNumber(const std::string& name)
{
    if (name.size() != 12 || !name.starts_with("Shot") || !name.ends_with(".jpg"))
        return 0;
    int number = 0;
    for (size_t i = 4; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The places the pad cursor settles on: the buttons of the top window and, under the
// day's own window, the pieces or cells of the day's board.
std::vector<TPoint> PointTargets(const TEngines& e)
{
    std::vector<TPoint> targets;
    const TQelForm* top = e.Interface ? e.Interface->TopModal() : nullptr;
    if (!top)
        return targets;
    for (const TQelInterfaceObject* o : KeyTargets(*top))
        targets.push_back({o->AbsLeft + o->Width() / 2, o->AbsTop + o->Height() / 2});
    if (top->Name() == kDayWindow && e.Screens)
        e.Screens->Level.PointTargets(targets);
    return targets;
}

// The keyboard's play of a day. A day has no widgets to step through, so the keyboard plays
// it with the pad's cursor: the arrows step it from piece to piece (or cell to cell of the
// bonus box), Space and Enter press the left button there, Backspace and Delete the right
// one. The window's own keyboard mark (Tab) and chords keep their keys. True when the key
// was used; what it does is in produced.
bool DayKey(const TEngines& e, TScreenMode mode, TPadCursor& pad, int32_t key, uint32_t shift,
            std::vector<TInputEvent>& produced)
{
    constexpr uint32_t kChords = ShiftState::Ctrl | ShiftState::Alt;
    TQelForm* top = e.Interface ? e.Interface->TopModal() : nullptr;
    TStandardLevelScreen* level = e.Screens ? &e.Screens->Level : nullptr;
    if ((shift & kChords) || !top || top->Name() != kDayWindow || !level || !level->Session() ||
        e.Interface->KeyFocus.Current(*top))
        return false;
    const int dx = key == KeyCode::Left ? -1 : key == KeyCode::Right ? 1 : 0;
    const int dy = key == KeyCode::Up ? -1 : key == KeyCode::Down ? 1 : 0;
    if (dx != 0 || dy != 0) {
        std::vector<TPoint> board;
        level->PointTargets(board);
        if (board.empty())
            return false;
        pad.StepTo(dx, dy, board, produced);
    } else if (key == KeyCode::Space || key == KeyCode::Enter) {
        // Only once the arrows have put the cursor on the board: before that Enter and
        // Space are the window's. While a story plays over the day Enter stays its Next.
        if (!pad.Active() || (key == KeyCode::Enter && mode == TScreenMode::smDialog))
            return false;
        pad.Click(TMouseButton::Left, produced);
    } else if (key == KeyCode::Backspace || key == KeyCode::Delete) {
        if (!pad.Active())
            return false;
        pad.Click(TMouseButton::Right, produced);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void TQelGameEngine::HandleInput(const TInputEvent& event)
{
    if (IsPadEvent(event)) {
        shared_.Shell.Pointing = TPointing::Pad;
        // B backs out of a window; over the day's own board it only lets go of a piece.
        const TQelForm* top = e_->Interface ? e_->Interface->TopModal() : nullptr;
        const bool backOut = !(top && top->Name() == kDayWindow);
        std::vector<TInputEvent> produced;
        pointers_.Pad.Handle(event, backOut, produced);
        for (const TInputEvent& e : produced)
            Dispatch(e);
        return;
    }
    if (IsTouchEvent(event)) {
        shared_.Shell.Pointing = TPointing::Touch;
        std::vector<TInputEvent> produced;
        pointers_.Touch.Feed(event, shared_.Shell.FrameTime, produced);
        for (const TInputEvent& e : produced) {
            pointers_.Pad.MouseAt(e.X, e.Y);
            Dispatch(e);
        }
        return;
    }
    const bool mouse = event.Kind == TInputKind::MouseMove || event.Kind == TInputKind::MouseDown ||
                       event.Kind == TInputKind::MouseUp;
    if (mouse) {
        shared_.Shell.Pointing = TPointing::Mouse;
        pointers_.Pad.MouseAt(event.X, event.Y);
    }
    if (event.Kind == TInputKind::KeyDown) {
        std::vector<TInputEvent> produced;
        if (DayKey(*e_, shared_.Shell.ScreenMode, pointers_.Pad, event.Key, event.Shift, produced)) {
            for (const TInputEvent& e : produced)
                Dispatch(e);
            return;
        }
    }
    Dispatch(event);
}

void TQelGameEngine::TickPadCursor(int64_t now)
{
    const int64_t elapsed = pointers_.PadTickAt == 0 ? 0 : now - pointers_.PadTickAt;
    pointers_.PadTickAt = now;
    std::vector<TInputEvent> produced;
    pointers_.Pad.SetSnap(shared_.Options.PadSnap != 0);
    const std::vector<TPoint> targets = pointers_.Pad.Active() ? PointTargets(*e_) : std::vector<TPoint>();
    pointers_.Pad.Tick(elapsed, produced, targets);
    for (const TInputEvent& e : produced)
        Dispatch(e);
}

void TQelGameEngine::Dispatch(const TInputEvent& event)
{
    switch (event.Kind) {
    case TInputKind::MouseMove:
        FormMouseMove(event.Shift, event.X, event.Y);
        break;
    case TInputKind::MouseDown:
        FormMouseDown(event.Button, event.Shift, event.X, event.Y);
        break;
    case TInputKind::MouseUp:
        FormMouseUp(event.Button, event.Shift, event.X, event.Y);
        break;
    case TInputKind::MouseWheel:
        FormMouseWheel(event.WheelDelta, event.Shift, event.X, event.Y);
        break;
    case TInputKind::KeyDown:
        FormKeyDown(event.Key, event.Shift);
        break;
    case TInputKind::KeyPress:
        FormKeyPress(event.Char);
        break;
    case TInputKind::PadDown:
    case TInputKind::PadUp:
    case TInputKind::PadStick:
    case TInputKind::TouchDown:
    case TInputKind::TouchMove:
    case TInputKind::TouchUp:
        // Turned into mouse and key events before they come here.
        break;
    }
}

void TQelGameEngine::HandleWindowEvent(TWindowEvent event)
{
    switch (event) {
    case TWindowEvent::Close:
        FormClose();
        break;
    case TWindowEvent::FocusGained:
        FormActivate();
        break;
    case TWindowEvent::FocusLost:
        FormDeactivate();
        break;
    case TWindowEvent::Exposed:
        FormPaint();
        break;
    case TWindowEvent::Moved:
        // Moving the window changes no option.
        break;
    }
}

void TQelGameEngine::FormMouseDown(TMouseButton button, uint32_t shift, int x, int y)
{
    shared_.Shell.MouseX = x;
    shared_.Shell.MouseY = y;
    const TQelMouseEvent event = QelMouse(button, shift, x, y);
    if (e_->Interface)
        e_->Interface->MouseDown(event);
    if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode))
        screen->MouseDown(event);
}

void TQelGameEngine::FormMouseUp(TMouseButton button, uint32_t shift, int x, int y)
{
    shared_.Shell.MouseX = x;
    shared_.Shell.MouseY = y;
    const TQelMouseEvent event = QelMouse(button, shift, x, y);
    if (e_->Interface) {
        const TQelForm* top = e_->Interface->TopModal();
        e_->Interface->MouseUp(event);
        if (e_->Screens && top)
            e_->Screens->WindowMouseUp(top->Name());
    }
    if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode))
        screen->MouseUp(event);
}

void TQelGameEngine::FormMouseMove(uint32_t shift, int x, int y)
{
    shared_.Shell.MouseX = x;
    shared_.Shell.MouseY = y;
    const TQelMouseEvent event = QelMouse(TMouseButton::Left, shift, x, y);
    if (e_->Interface)
        e_->Interface->MouseMove(event);
    if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode))
        screen->MouseMove(event);
}

void TQelGameEngine::FormMouseWheel(int delta, uint32_t shift, int x, int y)
{
    shared_.Shell.MouseX = x;
    shared_.Shell.MouseY = y;
    const TQelWheelEvent event{shift, delta, x, y};
    if (e_->Interface && !e_->Surfaces->Progress)
        e_->Interface->MouseWheel(event);
    if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode))
        screen->MouseWheel(event);
}

void TQelGameEngine::FormKeyDown(int32_t key, uint32_t shift)
{
    constexpr uint32_t kModifiers = ShiftState::Shift | ShiftState::Alt | ShiftState::Ctrl;
    for (const TKeyCommand& command : kKeyCommands) {
        if (command.Key != key || (shift & kModifiers & command.Modifiers) != command.Modifiers)
            continue;
        if ((command.DebugOnly && !shared_.Options.IsDebugMode()) || (command.Mode && *command.Mode != shared_.Shell.ScreenMode))
            continue;
        command.Run(*this);
        return;
    }
    TQelKeyEvent event{static_cast<uint16_t>(key), shift};
    if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode); screen && screen->KeyDown(event))
        return;
    // The interface takes the rest, except while the loading holds the loop.
    if (e_->Interface && !e_->Surfaces->Progress) {
        const TQelForm* top = e_->Interface->TopModal();
        e_->Interface->KeyDown(event);
        // A key that pressed a widget clicked it: the screen sees that click as it sees
        // the mouse's (the story's buttons are the dialog's to handle).
        if (std::optional<TPoint> at = e_->Interface->TakeKeyClick())
            if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode)) {
                screen->MouseDown(QelMouse(TMouseButton::Left, ShiftState::Left, at->X, at->Y));
                screen->MouseUp(QelMouse(TMouseButton::Left, 0, at->X, at->Y));
            }
        // A key may press the options window's boxes and sliders as a click does.
        if (e_->Screens && top)
            e_->Screens->WindowMouseUp(top->Name());
    }
}

void TQelGameEngine::FormKeyPress(char16_t key)
{
    if (e_->Interface && !e_->Surfaces->Progress)
        e_->Interface->KeyPress(key);
}

void TQelGameEngine::ReloadInterface()
{
    // The windows are read again from the data, so a window being laid out can be seen
    // without restarting; every window shown comes back in its place, the top one on top
    // (an editor's bar over the scene, a question over its window).
    if (!e_->Interface || e_->Interface->Dispatching())
        return;
    std::vector<std::string> shown;
    for (const TQelForm* form : e_->Interface->ModalList)
        if (form)
            shown.push_back(form->Name());
    // What the game itself set while it ran stays: which widgets show, their texts and
    // checks (a score, a typed number, a debug button). Places, sizes, pictures and fonts
    // come from the file, which is what a window is reloaded to see.
    struct TKept {
        std::string Object, Property, Value;
    };
    std::vector<TKept> kept;
    for (const auto& object : e_->Interface->Objects)
        for (const char* property : {"Visible", "Enabled", "Checked", "Caption"})
            if (const TQelPropInfo* info = object ? object->Properties().Find(property) : nullptr)
                kept.push_back({object->Name(), property, VariantToString(GetPropValue(*object, *info))});
    LogAndCarryOn(*e_->Log, "Error ReloadInterface", [&] {
        e_->Interface->Clear();
        e_->Interface->LoadFromSource(*e_->Data, "Glimmora.li");
        e_->Interface->RefreshForms();
        for (const TKept& k : kept)
            e_->Interface->SetObjectProperty(k.Object, k.Property, k.Value);
        for (const std::string& name : shown)
            e_->Interface->ShowModal(name);
    });
    MarkWholeScreen();
}

void TQelGameEngine::ToggleFpsOverlay() { state_.FpsOverlay = !state_.FpsOverlay; }

void TQelGameEngine::ToggleGridOverlay()
{
    state_.GridOverlay = !state_.GridOverlay;
    if (!state_.GridOverlay)
        MarkWholeScreen();
}

void TQelGameEngine::SaveScreenshot()
{
    // Numbered after the highest shot of any number, so a new shot never replaces an
    // older one, however many there are.
    const fs::path folder = shared_.UserFolder / kShotsFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    int highest = 0;
    for (const std::string& name : ListFolder(folder))
        highest = std::max(highest, ShotNumber(name));
    if (highest >= kLastShotNumber) {
        WriteLog("Error SaveScreenshot: no free shot number in " + folder.string());
        return;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%04d", highest + 1);
    const std::string name = std::string("Shot") + number + ".jpg";
    std::vector<uint8_t> jpeg;
    std::string error;
    if (!e_->Surfaces->SaveSurfaceToJpg(kFrameSurface, jpeg) || !WriteFileAtomic(folder / name, jpeg, &error))
        WriteLog("Error SaveScreenshot " + name + (error.empty() ? "" : ": " + error));
}

void TQelGameEngine::ChangewindowMode()
{
    LogAndCarryOn(e_->Log.get(), "Exception Error in TQelGameEngine.ChangewindowMode.", [&] {
        window_->ShowSystemCursor(true);
        systemCursorShown_.reset();
        // The display is made again while no frame runs: the day must not lose that time.
        if (e_->Screens)
            e_->Screens->Level.PauseDay();
        shared_.Options.FullScreenMode = shared_.Options.IsFullScreen() ? 0 : 1;
        SaveOptions();
        PlaceWindow(*window_, shared_.Options);
        if (!SetUpDisplay())
            return;
        // The pictures survive the switch (they live in memory, not on the display): only
        // a change of depth loads them again.
        FormPaint();
    });
}

void TQelGameEngine::ChangeDepth()
{
    LogAndCarryOn(e_->Log.get(), "Exception Error in TQelGameEngine.ChangeDepth", [&] {
        if (!SetUpDisplay())
            return;
        FormPaint();
    });
}
