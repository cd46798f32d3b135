// The main window's start-up steps and the game's loading at the first activation.
#include "app/StartUp.h"

#include "app/Engines.h"
#include "app/LogHeader.h"
#include "app/ScreenSet.h"
#include "audio/AudioLibrary.h"
#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "gameplay/GameTables.h"
#include "graphics/Display.h"
#include "graphics/SurfEngine.h"
#include "interface/GameInterfaceHost.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/PlayersFile.h"
#include "metagame/WidgetAccess.h"
#include "platform/GameWindow.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/SystemInfo.h"
#include "text/GameFontFiles.h"
#include "text/QelFontEngine.h"

#include <unistd.h>

#include <ctime>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* kEngineLogName = "QelInterface.log";
constexpr const char* kArchiveName = "game.zxc";
constexpr const char* kInterfaceFile = "Glimmora.li";
// Where Ctrl+P puts its shots, below the user folder.
constexpr const char* kShotsFolder = "Shots";
// The fonts, in the order they are loaded: the first one draws the debug overlays.
constexpr int kAudioFrequency = 44100;
// The cosmetic stream starts elsewhere than the gameplay stream, still fixed by the seed.
constexpr uint32_t kCosmeticSeedMix = 0x9E3779B9u;

bool IsWritableFolder(const fs::path& folder)
{
    return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

// The folder, made with its missing parents; false (why says why) when something else
// stands in its place or in a parent's.
bool MakeFolder(const fs::path& folder, std::string& why)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::error_code typeError;
    if (fs::is_directory(folder, typeError))
        return true;
    if (fs::exists(fs::symlink_status(folder, typeError)))
        why = "it is not a folder";
    else
        why = ec ? ec.message() : "it cannot be made";
    return false;
}

// The audio library's version with the sign of the number ignored.
uint32_t VersionMagnitude(uint32_t version)
{
    const int32_t asSigned = static_cast<int32_t>(version);
    return asSigned < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(asSigned)) : version;
}

// Effects play their sounds through the sound list.
class TEffectSounds final : public IQelEffectSounds {
public:
    explicit TEffectSounds(TSoundEngine& sounds) : sounds_(sounds) {}
    void PlaySound(const std::string& name, int volume) override { sounds_.PlaySound(name, volume); }

private:
    TSoundEngine& sounds_;
};

}  // namespace

void PlaceWindow(IGameWindow& window, const TGameOptions& options)
{
    // Full screen has no place to keep; the display mode makes the window cover the screen.
    if (!options.IsFullScreen())
        window.PlaceWindow(options.WindowModeX, options.WindowModeY);
}

TStartUp::TStartUp(const TPlatformServices& platform, TWindowSetup setup, const TWindowParts& window)
    : clock_(*platform.Clock),
      window_(platform.Window),
      audio_(platform.Audio),
      messageBox_(platform.MessageBox),
      urlOpener_(platform.UrlOpener),
      setup_(std::move(setup)),
      e_(&window.Engines),
      shared_(window.Shared),
      state_(window.State),
      trace_(&window.Trace),
      commands_(window.Commands),
      switch_(window.Switch),
      screens_(window.Screens)
{
}

bool TStartUp::Run()
{
    // The client area is the display's 800 x 600 frame; errors that reach the application
    // come to ShowApplicationError through the program entry.
    // Bound to the display's real format once the display exists.
    e_->Surfaces = std::make_unique<TSurfEngine>(TDisplayFormat::Bgr32(), kScreenHeight, kScreenWidth);
    shared_.ProgramFolder = shared_.UserFolder = setup_.ProgramFolder;
    try {
        FindUserFolder();
    } catch (const std::exception& e) {
        // The player's files have no place, and the program folder is not theirs: nothing
        // is written at all. Saves aimed at the unusable folder fail without a trace.
        shared_.UserFolder = setup_.UserFolder;
        ShowApplicationError(e.what());
        return false;
    }
    CreateEngineLog();
    ReadStartOptions();

    // The start time is the base of the game log's stamps: the log opens now.
    state_.StartTime = clock_.NowMs();
    state_.Stats.LastSample = state_.StartTime;
    e_->Log = std::make_unique<TGameLog>(shared_.UserFolder, clock_);
    e_->Log->SetUnwritableBox(messageBox_);
    e_->Surfaces->SetGameLog(e_->Log.get());
    for (const std::string& message : state_.EarlyLog)
        e_->Log->WriteLog(message);
    state_.EarlyLog.clear();
    shared_.GameRandom.Seed(setup_.Seed);
    shared_.CosmeticRandom.Seed(setup_.Seed ^ kCosmeticSeedMix);
    // The surface engine's resource list over the program folder joins here.

    WriteLogHeader();
    LoadOptions();
    if (shared_.Options.IsDebugMode())
        e_->Log->SetDebugBox(messageBox_);

    try {
        StartAudio();
        OpenGameData();
        LoadSoundLists();
        LoadFontsAndInterface();
        CreateEffects();
        CreateScreens();
        PlaceWindow(*window_, shared_.Options);
    } catch (const std::exception& e) {
        ShowApplicationError(e.what());
        // A game without its data or its engines must not look like one that ran.
        WriteLog(std::string("Error StartUp: ") + e.what());
        return false;
    }
    return true;
}

