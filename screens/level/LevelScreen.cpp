// The standard level screen's day, frame, input, windows and menus.
#include "screens/level/LevelScreen.h"

#include "audio/SoundEngine.h"
#include "effects/QelAnime.h"
#include "effects/QelScreenEffects.h"
#include "foundation/DataSource.h"
#include "foundation/QelLog.h"
#include "foundation/Random.h"
#include "foundation/Text.h"
#include "gameplay/DemoReplay.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelInput.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"
#include "graphics/Surface.h"
#include "graphics/Display.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/Shop.h"
#include "screens/DialogScreen.h"
#include "screens/level/BoardTargets.h"
#include "screens/Journey.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr const char* kUpgradeDialog = "Script_Dialog_Upgrade.xml";
constexpr const char* kGameWindow = "WGame";
constexpr const char* kPlayersFileName = "players.dat";
constexpr const char* kTesterName = "Tester";
// The clock panel's place on the standard panel, and its size.
constexpr int32_t kClockX = 1;
constexpr int32_t kClockY = 428;
constexpr int32_t kClockSize = 60;
constexpr const char* kClosedPanel = "MPanelClosed.png";
constexpr const char* kInvoice = "Invoice.png";
constexpr int32_t kMusicFadeMs = 1000;
// After a day the whole screen is drawn again for this long, while the windows change.
constexpr int64_t kFullRedrawMs = 1000;

constexpr std::array<TScreenMethod<TStandardLevelScreen>, 14> kMethods{{
    {"WBeforeLevel_BPlay_MouseUp", &TStandardLevelScreen::WBeforeLevel_BPlay_MouseUp},
    {"WHintBeforeLevel_BOk_MouseUp", &TStandardLevelScreen::WHintBeforeLevel_BOk_MouseUp},
    {"WGame_BMenu_MouseUp", &TStandardLevelScreen::WGame_BMenu_MouseUp},
    {"WGame_BContinue_MouseUp", &TStandardLevelScreen::WGame_BContinue_MouseUp},
    {"WGameMenu_BResume_MouseUp", &TStandardLevelScreen::WGameMenu_BResume_MouseUp},
    {"WGameMenu_BOptions_MouseUp", &TStandardLevelScreen::WGameMenu_BOptions_MouseUp},
    {"WGameMenu_BQuitGame_MouseUp", &TStandardLevelScreen::WGameMenu_BQuitGame_MouseUp},
    {"WGameMenu_BAbortLevel_MouseUp", &TStandardLevelScreen::WGameMenu_BAbortLevel_MouseUp},
    {"WGameMenu_BQuit_MouseUp", &TStandardLevelScreen::WGameMenu_BQuit_MouseUp},
    {"WAbortLevel_BOk_MouseUp", &TStandardLevelScreen::WAbortLevel_BOk_MouseUp},
    {"WExitToMainMenu_BOk_MouseUp", &TStandardLevelScreen::WExitToMainMenu_BOk_MouseUp},
    {"WLevelComplete_BOk_MouseUp", &TStandardLevelScreen::WLevelComplete_BOk_MouseUp},
    {"WGameOver_BOk_MouseUp", &TStandardLevelScreen::WGameOver_BOk_MouseUp},
    {"WUnlockItem_BOK_MouseUp", &TStandardLevelScreen::WUnlockItem_BOK_MouseUp},
}};

bool IsPlayedMode(TScreenMode mode)
{
    return mode == TScreenMode::smLevel || mode == TScreenMode::smBonusLevel || mode == TScreenMode::smPixelLevel;
}

}  // namespace

TScreenMode LevelScreenMode(TLevelScreen screen)
{
    switch (screen) {
    case TLevelScreen::Level:
        return TScreenMode::smLevel;
    case TLevelScreen::Dialog:
        return TScreenMode::smDialog;
    case TLevelScreen::GameMenu:
        return TScreenMode::smGameMenu;
    case TLevelScreen::LevelComplete:
        return TScreenMode::smLevelComplete;
    case TLevelScreen::LevelFailed:
        break;
    }
    return TScreenMode::smLevelFailed;
}

