// The title screen's handlers and hover effects.
#include "screens/TitleScreen.h"

#include "effects/QelScreenEffects.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/WidgetAccess.h"
#include "screens/ScreenLayout.h"
#include "screens/Journey.h"

#include <cctype>

namespace {

// The window name is compared with the top modal's name in TickHover, so the glow runs only while
// this window is on top.
constexpr const char* kTitleWindow = "WTitle";
constexpr const char* kTitlePicture = "Title.jpg";
// The same string serves as the effect's name in the Second list and as the file it is read from,
// so the IndexOf check in Open finds an air that is already running.
constexpr const char* kTitleAir = "efBP4-2.xml";

// The four main buttons glow while the pointer rests on them and fade when it leaves.
struct THoverRow {
    const char* Button;
    const char* Hover;
    const char* FadeOut;
};
constexpr std::array<THoverRow, 4> kHoverTable{{
    {"WTitle_BHighScores", "efOnHighscore", "efOnHighscoreDead"},
    {"WTitle_BOptions", "efOnOptions", "efOnOptionsDead"},
    {"WTitle_BQuit", "efOnQuit", "efOnQuitDead"},
    {"WTitle_BPlay", "efOnStartGame", "efOnStartGameDead"},
}};

// The table's size must equal the number of entries listed. The constructor passes the table to
// methods_ so the interface can reach each handler by its widget event name.
constexpr std::array<TScreenMethod<TTitleScreen>, 10> kMethods{{
    {"WTitle_BPlay_MouseUp", &TTitleScreen::WTitle_BPlay_MouseUp},
    {"WTitle_BEdit_MouseUp", &TTitleScreen::WTitle_BEdit_MouseUp},
    {"WTitle_BQuit_MouseUp", &TTitleScreen::WTitle_BQuit_MouseUp},
    {"WTitle_BPlayLevel_MouseUp", &TTitleScreen::WTitle_BPlayLevel_MouseUp},
    {"WTitle_BOptions_MouseUp", &TTitleScreen::WTitle_BOptions_MouseUp},
    {"WQuit_BOk_MouseUp", &TTitleScreen::WQuit_BOk_MouseUp},
    {"WQuit_BQuit_MouseUp", &TTitleScreen::WQuit_BQuit_MouseUp},
    {"WContinue_BCancel_MouseUp", &TTitleScreen::WContinue_BCancel_MouseUp},
    {"WContinue_BNewGame_MouseUp", &TTitleScreen::WContinue_BNewGame_MouseUp},
    {"WContinue_BPlaySaved_MouseUp", &TTitleScreen::WContinue_BPlaySaved_MouseUp},
}};

// The effect file of a stem in the interface's language: English has the plain name.
std::string EffectFile(const std::string& language, const char* stem)
{
    // The language is upper-cased before the comparison, so "enu" and "Enu" count as English. For
    // the stem "efOnQuit", "enu" gives "efOnQuit.xml", while "DEU" or an empty language gives
    // "efOnQuit_TB.xml".
    std::string upper = language;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return std::string(stem) + (upper == "ENU" ? ".xml" : "_TB.xml");
}

}  // namespace

void TTitleScreen::Open()
{
    TScreenContext& c = c_;
    // Every step runs inside one try. A step that throws logs "Error GoInTitle" and skips the
    // steps after it.
    try {
        c.Switch.Request(TScreenMode::smTitle);
        // Clearing the modal list first leaves "WTitle" as the top modal, which TickHover requires
        // before any glow runs.
        c.Interface.HideModalList();
        c.Interface.ShowModal(kTitleWindow);
        DrawTitlePicture(c, "BackGround");
        // The air is scenery: the title draws it under its windows.
        if (c.Effects.Second.IndexOf(kTitleAir) < 0) {
            // The air is built only when it is absent, so reopening the title does not restart it.
            // Before it is built, every effect in the Second list is deleted, which removes
            // scenery left by other screens.
            c.Effects.DeleteAllEffects(c.Effects.Second);
            TQelEffectParams air;
            air.File = kTitleAir;
            c.Effects.CreateQelEffectFromFile(c.Effects.Second, kTitleAir, air);
        }
        // The whole screen is marked so the new background and windows are repainted in full.
        c.Commands.MarkWholeScreen();
    } catch (...) {
        c.Log.WriteLog("Error GoInTitle");
    }
}

bool DrawTitlePicture(TScreenContext& c, const std::string& target)
{
    if (c.Surfaces.IndexOfSurface(kTitlePicture) < 0)
        return false;
    c.Surfaces.DrawSurface(kTitlePicture, target, 0, 0);
    return true;
}

void RemoveTitleHover(TScreenContext& c)
{
    // Only the current language's files are removed, both the glow and its fade for each of the
    // four buttons.
    for (const THoverRow& row : kHoverTable)
        for (const char* stem : {row.Hover, row.FadeOut})
            c.Effects.DeleteAllScreenEffectByName(c.Effects.Main, EffectFile(c.Shell.Language, stem));
}

// methods_ is declared last, so it registers the handler table after the references it serves are
// bound.
TTitleScreen::TTitleScreen(TScreenContext& context, TOptionsWindow& options, TProfileWindows& profiles,
                           TPlayersFile& players)
    : c_(context),
      options_(options),
      profiles_(profiles),
      players_(players),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TTitleScreen>>(kMethods))
{
}