void TStartUp::CreateEngineLog()
{
    // An installed program's folder is usually read-only; the player's folder takes the
    // engine log then.
    fs::path folder = setup_.ProgramFolder;
    if (!IsWritableFolder(folder) && !setup_.UserFolder.empty())
        folder = setup_.UserFolder;
    e_->EngineLog = std::make_unique<TQelLog>(folder.empty() ? fs::path() : folder / kEngineLogName, clock_, true);
    e_->EngineLog->Enabled = true;
    SetEngineLog(e_->EngineLog.get());
}

void TStartUp::FindUserFolder()
{
    // Only a system with no folder of the player's own falls back to the program folder; a
    // folder that was named and cannot be used is an error, never a quiet move elsewhere.
    const bool own = !setup_.UserFolder.empty();
    if (own) {
        std::string why;
        if (!MakeFolder(setup_.UserFolder, why))
            throw std::runtime_error("The user folder \"" + setup_.UserFolder.string() + "\" cannot be used: " + why);
        shared_.UserFolder = setup_.UserFolder;
    }
    // Saves killed half-way leave their temporary files; ours are known by name.
    RemoveLeftoverTemporaries(shared_.UserFolder);
    RemoveLeftoverTemporaries(shared_.UserFolder / kShotsFolder);
    // A first run: the options shipped beside the program become the player's.
    std::error_code ec;
    if (own && !fs::exists(fs::symlink_status(shared_.UserFolder / kOptionsFileName, ec))) {
        LoadOptions(shared_.ProgramFolder);
        commands_.SaveOptions();
    }
}

void TStartUp::ReadStartOptions()
{
    LoadOptions(shared_.UserFolder);
    if (shared_.Options.Version != kGameVersion) {
        // Options of another version are replaced by the shipped ones.
        LoadOptions(shared_.ProgramFolder);
        shared_.Options.Version = kGameVersion;
        commands_.SaveOptions();
    }
}

void TStartUp::WriteLogHeader()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TMachineFacts machine{GetOSVersionText(), GetProcessorName(), TotalMemoryMb()};
    for (const std::string& line : LogHeaderLines(local, machine))
        WriteLog(line);
}

void TStartUp::StartAudio()
{
    QelGuardMessage("Bass init error.", [&] {
        const uint32_t version = VersionMagnitude(audio_->GetVersion());
        state_.SoundAvailable = version == kAudioLibraryVersion;
        // The system's own volume is left alone: opening the device never changes it.
        if (state_.SoundAvailable && !audio_->Init(kAudioFrequency))
            state_.SoundAvailable = false;
        if (state_.SoundAvailable)
            audio_->Start();
        WriteLog("Bass init Ok...");
    });
}

