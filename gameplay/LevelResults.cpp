// A level won or lost, and the results window.
#include "foundation/QelLog.h"
#include "gameplay/LevelResults.h"

#include "audio/SoundEvents.h"
#include "foundation/Text.h"
#include "gameplay/Level.h"
#include "gameplay/LevelGame.h"
#include "gameplay/LevelStat.h"
#include "gameplay/PixelSearch.h"
#include "metagame/Episods.h"

#include <exception>
#include <utility>

namespace {

// LevelComplete sets ResultsShowAt to now plus this delay unless the results were already shown.
// For example, a win at 10000 ms opens the window on the first tick at or after 13500 ms, or
// sooner on a click.
constexpr int32_t kResultsDelay = 3500;      // ms of end animation before the results
// The two end effects are timed from the moment of the win: the complete effect starts 100 ms
// later and the stars 1600 ms later.
constexpr int32_t kCompleteEffect = 100;     // ms
constexpr int32_t kCompleteStars = 1600;     // ms
constexpr int32_t kFirstLineDelay = 500;     // ms after the window opens
constexpr int32_t kLineDelay = 1500;         // ms between result lines
constexpr int32_t kLineCounting = 1000;      // ms a line counts
constexpr int32_t kCountStep = 100;          // ms between counting sounds
// This caps the served-type lines and the money-bag line together. Once four lines are used, no
// further line is added.
constexpr int kResultLines = 4;
// Scale factors passed to MakeScaledPicture for each line's outfit picture and for the money bag
// picture.
constexpr double kChekScale = 1.8;           // outfit pictures of the result lines
constexpr double kMoneyBagScale = 1.7;
// Where the bonus and pixel results' OK button and its glow stand: lower on a pixel day,
// whose window is taller.
constexpr const char* kResultsOkTop[] = {"500", "545"};
// These arrays are indexed by the OnSearchPanel flag turned into 0 or 1, so index 0 holds the
// ordinary bonus layout and index 1 the pixel layout.
constexpr const char* kResultsGlowTop[] = {"525", "570"};
constexpr const char* kFailedOkTop[] = {"500", "546"};
const char kJingle[] = "tovrel_jingle.ogg";
const char kGladReaction[] = "Dore-invoiceglad.xml";
const char kSadReaction[] = "Dore-invoicesad.xml";

// The window property takes the strings "True" and "False", not a bool.
void SetVisible(ILevelWindows& windows, const std::string& name, bool visible)
{
    windows.SetObjectProperty(name, "Visible", visible ? "True" : "False");
}

// Four or more pieces give "_1234.png" and exactly three give "_123.png". Every other count,
// including 0, 1, 2 or a negative value, falls to "_12.png".
const char* OutfitSuffix(int32_t pieceCount)
{
    return pieceCount >= 4 ? "_1234.png" : pieceCount == 3 ? "_123.png" : "_12.png";
}

// Builds one counter that runs from `from` to `to`, starting at `start` and lasting kLineCounting.
// The prefix, usually the currency, goes before each shown value, and the count uses the shared
// step and end sounds.
TCounter CountingLine(const std::string& label, int32_t from, int32_t to, int64_t start, const std::string& prefix)
{
    TCounter counter;
    counter.Label = label;
    counter.StartValue = from;
    counter.Target = to;
    counter.StartTime = start;
    counter.Duration = kLineCounting;
    counter.Step = kCountStep;
    counter.Prefix = prefix;
    counter.StepSound = "ScoreCounting";
    counter.EndSound = "CountingDown";
    return counter;
}

// First hides every label of all four lines and resets the total. It then adds one line per served
// type and, when those do not add up to the level score, a money-bag line for the difference. Each
// line's labels are listed in its count counter's ShowAtStart.
void StandardCaptions(tLevel& level, TLevelGame& game, int64_t now)
{
    ILevelWindows& windows = game.TheWindows();
    const TPlayer& player = game.ThePlayer();
    const std::string currency = game.Currency();
    const TLevelScoring& score = level.Play.Score;
    // The expert mark is set here from the score. ShowResults hides it just before calling this,
    // so it stays hidden on bonus days.
    SetVisible(windows, "WLevelComplete_LExpert", score.LevelScore >= level.Goals.ExGoal);
    SetCaption(windows, "WLevelComplete_LLevelScoreCount", currency + IntToStr(player.CurrentScore));
    SetCaption(windows, "WLevelComplete_LDayOfWeak", GetLevelLabel(windows, level.LevelIndex, false));
    SetCaption(windows, "WLevelComplete_LBoutiqueName",
               GetShopName(windows, level.Episod));
    SetCaption(windows, "WLevelComplete_LTotalScoreCount", currency + "0");
    for (int i = 1; i <= kResultLines; ++i) {
        const std::string n = std::to_string(i);
        for (const std::string& name :
             {"WLevelComplete_LNum" + n, "WLevelComplete_LPic" + n, "WLevelComplete_LWear" + n + "Count",
              "WLevelComplete_LWear" + n + "MoneyCount", "WLevelComplete_LWear" + n + "EachCount"})
            SetVisible(windows, name, false);
    }

    TResultCounters& counters = level.Play.Counters;
    int64_t start = now + kFirstLineDelay;
    int32_t total = 0;
    int line = 0;
    // Each line adds three counters starting at the same moment: the count, the line's money, and
    // the total running on from the previous lines. For example, with 50 already counted, a line
    // worth 30 makes the total count from 50 to 80.
    auto addLine = [&](const std::string& picture, int32_t count, int32_t money, const std::string& each) {
        ++line;
        const std::string n = std::to_string(line);
        const std::string wear = "WLevelComplete_LWear" + n;
        windows.SetObjectProperty("WLevelComplete_LPic" + n, "Picture", picture);
        SetCaption(windows, wear + "EachCount", each);
        TCounter countLine = CountingLine(wear + "Count", 0, count, start, "");
        countLine.ShowAtStart = {"WLevelComplete_LNum" + n, "WLevelComplete_LPic" + n, wear + "Count",
                                 wear + "EachCount", wear + "MoneyCount"};
        AddCounter(counters, game, countLine);
        AddCounter(counters, game, CountingLine(wear + "MoneyCount", 0, money, start, currency));
        AddCounter(counters, game, CountingLine("WLevelComplete_LTotalScoreCount", total, total + money, start, currency));
        total += money;
        start += kLineDelay;
    };

    // "each $10": the word stands apart from the money in every language.
    std::string each = GetCaption(windows, "WResource_LEach");
    // Appends a space only when the word is non-empty and does not already end in one.
    if (!each.empty() && each.back() != ' ')
        each += ' ';
    // A type missing from the table is skipped without using up a line. The loop stops at four
    // lines even if more types remain.
    for (size_t i = 0; i < level.LevelFishes.size() && line < kResultLines; ++i) {
        const int32_t typeIndex = level.LevelFishes[i];
        const TFishkaType* type = level.Types().Type(typeIndex);
        if (!type)
            continue;
        // This is indexed by the position in LevelFishes, not by the line number. Positions at or
        // past kServedTypes count as 0 served.
        const int32_t served = i < static_cast<size_t>(kServedTypes) ? score.LevelServed[i] : 0;
        const int32_t value = OutfitValue(level, game, typeIndex);
        // The line number is part of the name, so each line gets its own scaled copy even when two
        // lines show the same type.
        const std::string picture = "Chek" + std::to_string(line + 1) + type->FileName + OutfitSuffix(type->PieceCount);
        game.ThePictureMaker().MakeScaledPicture(type->FileName + OutfitSuffix(type->PieceCount), picture, kChekScale);
        addLine(picture, served, value * served, each + currency + IntToStr(value));
    }
    // The bag line takes whatever the served lines do not explain. For example, a score of 500
    // against lines worth 420 gives a bag line of 80, so the total counter ends at 500. With four
    // lines already used, the difference gets no line.
    if (score.LevelScore != total && line < kResultLines) {
        const std::string picture = "Chek" + std::to_string(line + 1) + "MoneyBag.png";
        game.ThePictureMaker().MakeScaledPicture("MoneyBag.png", picture, kMoneyBagScale);
        addLine(picture, 1, score.LevelScore - total, "");
    }
}

// Counting starts 1000 ms after the window opens: the prize and the total both count from 0 to the
// prize. When the day pays takings, a second phase starts 2000 ms later. For example, with a prize
// of 200 and a score of 650, the score label counts 0 to 450 while the total goes on from 200 to
// 650.
void BonusCaptions(tLevel& level, TLevelGame& game, int64_t now)
{
    ILevelWindows& windows = game.TheWindows();
    const std::string currency = game.Currency();
    const int32_t prize = level.Goals.Prize;
    const int32_t score = level.Play.Score.LevelScore;
    SetCaption(windows, "WBonusLevelComplete_LLevelScoreCount", currency + IntToStr(game.ThePlayer().CurrentScore));
    SetCaption(windows, "WBonusLevelComplete_LDay",
               GetCaption(windows, level.Rules().Facts().ResultsDayName));
    SetCaption(windows, "WBonusLevelComplete_LShopName",
               GetShopName(windows, level.Episod));
    SetCaption(windows, "WBonusLevelComplete_LTotalScoreCount", currency + "0");
    // The box pays its takings on top; the search pays none.
    const bool takings = level.Rules().Facts().PaysTakings;
    SetVisible(windows, "WBonusLevelComplete_LAditionalScore", takings);
    SetVisible(windows, "WBonusLevelComplete_LScoreCount", takings);
    TResultCounters& counters = level.Play.Counters;
    const int64_t start = now + 1000;
    AddCounter(counters, game, CountingLine("WBonusLevelComplete_LPrizeCount", 0, prize, start, currency));
    AddCounter(counters, game, CountingLine("WBonusLevelComplete_LTotalScoreCount", 0, prize, start, currency));
    if (takings) {
        AddCounter(counters, game,
                   CountingLine("WBonusLevelComplete_LScoreCount", 0, score - prize, start + 2000, currency));
        AddCounter(counters, game,
                   CountingLine("WBonusLevelComplete_LTotalScoreCount", prize, score, start + 2000, currency));
    }
    // This label is set to zero and gets no counter.
    SetCaption(windows, "WBonusLevelComplete_LAditionalScoreValue", currency + "0");
}

}  // namespace

