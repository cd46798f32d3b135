// The high-score windows' handlers.
#include "screens/HighScoreWindows.h"

#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Text.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "interface/QelGrid.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Player.h"
#include "metagame/PlayerName.h"
#include "metagame/PlayersFile.h"
#include "screens/Journey.h"
#include "screens/TitleScreen.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr const char* kTableWindow = "WHighScores";
constexpr const char* kTableGrid = "WHighScores_GHighScores";
constexpr const char* kClearWindow = "WClearHighScores";
constexpr const char* kEmptyLine = "WHighScores_LEmpty";
constexpr const char* kGameFinishedFanfare = "game_finished.ogg";
constexpr const char* kFinaleMusic = "finale.xm";
// Confetti and fireworks around the window for as long as it stands (leaving it clears the
// screen's effects).
constexpr const char* kCelebration = "efGameComplete.xml";
constexpr int kMusicFadeMs = 1000;
constexpr const char* kGameCompleteWindow = "WGameComplete";
constexpr const char* kGameCompleteEdit = "WGameComplete_EName";
constexpr const char* kGameCompleteScore = "WGameComplete_LYourScoreCount";
constexpr const char* kPlayersFileName = "players.dat";
// The title music comes in over this long after the last shop's music.
constexpr int kTitleMusicFadeInMs = 1000;

// Each interface event name paired with the handler of this class that answers it; the constructor
// hands the table to methods_ together with this object.
constexpr std::array<TScreenMethod<THighScoreWindows>, 7> kMethods{{
    {"WTitle_BHighScores_MouseUp", &THighScoreWindows::WTitle_BHighScores_MouseUp},
    {"WHighScores_BOk_MouseUp", &THighScoreWindows::WHighScores_BOk_MouseUp},
    {"WHighScores_BViewClassic_MouseUp", &THighScoreWindows::WHighScores_BViewClassic_MouseUp},
    {"WHighScores_BViewStacker_MouseUp", &THighScoreWindows::WHighScores_BViewStacker_MouseUp},
    {"WHighScores_BClear_MouseUp", &THighScoreWindows::WHighScores_BClear_MouseUp},
    {"WClearHighScores_BOk_MouseUp", &THighScoreWindows::WClearHighScores_BOk_MouseUp},
    {"WGameComplete_BOk_MouseUp", &THighScoreWindows::WGameComplete_BOk_MouseUp},
}};

}  // namespace

THighScoreWindows::THighScoreWindows(TScreenContext& context, TPlayersFile& players, TProfileWindows& profiles)
    : c_(context),
      players_(players),
      profiles_(profiles),
      widgets_(context.Interface),
      scores_(context.UserFolder, players, widgets_, context.Log),
      methods_(context.Methods, *this, std::span<const TScreenMethod<THighScoreWindows>>(kMethods))
{
}

// When the grid is missing or of another class its rows are left alone, but the empty line is
// still shown.
void THighScoreWindows::ClearGrid()
{
    if (auto* grid = dynamic_cast<TQelGrid*>(c_.Interface.GetObjectByName(kTableGrid)))
        grid->ClearRows();
    // An empty table says why it is empty instead of showing a blank field.
    c_.Interface.SetObjectProperty(kEmptyLine, "Visible", "True");
}

// Rebuilt from scratch each time: ClearGrid first, then one "AddCells" call per row scores_
// returns for the current player. Three rows give three calls and hide the empty line; no rows
// leave it showing.
void THighScoreWindows::FillHighScores()
{
    ClearGrid();
    const std::vector<THighScoreRow> rows = scores_.FillHighScores(c_.Player);
    for (const THighScoreRow& row : rows)
        c_.Interface.SetObjectProperty(kTableGrid, "AddCells", row.Cells);
    c_.Interface.SetObjectProperty(kEmptyLine, "Visible", rows.empty() ? "True" : "False");
    // Without a profile file the table forgot the player's name: ask for a new one.
    if (!players_.Exists())
        profiles_.AskName();
}

void THighScoreWindows::WTitle_BHighScores_MouseUp()
{
    // While a name prompt is still open, the table is not filled.
    if (profiles_.NamePromptPending())
        return;
    RemoveTitleHover(c_);
    FillHighScores();
}

void THighScoreWindows::WHighScores_BOk_MouseUp()
{
    c_.Interface.HideModal();
    c_.Switch.Request(TScreenMode::smTitle);
}

void THighScoreWindows::WHighScores_BViewClassic_MouseUp()
{
    FillHighScores();
}