TStandardLevelScreen::TStandardLevelScreen(TScreenContext& context, TPlayersFile& players, TOptionsWindow& options,
                                           TDialogScreen& dialogs, TDayPlay play)
    : c_(context),
      players_(players),
      options_(options),
      windows_(context),
      engines_(context),
      painter_(context.Surfaces, context.Grid, context.Data, context.Log),
      play_(play),
      dialogs_(dialogs),
      dialogLevel_(context, [this] { return session_.get(); }),
      shopFinished_(context),
      unlock_(context),
      demos_(context.Log, context.ProgramFolder),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TStandardLevelScreen>>(kMethods))
{
}

TStandardLevelScreen::~TStandardLevelScreen() = default;

// ---- The day ---------------------------------------------------------------------------

TLevelSessionServices TStandardLevelScreen::Services()
{
    TLevelSessionServices services = engines_.Services();
    services.Windows = &windows_;
    services.Host = this;
    services.Progress = &windows_;
    services.ReloadPlayerRecord = [this] { players_.LoadPlayer(c_.Player); };
    services.PrepareHeaps = [this](tLevel& level) {
        if (pixel_)
            pixel_->PrepareHeaps(level);
    };
    return services;
}

TLevelOptions TStandardLevelScreen::DayOptions() const
{
    TLevelOptions options;
    options.DebugMode = c_.Options.IsDebugMode();
    options.CustomLevel = c_.Journey.PlaysCustomDay();
    // A bot plays as in the simulator: no balloons to read, nothing kept selected.
    if (!play_.BotPlays) {
        options.HintsOn = c_.Options.HintsMode != 0;
        options.StaySelect = c_.Options.StaySelect;
    }
    return options;
}

bool TStandardLevelScreen::StartDay(int32_t episod, int32_t levelIndex, const std::string& introduction)
{
    EndDay();
    engines_.KeepStartUpPictures();
    frozen_ = false;
    resultTraced_ = false;
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kGameWindow);
    if (play_.Seed)
        c_.GameRandom.Seed(*play_.Seed);
    TLevelDay day{episod, levelIndex, {}, {}};
    day.Introduction = introduction;
    session_ = std::make_unique<TLevelSession>(c_.Tables, c_.Params, c_.Player, flags_, day, Services(), DayOptions());
    demos_.DayLoaded(*session_);
    const bool loaded = session_->Load();
    windows_.CloseLoadWindow();
    if (!loaded) {
        session_.reset();
        c_.Journey.Report({TJourneyEvent::NoDay});
        return false;
    }
    c_.Trace.Event("level", session_->Level().FileName);
    MakeDayBackground();
    c_.Commands.MarkWholeScreen();
    return true;
}

void TStandardLevelScreen::MakeDayBackground()
{
    LogAndCarryOn(c_.Log, "Error MakeMainBackground", [&] {
        if (IDayVariant* variant = Variant()) {
            variant->MakeBackground(*session_);
            return;
        }
        painter_.MakeBackgroundInGame(session_->Level(), session_->Game());
        painter_.MakeMainBackground(session_->Level(), session_->Game());
        painter_.ShowSceneAsBackground(session_->Level());
    });
}

bool TStandardLevelScreen::StartDeveloperDay(int32_t episod, int32_t levelIndex)
{
    if (c_.Player.Name.empty() || c_.Player.NoPlayersFile) {
        c_.Player.Name = kTesterName;
        ResetPlayerState(c_.Player, false);
        c_.Player.NoPlayersFile = false;
        if (players_.MakeNewPlayersFile(c_.Player) == TProfileResult::Done)
            c_.Trace.Event("save", kPlayersFileName);
    }
    return StartDay(episod, levelIndex);
}