// The whole body runs under LogAndCarryOn with the given message. The record is updated, then
// achievements, then the save. The phase is set to Complete before the tick can act on it.
void LevelComplete(tLevel& level, TLevelGame& game, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Exception error in TQelGameEngine.LevelComplete!", [&] {
        TLevelFlow& flow = level.Play.Flow;
        ILevelHost& host = game.TheHost();
        TPlayer& player = game.ThePlayer();
        level.Effects().DeleteAllEffects(TEffectList::Screen);
        // On a repeat call after the results are open, the end effects and picture are not created
        // again, and ResultsShowAt below becomes now.
        if (!flow.ResultsShown) {
            level.Effects().CreateEffect(TEffectList::Screen, "efLevelComplete.xml", 0, 0, now + kCompleteEffect);
            level.Effects().CreateEffect(TEffectList::Screen, "efLevelCompleteStars.xml", 0, 0, now + kCompleteStars);
            level.Pictures().LoadPicture("LevelComplete.PNG");
        }
        // Episode indices outside 0..kEpisodSlots-1 leave the episode scores untouched.
        if (level.Episod >= 0 && level.Episod < kEpisodSlots)
            player.EpisodeScore[static_cast<size_t>(level.Episod)] += level.Play.Score.LevelScore;
        WriteStat(level, game, true, now);
        if (level.LevelIndex == 0)
            player.NewlyUnlocked.fill(false);
        UpdateAchievements(level, game, now);
        // The save comes after WriteStat and UpdateAchievements, so the saved record includes
        // their changes.
        host.SavePlayer();
        flow.Phase = TLevelPhase::Complete;
        host.EnterScreen(TLevelScreen::LevelComplete);
        host.StopMusic();
        level.Sounds().PlaySound(kJingle);
        flow.ResultsShowAt = flow.ResultsShown ? now : now + kResultsDelay;
        if (level.Rules().Facts().StandardResults)
            SetCaption(game.TheWindows(), "WGame_TFStandart_LScoreCount",
                       game.Currency() + IntToStr(level.Play.Score.LevelScore));
        level.Pictures().LoadPicture("Invoice.png");
        host.ShowResultAnimation(ResultReaction(level, true));
        // The picture day's hint button is ready again under the end animation; the
        // results take it away with the panel's other buttons.
        if (level.Rules().Facts().OnSearchPanel)
            ReadyPixelHintButton(game.TheWindows());
    });
}

