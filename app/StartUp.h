// The main window's start-up: every step from the user folder to the screens, in order,
// and the game's loading at the first activation. The engines it makes go into the
// window's record; the start-up itself keeps nothing once it has run.
#pragma once

#include "app/WindowRecords.h"

#include <filesystem>
#include <string>

class IAudioLibrary;
class IClock;
class IMessageBox;
class IShellCommands;
class IUrlOpener;
class IGameWindow;
class IScreenSwitch;
class IScreenTrace;
class TScreenTable;
struct TEngines;
struct TPlatformServices;

// The window's place from the options; a full screen has none.
void PlaceWindow(IGameWindow& window, const TGameOptions& options);

class TStartUp final {
public:
    // The window's own parts: its engines, its records, its trace and the commands and
    // screen switch the screens are given.
    struct TWindowParts {
        TEngines& Engines;
        TSharedState& Shared;
        TWindowState& State;
        IScreenTrace& Trace;
        IShellCommands& Commands;
        IScreenSwitch& Switch;
        TScreenTable& Screens;
    };

    TStartUp(const TPlatformServices& platform, TWindowSetup setup, const TWindowParts& window);

    // Every start-up step, in order. A step that fails shows its error in a message box
    // and skips the rest: false then, and the program is to end with a failure status.
    bool Run();
    // The first activation, with the display set up: the work surfaces, the music table,
    // the language, the game's data and the developer's start day.
    void LoadGame();

private:
    void HideDesktopChoices();
    void CreateEngineLog();
    void FindUserFolder();
    void ReadStartOptions();
    void WriteLogHeader();
    void StartAudio();
    void OpenGameData();
    void LoadSoundLists();
    void LoadFontsAndInterface();
    void CreateEffects();
    void CreateScreens();
    void CreateMemorySurfaces();
    // Reads options.cfg of the folder into the options (defaults for what is missing).
    void LoadOptions(const std::filesystem::path& folder);
    void LoadOptions();
    void WriteLog(const std::string& message);
    void ShowApplicationError(const std::string& text);

    const IClock& clock_;
    IGameWindow* window_;
    IAudioLibrary* audio_;
    IMessageBox* messageBox_;
    IUrlOpener* urlOpener_;
    TWindowSetup setup_;
    TEngines* const e_;
    TSharedState& shared_;
    TWindowState& state_;
    IScreenTrace* const trace_;
    IShellCommands& commands_;
    IScreenSwitch& switch_;
    TScreenTable& screens_;
};