void TStandardLevelScreen::EndDay()
{
    if (session_)
        demos_.DayEnds(*session_);
    // The day's own scene effects go with it; its pictures are released by the next day.
    c_.Effects.DeleteAllEffects(c_.Effects.Second);
    unlock_.Clear();
    resultCharacter_.Release(c_.Surfaces);
    session_.reset();
}

void TStandardLevelScreen::TraceResult()
{
    if (resultTraced_ || !session_)
        return;
    const TLevelResult result = session_->Result();
    if (result.Phase != TLevelPhase::Complete && result.Phase != TLevelPhase::Failed)
        return;
    resultTraced_ = true;
    c_.Trace.Event("result", std::string(result.Phase == TLevelPhase::Complete ? "complete" : "failed") + " " +
                                 IntToStr(result.Score) + " " + IntToStr(result.Goal));
}

void TStandardLevelScreen::ShowShopFinished(int32_t shop, std::function<void()> then)
{
    shopFinished_.Open(shop, std::move(then));
}

IDayVariant* TStandardLevelScreen::Variant() const
{
    if (!session_)
        return nullptr;
    switch (session_->Rules().Kind()) {
    case TDayKind::BonusBox:
        return bonus_;
    case TDayKind::PictureSearch:
        return pixel_;
    case TDayKind::Belt:
        break;
    }
    return nullptr;
}

TScreenMode TStandardLevelScreen::PlayedMode() const
{
    if (session_ && Variant())
        return session_->Rules().Kind() == TDayKind::BonusBox ? TScreenMode::smBonusLevel : TScreenMode::smPixelLevel;
    return TScreenMode::smLevel;
}

// ---- The frame ---------------------------------------------------------------------------

void TStandardLevelScreen::Tick(int64_t now)
{
    if (!session_)
        return;
    // The option changed in the game menu's options window: the day's pieces are made again
    // under the same names, so the pieces on the belt and the orders show the change at once.
    if (engines_.GarmentSymbolsOutdated())
        engines_.MakePiecePictures(session_->Level());
    resultCharacter_.Tick(now);
    switch (c_.Shell.ScreenMode) {
    case TScreenMode::smLevel:
        session_->Tick(TLevelMode::Playing);
        break;
    case TScreenMode::smLevelComplete:
        session_->Tick(TLevelMode::Halted);
        break;
    case TScreenMode::smDialog:
        session_->Tick(TLevelMode::Dialog);
        break;
    default:
        // Windows over the day: it stands still until they close.
        break;
    }
    TraceResult();
}

bool TStandardLevelScreen::PanelVisible() const
{
    return VariantToString(c_.Interface.GetObjectValue("WGame_TFStandart", "Visible")) == "True";
}

TLevelSceneView TStandardLevelScreen::SceneView() const
{
    TLevelSceneView view;
    view.Now = c_.Clock.NowMs();
    view.LevelComplete = c_.Shell.ScreenMode == TScreenMode::smLevelComplete;
    view.PanelVisible = PanelVisible();
    // The new furniture is shown on an empty belt.
    view.UpgradeDialog = c_.Shell.ScreenMode == TScreenMode::smDialog && session_ &&
                         session_->Level().Play.Flow.DialogPlaying == kUpgradeDialog;
    return view;
}

void TStandardLevelScreen::DrawLevelLayers()
{
    if (IDayVariant* variant = Variant()) {
        variant->DrawLayers(*session_);
        return;
    }
    tLevel& level = session_->Level();
    const TLevelSceneView view = SceneView();
    // Customers go into the frame like the pieces: drawn into the background they would
    // leave a trail of themselves as they walk, since nothing restores it under them.
    painter_.DrawPersons(level, kFrame);
    c_.Effects.DrawQelScreenEffects(kFrame, c_.Effects.Second);
    painter_.DrawFishes(level, kFrame, view);
    painter_.DrawAddBackPicture(level, kFrame, view);
}

