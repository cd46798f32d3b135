// The main window: the one object that owns every engine of the game for the life of the
// program. It runs the start-up, one frame per idle call (tick, compose, present), the
// window's input and the shutdown; each screen's own work lives in its IScreen.
#pragma once

#include "app/Engines.h"
#include "app/ScreenSwitch.h"
#include "app/StartUp.h"
#include "app/WindowRecords.h"
#include "foundation/Geometry.h"
#include "platform/InputEvent.h"
#include "platform/PadCursor.h"
#include "platform/TouchGestures.h"
#include "platform/Platform.h"
#include "screens/Screen.h"
#include "screens/ScreenContext.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TDataSource;
class TGameInterfaceHost;
class TGameFontSource;
class TGameLog;
class TEngineWidgetAccess;
class TGameTables;
class TPlayersFile;
class TQelClassReg;
class TQelFontEngine;
class TQelInterfaceEngine;
class TQelLog;
class IQelEffectSounds;
class TQelScreenEffectManager;
class TSoundEngine;
class TSurfEngine;
class TSurfFontHost;

class TScreenSet;
class TStandardLevelScreen;

// The composed frame, "MemorySurface", as a PNG file; false (error says why) when there
// is no frame or the file cannot be written.
bool SaveFramePng(const TEngines& engines, const std::filesystem::path& file, std::string* error);

// What points besides the mouse: the pad's cursor (also the keyboard's in a day) and the
// touch screen's gestures.
struct TPointers {
    TPadCursor Pad;
    int64_t PadTickAt = 0;  // the frame time the pad cursor last moved at
    TTouchGestures Touch;
};

class TQelGameEngine final : public IShellCommands {
public:
    using TSetup = TWindowSetup;

    // Creates the window: every start-up step, in order. A step that fails shows its
    // error in a message box and skips the rest; without its data the program ends with
    // a failure status.
    TQelGameEngine(const TPlatformServices& platform, TSetup setup);
    // Saves the options and frees every engine in its fixed order.
    ~TQelGameEngine() override;
    TQelGameEngine(const TQelGameEngine&) = delete;
    TQelGameEngine& operator=(const TQelGameEngine&) = delete;

    // ---- The window's life -----------------------------------------------------------

    // The window is shown and has the focus: the first time this sets up the display and
    // runs the loading sequence; later it resumes after a deactivation.
    void FormActivate();
    // The window lost the focus: no frames run, sound pauses.
    void FormDeactivate();
    // The player closes the window: the options are saved and the program ends.
    void FormClose();
    // What the application does with an error that reached it: a message box.
    void ShowApplicationError(const std::string& text);

    // ---- Frames ------------------------------------------------------------------------

    // One frame: FrameTime, TickTaimer, the redraw rectangles, DrawMemorySurface, the
    // presentation. Errors are logged and the next frame runs normally.
    void AppIdle();
    void TickTaimer(int64_t now);
    void DrawMemorySurface();
    // The window must be drawn again whole (it was uncovered or resized).
    void FormPaint();
    // Everything on the screen is drawn and copied again in the coming frames.
    void MarkWholeScreen() override;

    // ---- Input -------------------------------------------------------------------------

    // Window events and scripted input reach the same handlers; a controller's events
    // become mouse and key events of the pad cursor.
    void HandleInput(const TInputEvent& event);
    // Whether the pad cursor is what the player points with (it is then drawn).
    bool PadMode() const { return pointers_.Pad.Active(); }
    void HandleWindowEvent(TWindowEvent event);
    void FormMouseDown(TMouseButton button, uint32_t shift, int x, int y);
    void FormMouseUp(TMouseButton button, uint32_t shift, int x, int y);
    void FormMouseMove(uint32_t shift, int x, int y);
    void FormMouseWheel(int delta, uint32_t shift, int x, int y);
    void FormKeyDown(int32_t key, uint32_t shift);
    void FormKeyPress(char16_t key);
    // Full screen to window and back (Alt+Enter, the options window).
    void ChangewindowMode();
    // Ctrl+P: the frame as "Shots/ShotNNNN.jpg" of the user folder, numbered after the
    // highest shot there.
    void SaveScreenshot();
    // Debug keys: frames per second and the mouse position; the marked redraw cells.
    void ToggleFpsOverlay();
    void ToggleGridOverlay();
    // Ctrl+I in the debug mode: the interface file read again.
    void ReloadInterface();

    // ---- What the screens ask of the window ---------------------------------------------

    void ChangeWindowMode() override { ChangewindowMode(); }
    void ChangeDepth() override;
    void Quit() override { FormClose(); }
    void CopyMemorySurfaceToScreen(const TRect& rect) override;

    // ---- Options and logs --------------------------------------------------------------

    // Writes every option into the user folder's options.cfg, through a temporary file.
    void SaveOptions() override;
    // A line of the game log (stamped), or of a side file of the user folder (as it
    // stands). Never fails towards the caller.
    void WriteLog(const std::string& message, const std::string& fileName = {});

    TScreenTable& Screens() { return screens_; }
    // The engines, for the developer's players and tests; a member is null until its
    // start-up step has run (the screens, for one, when the start-up did not get as far).
    const TEngines& Engines() const { return *e_; }

    // ---- State -----------------------------------------------------------------------

    // What the screens share through their context; the window keeps it for them.
    TSharedState& Shared() { return shared_; }
    const TSharedState& Shared() const { return shared_; }
    // The window's own figures: frames, activation times, the debug overlays, its life.
    const TWindowState& State() const { return state_; }

private:
    bool SetUpDisplay();
    void PresentFrame(const char* failure);
    void ShowDelayedLabel(const std::string& name);
    void MarkInterfaceChanges();
    void DrawOverlays();
    void MarkCursorAreas();
    void DrawCursor();

    const IClock& clock_;
    IQelDisplay* display_;
    IGameWindow* window_;
    IAudioLibrary* audio_;
    IMessageBox* messageBox_;

    std::unique_ptr<TEngines> e_;
    TSharedState shared_;
    TWindowState state_;
    TScreenTable screens_;
    IScreenTrace* trace_;
    TScreenSwitch switch_;
    // Made with the window and run by it: the steps, then the loading at the first
    // activation.
    TStartUp startUp_;
    bool displayReady_ = false;
    std::optional<bool> systemCursorShown_;
    TPointers pointers_;

    void Dispatch(const TInputEvent& event);
    void TickPadCursor(int64_t now);
};