// Returns glad for a win, and for a loss on a day that pays takings. Only a lost day without
// takings gets the sad reaction.
std::string ResultReaction(const tLevel& level, bool won)
{
    return won || level.Rules().Facts().PaysTakings ? kGladReaction : kSadReaction;
}

// std::exchange empties the list before the windows open, so a second call (from ShowResults or
// LevelFaled) shows none again.
void ShowDayUnlocks(tLevel& level, TLevelGame& game)
{
    // What the day unlocked opens over its results, one window after another.
    for (const int32_t slot : std::exchange(level.Play.Flow.UnlockedSlots, {}))
        game.TheHost().ShowUnlockWindow(slot);
}

// Runs at most once per day because of the ResultsShown guard. It is reached from
// TickLevelComplete when the delay has passed, or from a click during the end animation.
void ShowResults(tLevel& level, TLevelGame& game, int64_t now)
{
    TLevelFlow& flow = level.Play.Flow;
    if (flow.ResultsShown)
        return;
    flow.ResultsShown = true;
    level.Times.CompleteAt = 0;
    // Zeroing this keeps TickLevelComplete's "> 0" check false from now on.
    flow.ResultsShowAt = 0;
    ILevelWindows& windows = game.TheWindows();
    const TDayFacts& facts = level.Rules().Facts();
    const bool standard = facts.StandardResults;
    windows.ShowModal(standard ? "WLevelComplete" : "WBonusLevelComplete");
    level.Effects().DeleteAllEffects(TEffectList::Screen);
    if (!standard) {
        const bool pixel = facts.OnSearchPanel;
        // The bool selects index 0 or 1 of the layout arrays.
        windows.SetObjectProperty("WBonusLevelComplete_BOk", "Top", kResultsOkTop[pixel]);
        windows.SetObjectProperty("WBonusLevelComplete_Effect3", "Top", kResultsGlowTop[pixel]);
        if (pixel)
            HidePixelPanelButtons(windows);
    }
    SetVisible(windows, "WLevelComplete_LExpert", false);
    game.TheHost().FreezeScene();
    // The captions receive the same `now`, so every counter is timed from the moment the window
    // opens.
    CreateLevelCompleteCaptions(level, game, now);
    ShowDayUnlocks(level, game);
}