void TStandardLevelScreen::Draw()
{
    if (!session_)
        return;
    if (!frozen_)
        LogAndCarryOn(c_.Log, "Error DrawLevel", [&] { DrawLevelLayers(); });
    // Under the windows: the unlocked item's window may come over the shopkeeper. The
    // picture day's panel labels stand where she does: there she comes over them instead.
    if (!session_->Rules().Facts().OnSearchPanel)
        resultCharacter_.Draw(c_.Surfaces, c_.Grid, kFrame);
}

void TStandardLevelScreen::DrawOverInterface()
{
    if (!session_)
        return;
    // A bonus day's register stays on its panel under the results too.
    if (IDayVariant* variant = Variant())
        variant->DrawOverPanel(*session_);
    if (session_->Rules().Facts().OnSearchPanel)
        resultCharacter_.Draw(c_.Surfaces, c_.Grid, kFrame);
    // A standard day's clock stays on its panel under the results (it lies clear of every
    // window the day's end opens); the other days' clocks sit where their windows come.
    if (frozen_ && Variant())
        return;
    const tLevel& level = session_->Level();
    painter_.DrawCifirblat(level, kFrame, SceneView());
    if (level.Times.TimeLeft <= 0 && c_.Surfaces.IndexOfSurface(kClosedPanel) >= 0) {
        c_.Surfaces.DrawWithAlphaChannel(kClosedPanel, kFrame, kClockX, kClockY);
        c_.Grid.FillRedrawGrid(TRect{kClockX, kClockY, kClockX + kClockSize, kClockY + kClockSize}, 2);
    }
}

// ---- Input -------------------------------------------------------------------------------

void TStandardLevelScreen::MouseDown(const TQelMouseEvent& event)
{
    if (!session_)
        return;
    const TScreenMode mode = c_.Shell.ScreenMode;
    // A click during the end animation brings the results at once.
    if (IsPlayedMode(mode) || mode == TScreenMode::smLevelComplete)
        session_->MouseDown(event.Button, event.X, event.Y);
}

void TStandardLevelScreen::MouseMove(const TQelMouseEvent& event)
{
    if (session_ && IsPlayedMode(c_.Shell.ScreenMode))
        session_->MouseMove(event.X, event.Y);
}

void TStandardLevelScreen::PointTargets(std::vector<TPoint>& out)
{
    // Under a tutorial's dialog too: it waits for the press on a piece.
    if (session_ && !frozen_ && (screen_ == TLevelScreen::Level || screen_ == TLevelScreen::Dialog))
        DayBoardTargets(*session_, out);
}

bool TStandardLevelScreen::KeyDown(const TQelKeyEvent& event)
{
    if (event.Key != QelKey::kEscape || !session_ || !IsPlayedMode(c_.Shell.ScreenMode))
        return false;
    OpenMenu();
    return true;
}

void TStandardLevelScreen::Deactivated()
{
    if (!session_)
        return;
    if (IsPlayedMode(c_.Shell.ScreenMode)) {
        OpenMenu();
        c_.Commands.MarkWholeScreen();
    }
    session_->Pause();
}

void TStandardLevelScreen::PauseDay()
{
    // Under the game menu, the one way a paused day is resumed.
    if (session_ && IsPlayedMode(c_.Shell.ScreenMode)) {
        OpenMenu();
        c_.Commands.MarkWholeScreen();
    }
}

void TStandardLevelScreen::BackFromDebugShop()
{
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    c_.Interface.HideModalList();
    if (!session_) {
        c_.Journey.Report({TJourneyEvent::NoDay});
        return;
    }
    c_.Interface.ShowModal(kGameWindow);
    // The catalogue drew itself into the background.
    MakeDayBackground();
    if (session_->Phase() == TLevelPhase::Running)
        Resume();
    else
        c_.Switch.Request(LevelScreenMode(screen_));
    c_.Commands.MarkWholeScreen();
}

// ---- Menus and windows -----------------------------------------------------------------

