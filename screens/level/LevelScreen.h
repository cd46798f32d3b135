// The standard level screen: one shop day played with the mouse, from its loading window
// and the window before it to the results or the missed goal, with the game menu over the
// paused day. It owns the day's session and gives the day the real engines: the windows,
// the pictures and the pictures it makes, the effects, the sounds and the loading window.
// Serves smLevel, smLevelComplete, smLevelFailed, smHintBeforeLevel and smGameMenu.
#pragma once

#include "gameplay/LevelGame.h"
#include "gameplay/LevelPainter.h"
#include "gameplay/LevelServices.h"
#include "gameplay/LevelSession.h"
#include "gameplay/InterfaceLevelWindows.h"
#include "gameplay/ScreenLevelEffects.h"
#include "gameplay/SurfLevelPictures.h"
#include "gameplay/SurfPictureMaker.h"
#include "screens/LoadWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/Screen.h"
#include "screens/ScreenContext.h"
#include "screens/ScreenMethods.h"
#include "screens/ShopFinishedWindow.h"
#include "screens/level/DayEngines.h"
#include "screens/level/DayVariant.h"
#include "screens/level/DayUnderDialog.h"
#include "screens/level/DayWindows.h"
#include "screens/level/DemoRecorder.h"
#include "screens/level/ResultCharacter.h"
#include "screens/level/UnlockWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TDialogScreen;
class TPlayersFile;
struct TPlayer;

// The screen mode that shows the level in that state.
TScreenMode LevelScreenMode(TLevelScreen screen);
// The player's current shop was won before: its days are played again.
bool ReplaysShop(const TPlayer& player);

// How the days are played in a developer's run.
struct TDayPlay {
    // The gameplay stream is seeded with this as each day loads, so a day plays alike in
    // every run and alike in the simulator.
    std::optional<uint32_t> Seed;
    // A bot plays the days: it reads no pop-up hints and plays by the simulator's rules.
    bool BotPlays = false;
};

class TStandardLevelScreen final : public IScreen, private ILevelHost {
public:
    // The dialogs are the screen that plays the days' introductions and pop-up hints over
    // them.
    TStandardLevelScreen(TScreenContext& context, TPlayersFile& players, TOptionsWindow& options,
                         TDialogScreen& dialogs, TDayPlay play = {});
    ~TStandardLevelScreen() override;

    // Starts a day of the current player (episode and day counted from 0 in the order of
    // the episode list): the loading window, then the window before the day, which opens
    // with the introduction's dialog when there is one. False (with a log line) when the
    // day cannot be loaded; the journey hears of it.
    bool StartDay(int32_t episod, int32_t levelIndex, const std::string& introduction = {});
    // A developer's start straight into a day: the current player, or a new profile named
    // "Tester" when there is none.
    bool StartDeveloperDay(int32_t episod, int32_t levelIndex);
    // A new game begins: the next day plays its story dialogs as a won day's successor does.
    void NewGame() { flags_.WonOrNewGame = true; }
    // The window lost the focus: a played day pauses under the game menu.
    void Deactivated();
    // Something outside the day holds the frames (a display change, the developers'
    // catalogue): a played day pauses under the game menu.
    void PauseDay();
    // Debug: the catalogue opened over a day closes back to the day's window, the day
    // going on where it stood (the title when there is no day).
    void BackFromDebugShop();

    // The running day; null before the first and after leaving one.
    TLevelSession* Session() { return session_.get(); }
    // The places of the running day's board the pad's cursor and the keyboard go to (see
    // BoardTargets.h); none while no day is played or its scene is frozen under a result.
    void PointTargets(std::vector<TPoint>& out);
    // The screens of the bonus and pixel days, which play those days for this screen.
    void SetVariants(IDayVariant* bonus, IDayVariant* pixel)
    {
        bonus_ = bonus;
        pixel_ = pixel;
    }
    // The day is left: its demo is saved, its effects, its result figures and its
    // session go.
    void EndDay();
    // The finished shop's moment over its last day; then runs when it closes.
    void ShowShopFinished(int32_t shop, std::function<void()> then);