void TStartUp::OpenGameData()
{
    if (setup_.DataFolder) {
        e_->Data = std::make_unique<TDataSource>(*setup_.DataFolder);
    } else if (shared_.Options.FromFileFolder) {
        const fs::path archive = shared_.ProgramFolder / kArchiveName;
        try {
            auto folder = std::make_unique<TFileFolder>(archive);
            // A truncated or damaged archive would fail entry by entry, long after start-up
            // has passed for a success; it fails here, at once and by name.
            folder->CheckEntries();
            e_->Data = std::make_unique<TDataSource>(std::move(folder));
        } catch (const std::exception& e) {
            // Names the archive for the start-up's error box.
            throw TQelException("The game data " + archive.string() + " cannot be read: " + e.what());
        }
    } else {
        // A developer's data folder that holds no interface file would start a game with no
        // windows at all: it fails here by name, as a damaged archive does.
        const fs::path folder = shared_.Options.DataFolder(shared_.ProgramFolder);
        std::error_code ec;
        if (!fs::is_regular_file(folder / kInterfaceFile, ec))
            throw TQelException("The game data folder " + folder.string() +
                                " (GameFolderDir in options.cfg) holds no " + kInterfaceFile);
        e_->Data = std::make_unique<TDataSource>(folder);
    }
}

void TStartUp::LoadSoundLists()
{
    // Without a device the library refuses every load; the list is filled all the same and
    // the game plays on silently.
    e_->Sounds = std::make_unique<TSoundEngine>(*audio_, clock_, shared_.CosmeticRandom, *e_->Log);
    e_->Sounds->OnMusicChange = [this](const std::string& music) { trace_->Event("music", music); };
    e_->Sounds->ApplyVolumes(shared_.Options.MusicVolume, shared_.Options.SoundVolume);
    e_->Sounds->LoadOwnSamples(shared_.ProgramFolder);
    WriteLog("Sounds Loaded Start...");
    if (e_->Data)
        e_->Sounds->LoadDataSounds(*e_->Data);
    WriteLog("Sounds Loaded Ok...");
}

void TStartUp::LoadFontsAndInterface()
{
    e_->Classes = std::make_unique<TQelClassReg>();
    RegisterFontClasses(*e_->Classes);
    RegisterInterfaceClasses(*e_->Classes);
    e_->Fonts = std::make_unique<TQelFontEngine>(*e_->Classes);
    e_->FontHost = std::make_unique<TSurfFontHost>(*e_->Surfaces, *e_->Fonts, "MemorySurface");
    e_->Fonts->Host = e_->FontHost.get();
    for (const char* name : kGameFontFiles) {
        LogAndCarryOn(e_->Log.get(), std::string("Error LoadFont ") + name,
                      [&] { e_->Fonts->LoadFontFromData(*e_->Data, name); });
    }
    for (const char* name : kLanguageFontFiles)
        if (e_->Data->Exists(name))
            LogAndCarryOn(e_->Log.get(), std::string("Error LoadFont ") + name,
                          [&] { e_->Fonts->LoadFontFromData(*e_->Data, name); });
    WriteLog("Qel Font Loaded Ok...");

    e_->FontSource = std::make_unique<TGameFontSource>(*e_->Fonts);
    e_->InterfaceHost = std::make_unique<TGameInterfaceHost>(*e_->Surfaces, clock_, e_->Sounds.get(), &e_->Grid);
    e_->Interface = std::make_unique<TQelInterfaceEngine>(*e_->Classes);
    e_->Interface->Host = e_->InterfaceHost.get();
    e_->Interface->FontEngine = e_->FontSource.get();
    e_->Interface->InterfaceFolder = e_->Data.get();
    e_->Interface->MessageBox = messageBox_;
    e_->Interface->HostForm = &e_->Methods;
    e_->Interface->OnModalChange = [this](const std::string& form, bool shown) {
        trace_->Event(shown ? "show" : "hide", form);
    };
    e_->Methods.OnCall = [this](const std::string& name) { trace_->Event("exec", name); };
    LogAndCarryOn(e_->Log.get(), std::string("Error LoadInterface ") + kInterfaceFile, [&] {
        e_->Interface->LoadFromSource(*e_->Data, kInterfaceFile);
        e_->Interface->UpdateScreenSize();
        HideDesktopChoices();
        WriteLog(e_->Interface->GetInfo());
        WriteLog("Qel Interface Loaded Ok...");
    });
}

void TStartUp::HideDesktopChoices()
{
    // A window that has no desktop around it (the browser's page) has nothing to quit to,
    // no window mode and no colour depth to choose.
    if (window_->OffersDesktopChoices())
        return;
    for (const char* name : {"WTitle_BQuit", "WOptions_CBFullScreen", "WOptions_CB32bitColor"})
        if (e_->Interface->GetObjectByName(name))
            e_->Interface->SetObjectProperty(name, "Visible", "False");
}