void TStandardLevelScreen::OpenMenu()
{
    if (!session_ || session_->Phase() != TLevelPhase::Running)
        return;
    session_->Pause();
    const bool replay = ReplaysShop(c_.Player);
    c_.Interface.SetObjectProperty("WGameMenu_TFReplay", "Visible", replay ? "True" : "False");
    c_.Interface.SetObjectProperty("WGameMenu_TFStandart", "Visible", replay ? "False" : "True");
    screen_ = TLevelScreen::GameMenu;
    c_.Switch.Call(LevelScreenMode(screen_));
    c_.Interface.SetObjectProperty("WGame_TFPixel_BMenu", "Enabled", "False");
    c_.Interface.SetObjectProperty("WGame_TFPixel_BHint", "Enabled", "False");
    c_.Interface.ShowModal(session_->Rules().Facts().MenuWindow);
    if (IDayVariant* variant = Variant())
        variant->MenuOpened(*session_);
}

void TStandardLevelScreen::Resume()
{
    if (!session_)
        return;
    EnterScreen(TLevelScreen::Level);
    c_.Interface.SetObjectProperty("WGame_BMenu", "Enabled", "True");
    c_.Interface.SetObjectProperty("WGame_TFPixel_BMenu", "Enabled", "True");
    c_.Interface.SetObjectProperty("WGame_TFStandart", "Visible", "True");
    session_->Resume();
    if (IDayVariant* variant = Variant())
        variant->MenuClosed(*session_);
    painter_.DrawCifirblat(session_->Level(), kBackground, SceneView());
    c_.Commands.MarkWholeScreen();
}

void TStandardLevelScreen::WGame_BMenu_MouseUp()
{
    if (session_ && IsPlayedMode(c_.Shell.ScreenMode))
        OpenMenu();
}

void TStandardLevelScreen::WGameMenu_BResume_MouseUp()
{
    // Only one of the two menus is open (the bonus day has its own); hiding a window that is
    // not open raises the engine's error box over the day.
    for (const char* menu : {"WGameMenu", "WGameMenuBonus"})
        if (const auto* form = dynamic_cast<const TQelForm*>(c_.Interface.GetObjectByName(menu));
            form && c_.Interface.IsShown(form))
            c_.Interface.HideModal(menu);
    Resume();
}

void TStandardLevelScreen::WGameMenu_BOptions_MouseUp() { options_.Open(); }
void TStandardLevelScreen::WGameMenu_BQuitGame_MouseUp() { c_.Interface.ShowModal("WQuit"); }
void TStandardLevelScreen::WGameMenu_BAbortLevel_MouseUp() { c_.Interface.ShowModal("WAbortLevel"); }

void TStandardLevelScreen::WGameMenu_BQuit_MouseUp() { c_.Journey.Report({TJourneyEvent::DayQuit}); }

void TStandardLevelScreen::CompleteDayNow()
{
    if (session_ && IsPlayedMode(c_.Shell.ScreenMode))
        session_->CompleteNow();
}

void TStandardLevelScreen::BackFromInstructions(bool toMenu)
{
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kGameWindow);
    if (!session_) {
        c_.Journey.Report({TJourneyEvent::NoDay});
        return;
    }
    // The demos drew over the day's background.
    MakeDayBackground();
    // The time under the pages is not the day's; the menu pauses it again.
    Resume();
    if (toMenu)
        OpenMenu();
}

bool ReplaysShop(const TPlayer& player)
{
    const int32_t episod = player.CurrentEpisod;
    return episod >= 0 && episod < kEpisodSlots && player.WinEpisode[static_cast<size_t>(episod)];
}

void TStandardLevelScreen::WAbortLevel_BOk_MouseUp() { c_.Journey.Report({TJourneyEvent::DayAbandoned}); }
void TStandardLevelScreen::WExitToMainMenu_BOk_MouseUp() { c_.Commands.Quit(); }

void TStandardLevelScreen::WBeforeLevel_BPlay_MouseUp()
{
    if (session_)
        session_->Start();
}

