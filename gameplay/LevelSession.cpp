// One day of the shop, from loading its level to its result.
#include "gameplay/LevelSession.h"

#include "gameplay/DemoReplay.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "gameplay/LevelResults.h"
#include "gameplay/StartLevel.h"
#include "effects/QelAnime.h"
#include "graphics/SurfEngine.h"
#include "metagame/EpisodProgress.h"

#include <algorithm>
#include <utility>

// Members are built in declaration order, so services_ is already filled when LinksFor reads it.
// rules_ is given game_ before the body sets game_'s pointers. The mans_ table is copied from the
// tables so this day's animations load into the copy.
TLevelSession::TLevelSession(const TGameTables& tables, const TGameParams& params, TPlayer& player,
                             TSessionFlags& flags, TLevelDay day, TLevelSessionServices services,
                             TLevelOptions options)
    : tables_(tables),
      player_(player),
      flags_(flags),
      day_(std::move(day)),
      services_(std::move(services)),
      mans_(tables.Mans),
      rules_(game_),
      level_(LinksFor(tables, player, services_, rules_))
{
    // These pointers refer to the session's own members and to the tables, which is why copying
    // the session is deleted.
    game_.Player = &player_;
    game_.Shop = &tables_.Shop;
    game_.Episods = &tables_.Episods;
    game_.Mans = &mans_;
    game_.Windows = services_.Windows;
    game_.Host = services_.Host;
    game_.PictureMaker = services_.PictureMaker;
    game_.Cosmetic = services_.Cosmetic;
    game_.Clock = services_.Clock;
    game_.Params = params.LevelTimeParams();
    // This is a copy of the flags. Tick writes it back to the caller's flags after each frame it
    // plays.
    game_.Session = flags_;
    game_.Options = options;

    rules_.Mans = &mans_;
    rules_.AnimeLoader = services_.AnimeLoader;
    // Reloads the record only if the service is set, then always places the player on this day.
    rules_.ReloadPlayerRecord = [this] {
        if (services_.ReloadPlayerRecord)
            services_.ReloadPlayerRecord();
        PlaceOnDay();
    };

    level_.Tuning = params.BeltTuning();
    // Zero or a negative parameter falls back to the default duration.
    pixel_.HintButtonDuration = params.HintButtonDuration > 0 ? params.HintButtonDuration : kDefaultHintButtonDuration;
}

TLevelSession::~TLevelSession() = default;

// The level's event sink is the rules object, so level events reach rules_.
TLevelLinks TLevelSession::LinksFor(const TGameTables& tables, TPlayer& player, const TLevelSessionServices& services,
                                    TLevelRules& rules)
{
    TLevelLinks links;
    links.Types = &tables.FishkaTypes;
    links.Random = services.Gameplay;
    links.Log = services.Log;
    links.Pictures = services.Pictures;
    links.Effects = services.Effects;
    links.Sounds = services.Sounds;
    links.Events = &rules;
    links.Player = &player;
    return links;
}

// The record the profile file gave is the one of this day: its progress indices and the
// countdowns of the episode's upgrades follow. A custom level leaves the progress alone.
void TLevelSession::PlaceOnDay()
{
    if (!game_.Options.CustomLevel) {
        player_.CurrentEpisod = day_.Episod;
        player_.CurrentLevel = day_.LevelIndex;
    }
    // Runs even for a custom level, whose progress indices are left unchanged.
    RefreshPlayerDerived(player_, tables_.Episods, tables_.Shop);
}

bool TLevelSession::Load()
{
    std::string fileName = day_.FileName;
    if (fileName.empty())
        if (const TLevelInEpisod* entry = tables_.Episods.Level(day_.Episod, day_.LevelIndex))
            fileName = entry->Name;
    if (fileName.empty()) {
        // Indices are shown 1-based: episode 0 with day index 2 logs "episode 1 has no day 3".
        level_.WriteLog("Error StartLevel: episode " + std::to_string(day_.Episod + 1) + " has no day " +
                        std::to_string(day_.LevelIndex + 1));
        return false;
    }

    TLevelStartContext context;
    context.Data = services_.Data;
    context.Clock = services_.Clock;
    context.Episods = &tables_.Episods;
    context.Progress = services_.Progress;
    context.PreviousPictures = services_.PreviousPictures;
    context.PrepareHeaps = services_.PrepareHeaps;
    level_.Demo.Playback = day_.Demo;
    // A demo turns off the rules' own births, so pieces come only from the replay.
    if (day_.Demo)
        level_.Belt.RuleBirths = false;
    const TLevelStartRequest request{fileName, day_.Episod, day_.Folder, day_.LevelIndex, day_.Introduction};
    if (!StartLevel(level_, request, context, rules_))
        return false;
    // dayRules_ points at the belt rules until StartLevel succeeds; from here on the level's own
    // rules are used.
    dayRules_ = &level_.Rules();
    dayRules_->Prepare(*this);
    // The search panel has a menu button of its own.
    game_.TheWindows().SetObjectProperty("WGame_BMenu", "Visible", dayRules_->Facts().OnSearchPanel ? "False" : "True");
    // A level that opens paused under its start window waits for Start.
    awaitingStart_ = level_.Play.Flow.Paused;
    lastTick_ = Now();
    return true;
}

void TLevelSession::Start()
{
    if (!awaitingStart_)
        return;
    awaitingStart_ = false;
    // The time spent under the start window is shifted into the day's rules, so their timers lose
    // none of it.
    const int64_t waited = level_.Play.Flow.Paused ? Now() - level_.Play.Flow.PausedAt : 0;
    dayRules_->Shift(*this, waited);
    WBeforeLevel_BPlay_MouseUp(level_, game_);
    // The day's time counts from here: the wait under the window is no step of the belt.
    lastTick_ = Now();
}