void TTitleScreen::Leave(TScreenMode) { RemoveTitleHover(c_); }

void TTitleScreen::Tick(int64_t now)
{
    // The profile windows tick before the glow is updated.
    profiles_.Tick(now);
    TickHover();
}

void TTitleScreen::Draw() { c_.Effects.DrawQelScreenEffects(kFrame, c_.Effects.Second); }

void TTitleScreen::TickHover()
{
    const TQelForm* top = c_.Interface.TopModal();
    // When another window sits over the title, the glows stay as they are, so RemoveTitleHover
    // exists to clear them.
    if (!top || top->Name() != kTitleWindow)
        return;
    for (const THoverRow& row : kHoverTable) {
        const auto* button = dynamic_cast<const TQelInterfaceObject*>(c_.Interface.GetObjectByName(row.Button));
        if (!button)
            continue;
        const TRect r = button->ScreenRect();
        // The hit test is half-open. With Left 100 and Right 200, MouseX 100 is under the button
        // and MouseX 200 is not. A hidden button never counts as under.
        const bool under = button->Visible() && c_.Shell.MouseX >= r.Left && c_.Shell.MouseX < r.Right &&
                           c_.Shell.MouseY >= r.Top && c_.Shell.MouseY < r.Bottom;
        const std::string hover = EffectFile(c_.Shell.Language, row.Hover);
        // Whether the glow is running is read from the Main list. Entering starts the glow once,
        // and leaving deletes it and starts the fade once, so one pass of the pointer gives one
        // glow and one fade.
        const bool running = c_.Effects.Main.IndexOf(hover) >= 0;
        if (under && !running) {
            TQelEffectParams params;
            params.File = hover;
            c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, hover, params);
        } else if (!under && running) {
            c_.Effects.DeleteAllScreenEffectByName(c_.Effects.Main, hover);
            const std::string fade = EffectFile(c_.Shell.Language, row.FadeOut);
            TQelEffectParams params;
            params.File = fade;
            c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, fade, params);
        }
    }
}

void TTitleScreen::WTitle_BPlay_MouseUp()
{
    // Nothing happens while the name prompt is still waiting.
    if (profiles_.NamePromptPending())
        return;
    // The glows are removed under both file forms, plain and "_TB", so none survives if the
    // language changed while it was lit.
    for (const THoverRow& row : kHoverTable)
        for (const char* stem : {row.Hover, row.FadeOut})
            for (const char* language : {"ENU", "TB"})
                c_.Effects.DeleteAllScreenEffectByName(c_.Effects.Main, EffectFile(language, stem));
    LogAndCarryOn(c_.Log, "Error WTitle_BPlay_MouseUp", [&] {
        profiles_.LoadPlayer();
        const TPlayer& player = c_.Player;
        // Episode 0 with level 0 means there is no progress to continue, so the new-game path runs
        // instead of the "WContinue" question.
        if (player.CurrentEpisod == 0 && player.CurrentLevel == 0) {
            WContinue_BNewGame_MouseUp();
            return;
        }
        TEngineWidgetAccess widgets(c_.Interface);
        SetCaption(widgets, "WContinue_LShopName", GetShopName(widgets, player.CurrentEpisod));
        SetCaption(widgets, "WContinue_LLevelCount", GetLevelLabel(widgets, player.CurrentLevel, true));
        // The score is shown after the currency text read from the "WResource_LCurrency" caption.
        SetCaption(widgets, "WContinue_LScoreCount", GetCaption(widgets, "WResource_LCurrency") + IntToStr(player.CurrentScore));
        c_.Interface.ShowModal("WContinue");
    });
}
void TTitleScreen::WTitle_BEdit_MouseUp() { c_.Journey.Report({TJourneyEvent::CustomDaysChosen}); }
void TTitleScreen::WTitle_BQuit_MouseUp() { c_.Commands.Quit(); }
void TTitleScreen::WTitle_BPlayLevel_MouseUp() {}
void TTitleScreen::WTitle_BOptions_MouseUp() { options_.Open(); }
void TTitleScreen::WQuit_BOk_MouseUp() { c_.Commands.Quit(); }
void TTitleScreen::WQuit_BQuit_MouseUp()
{
    LogAndCarryOn(c_.Log, "Error WQuit_BQuit_MouseUp", [&] { c_.Journey.Report({TJourneyEvent::MapChosen}); });
}

void TTitleScreen::WContinue_BCancel_MouseUp()
{
    // The question is hidden and smTitle is requested again, returning to the plain title.
    c_.Interface.HideModal("WContinue");
    c_.Switch.Request(TScreenMode::smTitle);
}

void TTitleScreen::WContinue_BNewGame_MouseUp()
{
    TPlayer& player = c_.Player;
    // The reset is followed by zeroing the episode and level explicitly, then a full save. The
    // trace event is written only when the save reports Done, but the journey hears NewGameChosen
    // whatever the save returned.
    ResetPlayerState(player, false);
    player.CurrentEpisod = 0;
    player.CurrentLevel = 0;
    if (players_.SavePlayerState(player, TSaveMode::Full) == TProfileResult::Done)
        c_.Trace.Event("save", TPlayersFile::kFileName);
    c_.Journey.Report({TJourneyEvent::NewGameChosen});
}

void TTitleScreen::WContinue_BPlaySaved_MouseUp() { c_.Journey.Report({TJourneyEvent::SavedGameChosen}); }