void TStandardLevelScreen::ShowHintBeforeLevel()
{
    if (!session_)
        return;
    c_.Switch.Call(TScreenMode::smHintBeforeLevel);
    screen_ = TLevelScreen::GameMenu;
    session_->Pause();
    c_.Interface.SetObjectProperty("WGame_BMenu", "Enabled", "False");
    const tLevel& level = session_->Level();
    const char* hint = session_->Rules().Facts().HintWindow;
    if (session_->Rules().Kind() == TDayKind::BonusBox) {
        c_.Interface.SetObjectProperty("WHintBeforeBonusLevel_LTimeCount", "Caption",
                                       FormatMinutes(level.Times.LevelTime));
        c_.Interface.SetObjectProperty("WHintBeforeBonusLevel_LCountCount", "Caption",
                                       IntToStr(level.Play.Flow.CompleteNeed));
    }
    c_.Interface.ShowModal(hint);
}

void TStandardLevelScreen::WHintBeforeLevel_BOk_MouseUp()
{
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    if (session_) {
        const TLevelFlow& flow = session_->Level().Play.Flow;
        c_.Sounds.ChangeMusic(flow.Music, kMusicFadeMs, 0, c_.Sounds.MusicStartOrder(flow.Music, flow.MusicPattern),
                              kMusicFadeMs);
    }
    c_.Interface.SetObjectProperty("WGame_BMenu", "Enabled", "True");
    c_.Interface.HideModal("WHintBeforeLevel");
    if (c_.Surfaces.IndexOfSurface("MainBackGround") >= 0)
        c_.Surfaces.DrawSurface("MainBackGround", kBackground, 0, 0);
    screen_ = TLevelScreen::Level;
    c_.Switch.Return();
    if (session_)
        session_->Resume();
    c_.Commands.MarkWholeScreen();
}

void TStandardLevelScreen::WLevelComplete_BOk_MouseUp()
{
    c_.Interface.HideModal("WLevelComplete");
    c_.Journey.Report({TJourneyEvent::DayOver});
}

void TStandardLevelScreen::WGame_BContinue_MouseUp() { c_.Journey.Report({TJourneyEvent::DayContinued}); }

void TStandardLevelScreen::WGameOver_BOk_MouseUp()
{
    if (session_)
        session_->Level().Play.Counters.Items.clear();
    SavePlayer();
    c_.Journey.Report({TJourneyEvent::DayLost});
}

// ---- The day's host ----------------------------------------------------------------------

void TStandardLevelScreen::EnterScreen(TLevelScreen screen)
{
    screen_ = screen;
    c_.Switch.Request(screen == TLevelScreen::Level ? PlayedMode() : LevelScreenMode(screen));
}

void TStandardLevelScreen::SavePlayer()
{
    if (players_.SavePlayerState(c_.Player, TSaveMode::Full) == TProfileResult::Done)
        c_.Trace.Event("save", kPlayersFileName);
}

bool TStandardLevelScreen::LeadsToInstructions(const std::string& script) const
{
    // The first shop's days of each kind (its first standard day, its bonus and its
    // picture day) show how they are played once their introduction is told.
    constexpr std::array<int32_t, 3> kIntroducedDays{0, 3, 7};
    if (!session_ || !c_.Player.ShowInstructions)
        return false;
    const tLevel& level = session_->Level();
    const auto& dialogs = level.Scene.DialogList;
    return level.Episod == 0 && std::find(kIntroducedDays.begin(), kIntroducedDays.end(), level.LevelIndex) != kIntroducedDays.end() &&
           !dialogs.empty() && dialogs.front().FileName == script;
}

bool TStandardLevelScreen::StartDialog(const std::string& script, int64_t)
{
    return StartDialogOverDay(script, {}, {});
}

bool TStandardLevelScreen::StartHint(const std::string& script, const THintPlacement& placement, int32_t, int32_t,
                                     int64_t)
{
    return StartDialogOverDay(script, placement.Window, placement.Pos);
}

