// Where the game goes after what happened on a screen.
#include "app/GameJourney.h"

#include "app/ScreenSet.h"
#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/QelLog.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"

namespace {

// This value is passed to ChangeMusic as both its second and its last argument when the title
// music starts.
constexpr int32_t kMusicFadeMs = 1000;
// After a day the whole screen is drawn again for this long, while the windows change.
constexpr int64_t kFullRedrawMs = 1000;

}  // namespace

// A day is under way while the level screen holds a session. The instruction pages use this to
// decide whether they can go back to a day.
bool TGameJourney::DayUnderWay() const { return s_.Level.Session() != nullptr; }

void TGameJourney::Report(const TJourneyReport& report)
{
    TScreenContext& c = s_.Context;
    TPlayer& player = c.Player;
    // Each event opens the next screen through the screen set. Where the path depends on the
    // player, it reads the current episode and level.
    switch (report.What) {
    case TJourneyEvent::GameLoaded:
    case TJourneyEvent::ProfileMade:
    case TJourneyEvent::PracticeLeft:
    case TJourneyEvent::GameCompleteNamed:
        ShowTitle();
        break;
    case TJourneyEvent::NewGameChosen:
        s_.Level.NewGame();
        s_.Map.OpenMap(true, true);
        break;
    case TJourneyEvent::SavedGameChosen:
        // A saved player past level 0 goes straight into that day. A player at level 0 starts from
        // the map.
        if (player.CurrentLevel > 0)
            s_.Level.StartDay(player.CurrentEpisod, player.CurrentLevel);
        else
            s_.Map.OpenMap(true, true);
        break;
    case TJourneyEvent::MapChosen:
        s_.Map.OpenMap(true, false);
        break;
    case TJourneyEvent::CustomDaysChosen:
        s_.CustomLevels.Open();
        break;
    case TJourneyEvent::CustomDayChosen:
        // The flag is set before the day starts, so that GoOnAfterDay and ContinueAfterDay send
        // the day back to the title. Only LeaveDayForTitle clears it.
        customDay_ = true;
        // Recording is set before StartDeveloperDay so that it applies to the day being started.
        s_.Level.Demos().RecordNextDay(report.RecordDemo);
        s_.Level.StartDeveloperDay(report.Episod, report.Level);
        break;
    case TJourneyEvent::ShopEntered:
        s_.Level.StartDay(player.CurrentEpisod, player.CurrentLevel);
        break;
    case TJourneyEvent::GameEndSeen:
        s_.HighScores.OpenGameComplete();
        break;
    case TJourneyEvent::CatalogueClosed:
        s_.Level.StartDay(player.CurrentEpisod, player.CurrentLevel, report.Introduction);
        break;
    case TJourneyEvent::NoDay:
        LeaveDayForTitle();
        break;
    case TJourneyEvent::DayOver:
        GoOnAfterDay();
        break;
    case TJourneyEvent::DayContinued:
        ContinueAfterDay();
        break;
    case TJourneyEvent::DayLost:
        // The catalogue opens before the same day is tried again.
        s_.Level.EndDay();
        s_.Shop.CreateAndShowShop(false);
        break;
    case TJourneyEvent::DayAbandoned: {
        // ReplaysShop is asked while the day is still open. LeaveDayForTitle then ends the day.
        const bool replay = ReplaysShop(player);
        LeaveDayForTitle();
        // A replay keeps nothing: the money and marks come back as they were saved.
        if (replay)
            players_.LoadPlayer(player);
        break;
    }
    case TJourneyEvent::DayQuit: {
        // The title effect is created after LeaveDayForTitle has deleted every effect in Main, so
        // the new effect is kept.
        LeaveDayForTitle();
        TQelEffectParams title;
        title.File = "efTitle.xml";
        LogAndCarryOn(c.Log, "Error WGameMenu_BQuit_MouseUp",
                      [&] { c.Effects.CreateQelEffectFromFile(c.Effects.Main, title.File, title); });
        break;
    }
    case TJourneyEvent::DayIntroduced:
        OpenInstructionsBeforeDay();
        break;
    case TJourneyEvent::InstructionsRead:
        s_.Level.BackFromInstructions(false);
        break;
    case TJourneyEvent::InstructionsClosed:
        // The page goes back to the day only if it was opened over a day and a session still
        // exists. Otherwise the title opens.
        if (report.OverDay && DayUnderWay())
            s_.Level.BackFromInstructions(true);
        else
            ShowTitle();
        break;
    }
}