void THighScoreWindows::WHighScores_BViewStacker_MouseUp()
{
    FillHighScores();
}

void THighScoreWindows::WHighScores_BClear_MouseUp()
{
    // The clear question opens only when the list holds entries; with none the button does
    // nothing.
    if (!scores_.List.Entries.empty())
        c_.Interface.ShowModal(kClearWindow);
}

void THighScoreWindows::WClearHighScores_BOk_MouseUp()
{
    // ClearHighScores reports which files it wrote; each one written gets its own "save" trace
    // carrying that file's name.
    const THighScores::TCleared cleared = scores_.ClearHighScores(c_.Player);
    if (cleared.ProfilesHidden)
        c_.Trace.Event("save", kPlayersFileName);
    if (cleared.Saved)
        c_.Trace.Event("save", THighScores::kFileName);
    // The grid is emptied without asking scores_ again, so the empty line shows at once.
    ClearGrid();
    if (!players_.Exists())
        profiles_.AskName();
}

void THighScoreWindows::OpenGameComplete()
{
    // The whole game is done: a fanfare and fireworks, then the curtain-call tune under the
    // name entry.
    c_.Sounds.PlaySound(kGameFinishedFanfare);
    // The effect is made on the Second layer; the OK handler deletes that layer and Main before it
    // leaves the window.
    TQelEffectParams celebration;
    celebration.File = kCelebration;
    c_.Effects.CreateQelEffectFromFile(c_.Effects.Second, kCelebration, celebration);
    // The finale's start order comes from MusicStartOrder with pattern "0".
    c_.Sounds.ChangeMusic(kFinaleMusic, kMusicFadeMs, 0, c_.Sounds.MusicStartOrder(kFinaleMusic, "0"), kMusicFadeMs);
    c_.Interface.ShowModal(kGameCompleteWindow);
    // Nothing adds up a running total while the game is played; the shops' takings are it.
    c_.Player.TotalScore = FinishedGameScore(c_.Player);
    // The currency caption followed by the number: a caption of "$" and a total of 1500 read
    // "$1500".
    c_.Interface.SetObjectProperty(kGameCompleteScore, "Caption",
                                   GetCaption(widgets_, "WResource_LCurrency") + IntToStr(c_.Player.TotalScore));
    // Emptied and focused so the player types straight into a blank name field.
    c_.Interface.SetObjectProperty(kGameCompleteEdit, "Caption", "");
    c_.Interface.SetObjectProperty(kGameCompleteEdit, "Focused", "True");
}

void THighScoreWindows::StartTitleMusic()
{
    const TScreenMusic& title = c_.Params.MusicInTitle;
    // With no title music configured, the finale keeps playing.
    if (title.Music.empty())
        return;
    const int32_t order = c_.Sounds.MusicStartOrder(title.Music, title.StartPattern);
    c_.Sounds.ChangeMusic(title.Music, 0, 0, order, kTitleMusicFadeInMs);
}

void THighScoreWindows::WGameComplete_BOk_MouseUp()
{
    // The typed caption passes through TypedPlayerName; when that leaves nothing, the window stays
    // open and nothing is stored.
    const std::string name = TypedPlayerName(VariantToString(c_.Interface.GetObjectValue(kGameCompleteEdit, "Caption")));
    if (name.empty())
        return;
    // Both effect layers are cleared, which ends the celebration started in OpenGameComplete.
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    c_.Effects.DeleteAllEffects(c_.Effects.Second);
    // A "save" trace is written only when AddFinishedGame returns true.
    if (scores_.AddFinishedGame(name, c_.Player.TotalScore))
        c_.Trace.Event("save", THighScores::kFileName);

    TPlayer& player = c_.Player;
    player.WinGame = true;
    // The index of the last episode: 5 episodes give 4, and an empty table would give -1, clamped
    // to 0.
    const int32_t lastEpisod = std::max(c_.Tables.Episods.Count() - 1, 0);
    player.CurrentEpisod = lastEpisod;
    player.MaxEpisod = lastEpisod;
    // The player is reset and then saved in full; the trace follows only a Done result.
    ResetPlayerState(player, true);
    if (players_.SavePlayerState(player, TSaveMode::Full) == TProfileResult::Done)
        c_.Trace.Event("save", kPlayersFileName);

    // Filled before the journey hears of the end and before the table window is shown, so the
    // window opens already filled.
    FillHighScores();
    c_.Journey.Report({TJourneyEvent::GameCompleteNamed});
    c_.Interface.ShowModal(kTableWindow);
    StartTitleMusic();
    c_.Commands.MarkWholeScreen();
}