bool TStandardLevelScreen::StartDialogOverDay(const std::string& script, const std::string& hintWindow, TPoint hintPos)
{
    // A bot plays by the simulator's rules, which have no dialogs.
    if (!session_ || play_.BotPlays)
        return false;
    TDialogStart start;
    start.Script = script;
    start.Context = kDialogInLevel;
    start.ReturnMode = PlayedMode();
    start.Under = this;
    start.Level = &dialogLevel_;
    start.DrawUnder = [this] { dialogLevel_.DrawThings(); };
    start.HintWindow = hintWindow;
    start.HintPos = hintPos;
    // A hint is seen once per player, also when the day is left before its end: only
    // that part of the record is written now, the day's money waits for the day's end.
    if (!hintWindow.empty() && players_.SavePlayerState(c_.Player, TSaveMode::Hints) == TProfileResult::Done)
        c_.Trace.Event("save", kPlayersFileName);
    start.Ended = [this, script] {
        if (!session_)
            return;
        session_->EndDialog();
        if (LeadsToInstructions(script)) {
            session_->Pause();
            c_.Journey.Report({TJourneyEvent::DayIntroduced});
        }
    };
    return dialogs_.Start(start);
}

void TStandardLevelScreen::ShowUnlockWindow(int32_t slot)
{
    // The first day of a shop unlocks nothing to show: its catalogue comes after it.
    if (!session_ || c_.Player.CurrentLevel == 0 || slot < 1 || slot > kUpgradeSlots || !unlock_.Free(slot))
        return;
    LogAndCarryOn(c_.Log, "Error HintItemUnlocked", [&] {
        const TShopUpgrade* upgrade = unlock_.UpgradeOf(slot);
        if (!upgrade)
            return;
        // Over a running day the window pauses it; over the day's results it just stands
        // on top of them.
        if (session_->Phase() == TLevelPhase::Running) {
            session_->Pause();
            screen_ = TLevelScreen::GameMenu;
            c_.Switch.Call(LevelScreenMode(screen_));
        }
        unlock_.Open(slot, *upgrade);
    });
}

void TStandardLevelScreen::WUnlockItem_BOK_MouseUp()
{
    if (const std::optional<int32_t> next = unlock_.Close()) {
        ShowUnlockWindow(*next);
        return;
    }
    if (session_ && session_->Phase() == TLevelPhase::Running)
        Resume();
}

void TStandardLevelScreen::StopMusic() { c_.Sounds.StopMusic(false); }

void TStandardLevelScreen::DeleteScreenEffect(const std::string& name)
{
    c_.Effects.DeleteAllScreenEffectByName(c_.Effects.Main, name);
}

void TStandardLevelScreen::FreezeScene()
{
    // The day as it stood, without the windows and the mouse's highlight, becomes the
    // background under the invoice; the windows over it are drawn live.
    if (session_) {
        c_.Surfaces.DrawSurface(kBackground, kFrame, 0, 0);
        LogAndCarryOn(c_.Log, "Error FreezeScene", [&] { DrawLevelLayers(); });
        c_.Surfaces.DrawSurface(kFrame, kBackground, 0, 0);
    }
    if (c_.Surfaces.IndexOfSurface(kInvoice) >= 0)
        c_.Surfaces.DrawWithAlphaChannel(kInvoice, kBackground, 0, 0);
    frozen_ = true;
    c_.Commands.MarkWholeScreen();
}

void TStandardLevelScreen::ShowResultAnimation(const std::string& reaction)
{
    resultCharacter_.Start(c_.Surfaces, c_.Data, c_.Log, reaction);
}

int32_t TStandardLevelScreen::PictureAlpha(const std::string& picture, int32_t x, int32_t y) const
{
    if (!c_.Surfaces.FindSurface(picture))
        return -1;
    return c_.Surfaces.GetAlhpaFromSurf(picture, x, y);
}

void TStandardLevelScreen::RedrawAll() { c_.Commands.MarkWholeScreen(); }
