// The screens the main window owns, built once the engines exist, with the context they
// share; each is linked into the screen table under the modes it serves.
#pragma once

#include "app/GameJourney.h"
#include "editor/CustomLevelsWindow.h"
#include "editor/EditorScreen.h"
#include "editor/PixelEditorScreen.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"
#include "screens/DialogScreen.h"
#include "screens/HighScoreWindows.h"
#include "screens/InstructionsScreen.h"
#include "screens/LanguageWindow.h"
#include "screens/LoadingScreen.h"
#include "screens/LogoLinks.h"
#include "screens/MapScreen.h"
#include "screens/OptionsWindow.h"
#include "screens/ProfileWindows.h"
#include "screens/ScreenContext.h"
#include "screens/ShopScreen.h"
#include "screens/TitleScreen.h"
#include "screens/level/BonusLevelScreen.h"
#include "screens/level/DemoScreen.h"
#include "screens/level/LevelScreen.h"
#include "screens/level/PixelLevelScreen.h"

#include <functional>

class TScreenSet final {
public:
    // The context is made for the journey this set owns: every screen reports to it.
    TScreenSet(const std::function<TScreenContext(IJourney&)>& makeContext, TPlayersFile& players,
               TScreenTable& table, TDayPlay dayPlay)
        : Journey(*this, players),
          Context(makeContext(Journey)),
          Options(Context),
          Dialog(Context),
          Profiles(Context, players),
          Loading(Context, Profiles),
          Title(Context, Options, Profiles, players),
          HighScores(Context, players, Profiles),
          Level(Context, players, Options, Dialog, dayPlay),
          Bonus(Context, Level),
          Pixel(Context, Level),
          Map(Context, players),
          Shop(Context, players),
          Editor(Context, Level),
          PixelEditor(Context, Level, Pixel),
          CustomLevels(Context, Level, Editor, PixelEditor),
          Language(Context),
          Logos(Context),
          Demo(Context),
          Instructions(Context, players, Demo)
    {
        table.Set(TScreenMode::smSplash, &Loading);
        table.Set(TScreenMode::smTitle, &Title);
        table.Set({TScreenMode::smLevel, TScreenMode::smLevelComplete, TScreenMode::smLevelFailed,
                   TScreenMode::smHintBeforeLevel, TScreenMode::smGameMenu},
                  &Level);
        table.Set(TScreenMode::smBonusLevel, &Bonus);
        table.Set(TScreenMode::smPixelLevel, &Pixel);
        table.Set({TScreenMode::smDialog, TScreenMode::smDialogEnded}, &Dialog);
        table.Set(TScreenMode::smMap, &Map);
        table.Set({TScreenMode::smDemoLevel, TScreenMode::smDemoBonusLevel, TScreenMode::smDemoPixelLevel}, &Demo);
        table.Set(TScreenMode::smInstructions, &Instructions);
        table.Set(TScreenMode::smShop, &Shop);
        table.Set(TScreenMode::smEditor, &Editor);
        table.Set({TScreenMode::smPixelEditor, TScreenMode::smSelectElements}, &PixelEditor);
        Level.SetVariants(&Bonus, &Pixel);
        Map.SetDialogs(&Dialog);
        Shop.SetDialogs(&Dialog);
        Options.SavePlayer = [this, &players] {
            if (!Context.Player.Name.empty() &&
                players.SavePlayerState(Context.Player, TSaveMode::Full) == TProfileResult::Done)
                Context.Trace.Event("save", TPlayersFile::kFileName);
        };
        Options.RestoreLanguage = [this] { Language.RestorePreviousLanguage(); };
        Language.OnLanguageChanged = [this, &players] {
            if (!Context.Player.Name.empty())
                players.DrawCat(Context.Player.Name);
        };
    }

    // A press released over the window on top, whatever the screen: the windows that
    // stand over every screen hear it.
    void WindowMouseUp(const std::string& topWindow) { Options.MouseUp(topWindow); }

    // Declared first: the context every screen keeps refers to it.
    TGameJourney Journey;
    TScreenContext Context;
    TOptionsWindow Options;
    // Dialogs play over whichever screen starts them; the screens after it may keep it.
    TDialogScreen Dialog;
    TProfileWindows Profiles;
    TLoadingScreen Loading;
    TTitleScreen Title;
    THighScoreWindows HighScores;
    TStandardLevelScreen Level;
    TBonusLevelScreen Bonus;
    TPixelLevelScreen Pixel;
    TMapScreen Map;
    TShopScreen Shop;
    TEditorScreen Editor;
    TPixelEditorScreen PixelEditor;
    TCustomLevelsWindow CustomLevels;
    TLanguageWindow Language;
    TLogoLinks Logos;
    // The demos under the instruction pages, and the pages.
    TDemoScreen Demo;
    TInstructionsScreen Instructions;
};