    // IScreen
    void Tick(int64_t now) override;
    void Draw() override;
    void DrawOverInterface() override;
    void MouseDown(const TQelMouseEvent& event) override;
    void MouseMove(const TQelMouseEvent& event) override;
    bool KeyDown(const TQelKeyEvent& event) override;

    // The developers' F1: the day being played is won at once.
    void CompleteDayNow();
    // Debug: days recorded as demos, from the day being played (or the next one's start)
    // to its end, written beside the program.
    TDemoRecorder& Demos() { return demos_; }
    // The anime file the shopkeeper reacts through at the day's end; empty before it.
    const std::string& ResultReaction() const { return resultCharacter_.Reaction(); }

    // The instruction pages close over the paused day: the day shows again, under its
    // menu when they were opened from there, else it goes on being played.
    void BackFromInstructions(bool toMenu);
    // The dialog that ended is one of the first shop's introductions, after which its
    // instruction page opens while the player wants the pages.
    bool LeadsToInstructions(const std::string& script) const;

    // The hint window before a day (a map's first visit of an episode opens it).
    void ShowHintBeforeLevel();

    void WBeforeLevel_BPlay_MouseUp();
    void WHintBeforeLevel_BOk_MouseUp();
    void WGame_BMenu_MouseUp();
    void WGame_BContinue_MouseUp();
    void WGameMenu_BResume_MouseUp();
    void WGameMenu_BOptions_MouseUp();
    void WGameMenu_BQuitGame_MouseUp();
    void WGameMenu_BAbortLevel_MouseUp();
    void WGameMenu_BQuit_MouseUp();
    void WAbortLevel_BOk_MouseUp();
    void WExitToMainMenu_BOk_MouseUp();
    void WLevelComplete_BOk_MouseUp();
    void WGameOver_BOk_MouseUp();
    void WUnlockItem_BOK_MouseUp();

private:
    // The day's scene as the day starts, or after something drew over it.
    void MakeDayBackground();

    // ILevelHost
    void EnterScreen(TLevelScreen screen) override;
    TLevelScreen Screen() const override { return screen_; }
    void SavePlayer() override;
    bool StartDialog(const std::string& script, int64_t now) override;
    bool StartHint(const std::string& script, const THintPlacement& placement, int32_t pieceIndex,
                   int32_t customerIndex, int64_t now) override;
    bool StartDialogOverDay(const std::string& script, const std::string& hintWindow, TPoint hintPos);
    void ShowUnlockWindow(int32_t slot) override;
    void StopMusic() override;
    void DeleteScreenEffect(const std::string& name) override;
    void FreezeScene() override;
    void ShowResultAnimation(const std::string& reaction) override;
    int32_t PictureAlpha(const std::string& picture, int32_t x, int32_t y) const override;
    void RedrawAll() override;

    TLevelSessionServices Services();
    // Gives the picture maker the symbols when the option asks for them, none otherwise.
    TLevelOptions DayOptions() const;
    TLevelSceneView SceneView() const;
    void DrawLevelLayers();
    void TraceResult();
    void OpenMenu();
    void Resume();
    bool PanelVisible() const;
    // The screen of a bonus or pixel day; null for a standard day.
    IDayVariant* Variant() const;
    // The mode the running day is played in.
    TScreenMode PlayedMode() const;

    TScreenContext& c_;
    TPlayersFile& players_;
    TOptionsWindow& options_;
    TDayWindows windows_;
    TDayEngines engines_;
    TLevelPainter painter_;
    // What the game remembers from day to day.
    TSessionFlags flags_;
    std::unique_ptr<TLevelSession> session_;
    TLevelScreen screen_ = TLevelScreen::Level;
    // The scene is frozen under the result windows: the day draws nothing more.
    bool frozen_ = false;
    // The shopper and the shopkeeper beside the invoice, from the day's end until it is left.
    TResultCharacter resultCharacter_;
    bool resultTraced_ = false;
    const TDayPlay play_;
    IDayVariant* bonus_ = nullptr;
    IDayVariant* pixel_ = nullptr;
    TDialogScreen& dialogs_;
    TDayUnderDialog dialogLevel_;
    TShopFinishedWindow shopFinished_;
    TUnlockWindow unlock_;
    TDemoRecorder demos_;
    TScreenMethods methods_;
};