// Chooses the standard or the bonus layout by StandardResults. Any exception is passed to
// LogAndCarryOn with this message.
void CreateLevelCompleteCaptions(tLevel& level, TLevelGame& game, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Error TQelGameEngine.CreateLevelCompleteCaptions", [&] {
        if (level.Rules().Facts().StandardResults)
            StandardCaptions(level, game, now);
        else
            BonusCaptions(level, game, now);
    });
}

// Music, the score change and the save happen on every call. The window part runs only on the
// first call, because a repeat call returns once the phase is Failed. Without takings, the
// player's score goes back to PrevScore, so the level's money is dropped; with takings, the level
// score is added to the episode.
void LevelFaled(tLevel& level, TLevelGame& game, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Exception error in TQelGameEngine.LevelFaled!", [&] {
        TLevelFlow& flow = level.Play.Flow;
        ILevelHost& host = game.TheHost();
        TPlayer& player = game.ThePlayer();
        host.StopMusic();
        const TDayFacts& facts = level.Rules().Facts();
        if (!facts.PaysTakings) {
            player.CurrentScore = player.PrevScore;
            level.Sounds().AddSoundEffect("GameOver");
        } else {
            if (level.Episod >= 0 && level.Episod < kEpisodSlots)
                player.EpisodeScore[static_cast<size_t>(level.Episod)] += level.Play.Score.LevelScore;
            level.Sounds().PlaySound(kJingle);
        }
        player.NoBy = -1;
        host.SavePlayer();
        // A repeat call stops here, after the record has already been saved again.
        if (flow.Phase == TLevelPhase::Failed)
            return;
        level.Effects().DeleteAllEffects(TEffectList::Screen);
        level.Pictures().LoadPicture("Invoice.png");
        WriteStat(level, game, false, now);
        host.FreezeScene();
        ILevelWindows& windows = game.TheWindows();
        if (facts.StandardResults) {
            const std::string currency = game.Currency();
            SetCaption(windows, "WGameOver_LDayOfWeak", GetLevelLabel(windows, level.LevelIndex, false));
            SetCaption(windows, "WGameOver_LScoreCount", currency + IntToStr(level.Play.Score.LevelScore));
            SetCaption(windows, "WGameOver_LGoalCount", currency + IntToStr(level.Goals.Goal));
            windows.ShowModal("WGameOver");
        } else {
            windows.SetObjectProperty("WBonusLevelFaled_BOk", "Top", kFailedOkTop[facts.OnSearchPanel]);
            if (facts.OnSearchPanel)
                HidePixelPanelButtons(windows);
            // Shows "no move" only on days that can run out of moves while time is left. For
            // example, a TimeLeft of 0 shows the "no time" label instead.
            const bool noMove = facts.CanRunOutOfMoves && level.Times.TimeLeft > 0;
            SetVisible(windows, "WBonusLevelFailed_LNoTime", !noMove);
            SetVisible(windows, "WBonusLevelFailed_LNoMove", noMove);
            windows.ShowModal("WBonusLevelFailed");
        }
        host.ShowResultAnimation(ResultReaction(level, false));
        flow.Phase = TLevelPhase::Failed;
        host.EnterScreen(TLevelScreen::LevelFailed);
        ShowDayUnlocks(level, game);
    });
}

// Does nothing outside the Complete phase. It opens the results once ResultsShowAt is set and
// reached, then ticks the counters on every frame, including the frame the window opens.
void TickLevelComplete(tLevel& level, TLevelGame& game, int64_t now)
{
    TLevelFlow& flow = level.Play.Flow;
    if (flow.Phase != TLevelPhase::Complete)
        return;
    if (flow.ResultsShowAt > 0 && flow.ResultsShowAt <= now)
        ShowResults(level, game, now);
    TickCounters(level.Play.Counters, game, level.Sounds(), now);
}