void TGameJourney::ShowTitle() { s_.Title.Open(); }

void TGameJourney::LeaveDayForTitle()
{
    TScreenContext& c = s_.Context;
    s_.Level.EndDay();
    customDay_ = false;
    c.Effects.DeleteAllEffects(c.Effects.Main);
    c.Interface.HideModalList();
    ShowTitle();
    const TScreenMusic& title = c.Params.MusicInTitle;
    // The music always stops first. If the title's music name is empty, the title stays silent.
    c.Sounds.StopMusic(false);
    if (!title.Music.empty())
        c.Sounds.ChangeMusic(title.Music, kMusicFadeMs, 0, c.Sounds.MusicStartOrder(title.Music, title.StartPattern),
                             kMusicFadeMs);
    // While the frame time is before FullRedrawUntil, DrawMemorySurface marks the whole screen
    // each frame.
    c.Shell.FullRedrawUntil = c.Clock.NowMs() + kFullRedrawMs;
}

void TGameJourney::GoOnAfterDay()
{
    TScreenContext& c = s_.Context;
    // Bonus and picture days close their own results window first; the way on is the
    // same as after a won standard day, without the standard window to hide.
    c.Effects.DeleteAllEffects(c.Effects.Main);
    c.Shell.FullRedrawUntil = c.Clock.NowMs() + kFullRedrawMs;
    TPlayer& player = c.Player;
    // This is null after the last day of an episode. For example, on episode 2, day 3, a standard
    // day 4 raises CurrentLevel to 4, saves, and opens the catalogue.
    const TLevelInEpisod* next = c.Tables.Episods.Level(player.CurrentEpisod, player.CurrentLevel + 1);
    // A custom day goes back to the title and leaves the player's progress alone.
    if (!customDay_ && next && next->IsStandard()) {
        // The level is raised before saving, so a saved game resumes at the next day.
        player.CurrentLevel += 1;
        SavePlayer();
        s_.Level.EndDay();
        s_.Shop.CreateAndShowShop(true);
        return;
    }
    ContinueAfterDay();
}

void TGameJourney::ContinueAfterDay()
{
    if (customDay_) {
        LeaveDayForTitle();
        return;
    }
    TScreenContext& c = s_.Context;
    TPlayer& player = c.Player;
    // The episode is captured before AdvanceAfterLevel can move the player on, so the finished
    // shop's moment shows the shop just left.
    const int32_t shop = player.CurrentEpisod;
    const TProgress progress = AdvanceAfterLevel(player, c.Tables.Episods);
    // The player is saved whatever the progress turned out to be.
    SavePlayer();
    switch (progress) {
    case TProgress::NextLevel:
        s_.Level.StartDay(player.CurrentEpisod, player.CurrentLevel);
        break;
    case TProgress::NextEpisode:
        // The finished shop has its moment over its last day before the map moves on.
        s_.Level.ShowShopFinished(shop, [this] {
            // The day ends and the map opens only when the shop's moment calls back, not right
            // away.
            s_.Level.EndDay();
            s_.Map.OpenMap(true, true);
        });
        break;
    case TProgress::GameComplete:
        s_.Level.EndDay();
        s_.Map.OpenMap(false, false);
        // The map opens behind the game-complete window with its play button hidden.
        c.Interface.SetObjectProperty("WMap_TFPlay", "Visible", "False");
        s_.HighScores.OpenGameComplete();
        break;
    }
}

void TGameJourney::OpenInstructionsBeforeDay()
{
    TLevelSession* day = s_.Level.Session();
    // Without a session, the instructions open for a belt day.
    s_.Instructions.OpenBeforeDay(DemoKindOf(day ? day->Rules().Kind() : TDayKind::Belt));
}

void TGameJourney::SavePlayer()
{
    // The save is traced only when it returns Done. A failed save adds nothing to the trace.
    if (players_.SavePlayerState(s_.Context.Player, TSaveMode::Full) == TProfileResult::Done)
        s_.Context.Trace.Event("save", TPlayersFile::kFileName);
}