void TLevelSession::Tick(TLevelMode mode)
{
    const int64_t now = Now();
    // A frame at the time of the previous one, or of the start or resume, has no time to
    // play: the day's steps stay the same however the frames fall around a start.
    if (now == lastTick_)
        return;
    // The step is the time since the last frame: for example, a last tick at 1000 and now 1016
    // gives a step of 16.
    const TLevelFrame frame{now, now - lastTick_, mode, game_.Options.HintsOn};
    lastTick_ = now;
    switch (Phase()) {
    case TLevelPhase::Running:
        dayRules_->Tick(*this, frame);
        break;
    case TLevelPhase::Complete:
        TickLevelComplete(level_, game_, now);
        break;
    case TLevelPhase::Loaded:
    case TLevelPhase::Failed:
        break;
    }
    flags_ = game_.Session;
}

void TLevelSession::MouseMove(int32_t x, int32_t y)
{
    LevelMouseMove(level_, game_, x, y);
    dayRules_->MouseMove(*this, x, y);
}

void TLevelSession::MouseDown(TLevelMouseButton button, int32_t x, int32_t y)
{
    // A click before the results open only brings them up; the day's rules do not see it.
    if (Phase() == TLevelPhase::Complete && !level_.Play.Flow.ResultsShown) {
        ShowResults(level_, game_, Now());
        return;
    }
    dayRules_->MouseDown(*this, button, x, y);
}

void TLevelSession::MouseUp(TLevelMouseButton button, int32_t x, int32_t y)
{
    dayRules_->MouseUp(*this, button, x, y);
}

void TLevelSession::Pause() { PauseLevel(level_, Now()); }

void TLevelSession::CompleteNow()
{
    // Only a running, unpaused day can be completed. FailAt is cleared so that a pending failure
    // cannot win the race.
    if (Phase() != TLevelPhase::Running || Paused())
        return;
    level_.Times.FailAt = 0;
    level_.Times.CompleteAt = Now();
}

void TLevelSession::Resume()
{
    if (!Paused())
        return;
    const int64_t paused = Now() - level_.Play.Flow.PausedAt;
    // The rules and the level are both shifted by the same paused span.
    dayRules_->Shift(*this, paused);
    ResumeLevel(level_, paused);
    // The belt moves on from now: the time under the window is not a step it takes.
    lastTick_ = Now();
}

void TLevelSession::EndDialog()
{
    // The box and the search keep times of their own, which wait like the belt's.
    const int64_t paused = Paused() ? Now() - level_.Play.Flow.PausedAt : 0;
    dayRules_->Shift(*this, paused);
    DialogEnded(level_, game_, Now());
    // Resetting the last tick means the next frame does not count the dialog's time as a step.
    lastTick_ = Now();
}

// The note is hidden and the level screen entered before resuming, so the level screen is current
// when play goes on.
void TLevelSession::WPenalty_BOk_MouseUp()
{
    game_.TheWindows().HideModal("WPenalty");
    game_.TheHost().EnterScreen(TLevelScreen::Level);
    Resume();
}

TLevelResult TLevelSession::Result() const
{
    const TLevelScoring& score = level_.Play.Score;
    TLevelResult result;
    result.Phase = Phase();
    result.Goal = level_.Goals.Goal;
    result.ExGoal = level_.Goals.ExGoal;
    result.Served = score.OutfitsServed;
    result.Lost = score.GarmentsLost;
    result.Combos = {score.GreatCount, score.ExelentCount, score.IncredibleCount, score.FantasticCount};
    result.Bags = score.BagsCount;
    // The score comes from the day's rules, not from the level score field copied into the other
    // values.
    result.Score = dayRules_->Score(*this);
    return result;
}

// ---- A day with no level screen ----------------------------------------------------------

THeadlessDay::THeadlessDay(const TDataSource& data, TSurfEngine& surfaces, const IClock& clock, TGameLog& log,
                           TRandom& gameplay, TRandom& cosmetic)
    : data_(data),
      surfaces_(surfaces),
      clock_(clock),
      log_(log),
      gameplay_(gameplay),
      cosmetic_(cosmetic),
      pictures_(surfaces, data),
      host_(surfaces)
{
    // Opening "WGame" here lets the day take its input from the start.
    windows_.ShowModal("WGame");
}

TLevelSessionServices THeadlessDay::Services(ILevelPictures* pictures, ILevelPictureMaker* maker)
{
    TLevelSessionServices services;
    services.Data = &data_;
    services.Clock = &clock_;
    services.Log = &log_;
    services.Gameplay = &gameplay_;
    services.Cosmetic = &cosmetic_;
    // When no pictures object is given, the data-backed pictures owned by this object are used.
    // The maker stays null when none is given.
    services.Pictures = pictures ? pictures : &pictures_;
    services.PictureMaker = maker;
    services.Windows = &windows_;
    services.Host = &host_;
    // The loader captures this object, so it must outlive every session using these services.
    services.AnimeLoader = [this](const std::string& file) { return LoadAnime(surfaces_, data_, file, false); };
    return services;
}

bool THeadlessDay::ClosePenaltyNote(TLevelSession& day)
{
    // Returns false unless the day is paused and the penalty window is on top.
    if (!day.Paused() || !windows_.IsTopWindow("WPenalty"))
        return false;
    day.WPenalty_BOk_MouseUp();
    return true;
}

int32_t THeadlessDay::THost::PictureAlpha(const std::string& picture, int32_t x, int32_t y) const
{
    // Returns -1 for an unknown picture, before any alpha is read.
    if (!surfaces_.FindSurface(picture))
        return -1;
    return surfaces_.GetAlhpaFromSurf(picture, x, y);
}