void TStartUp::CreateEffects()
{
    e_->EffectSounds = std::make_unique<TEffectSounds>(*e_->Sounds);
    e_->Effects = std::make_unique<TQelScreenEffectManager>(*e_->Surfaces, *e_->Data, clock_, shared_.CosmeticRandom);
    e_->Effects->Fonts = e_->Fonts.get();
    e_->Effects->Grid = &e_->Grid;
    e_->Effects->Sounds = e_->EffectSounds.get();
    e_->Effects->Log = e_->Log.get();
}

void TStartUp::CreateScreens()
{
    e_->Tables = std::make_unique<TGameTables>();
    e_->Widgets = std::make_unique<TEngineWidgetAccess>(*e_->Interface);
    e_->Players = std::make_unique<TPlayersFile>(shared_.UserFolder, *e_->Log, *e_->Widgets, e_->Tables->Episods, e_->Tables->Shop);
    e_->Players->WritePlain = shared_.Options.IsDebugMode();
    auto context = [this](IJourney& journey) {
        return TScreenContext{*e_->Surfaces, e_->Grid, *e_->Fonts,     *e_->Interface, e_->Methods, *e_->Effects,   *e_->Sounds,
                              clock_,       shared_.GameRandom,  shared_.CosmeticRandom, *e_->Log,  *e_->Data,   shared_.Options,     shared_.Params,
                              *e_->Tables,     shared_.Player,      shared_.Shell,       switch_,      journey,  commands_,       *trace_,
                              shared_.ProgramFolder, shared_.UserFolder};
    };
    TDayPlay dayPlay;
    if (setup_.StartDay || setup_.BotPlays)
        dayPlay.Seed = setup_.Seed;
    dayPlay.BotPlays = setup_.BotPlays;
    e_->Screens = std::make_unique<TScreenSet>(context, *e_->Players, screens_, dayPlay);
    e_->Screens->Logos.SetOpener(urlOpener_);
    // The stored language and its buttons; the translation is applied with the data.
    e_->Screens->Language.Start();
}

void TStartUp::CreateMemorySurfaces()
{
    for (const char* name : {"MemorySurface", "BackGround", "MainBackGround", "MemoryBuferAdd"})
        if (e_->Surfaces->IndexOfSurface(name) < 0)
            e_->Surfaces->NewSurface(name, kScreenWidth, kScreenHeight);
}

void TStartUp::LoadGame()
{
    CreateMemorySurfaces();
    if (!e_->Screens)
        return;
    // The music table first: the title music's start order is drawn from it.
    e_->Sounds->LoadMusicPattern(*e_->Data);
    e_->Screens->Language.ApplyLanguage();
    e_->Screens->Loading.LoadGame();
    e_->Screens->Logos.LoadLogoLinks();
    if (setup_.StartDay)
        e_->Screens->Level.StartDeveloperDay(setup_.StartDay->first, setup_.StartDay->second);
    if (!shared_.Options.IsFullScreen())
        window_->ShowSystemCursor(true);
}

void TStartUp::LoadOptions(const fs::path& folder)
{
    // A key missing from the player's file takes the value shipped beside the program,
    // which is what a first run would have copied; the shipped file itself falls back on
    // the built-in defaults.
    TGameOptions fallback;
    if (folder != shared_.ProgramFolder)
        fallback = ReadGameOptions(TIniFile::Load(shared_.ProgramFolder / kOptionsFileName));
    std::string error;
    shared_.Options = ReadGameOptions(TIniFile::Load(folder / kOptionsFileName, &error), fallback);
    if (!error.empty())
        WriteLog("Error LoadOptions: " + error);
}

void TStartUp::LoadOptions() { LoadOptions(shared_.UserFolder); }

void TStartUp::WriteLog(const std::string& message)
{
    if (e_->Log)
        e_->Log->WriteLog(message);
    else
        state_.EarlyLog.push_back(message);
}

void TStartUp::ShowApplicationError(const std::string& text)
{
    messageBox_->Show("Glimmora", text);
}
