// The level's flow: the goals and what the expert goal does to the time, the adaptive
// level time, winning and failing (also while customers still wait), pausing and resuming,
// dialogs, the results with the shopkeeper's reaction, and the statistics line.
#include "LevelPlayTestKit.h"

#include "gameplay/Customers.h"
#include "gameplay/LevelResults.h"
#include "gameplay/LevelStat.h"
#include "gameplay/LevelTime.h"
#include "gameplay/Scoring.h"

#include <vector>

namespace {

// Builds on the shared play fixture and splits the log. Lines sent with no file name stay in the
// test log; lines sent with a file name go to statLines, which is where the statistics line ends
// up.
class LevelFlowTest : public TPlayFixture {
protected:
    LevelFlowTest()
    {
        testLog.log.Listener = [this](const std::string& line, const std::string& file) {
            (file.empty() ? testLog.Lines : statLines).push_back(line);
        };
    }
    std::vector<std::string> statLines;
};

TEST_F(LevelFlowTest, TheGoalsShowAsTheScoreReachesThemAndTheExpertGoalLeavesFifteenSeconds)
{
    // The delivery below is shown 1300 ms after it is added. 1280 ms later the goal is not yet
    // reached; 20 ms after that it is, and that frame plays the goal effect and sound and swaps
    // the goal label for the expert goal label.
    Run();
    level->Times.LevelTime = 120000;
    level->Play.Customers.NextArrivalAt = -1;  // nobody comes: the shop stays quiet
    Play(60000);
    AddScore(*level, game, 120, 1300, clock.NowMs());
    Play(1280);
    EXPECT_FALSE(level->Play.Flow.GoalReached());
    Play(20);
    EXPECT_TRUE(level->Play.Flow.GoalReached());
    EXPECT_EQ(effects.Count("efGoal.xml"), 1);
    EXPECT_EQ(sounds.Events.back(), "Goal");
    EXPECT_EQ(windows.Value("WGame_TFStandart_LGoalCount", "Caption"), "$200");
    EXPECT_EQ(windows.Value("WGame_TFStandart_LExGoal", "Visible"), "True");
    EXPECT_EQ(windows.Value("WGame_TFStandart_LGoal", "Visible"), "False");
    EXPECT_EQ(windows.Value("WGame_TFStandart_LScoreCount", "Caption"), "$120");

    // At 100 s the expert goal: 15 s remain, not 20.
    clock.Set(level->Times.LevelStart + 100000 - 20);
    AddScore(*level, game, 100, 0, clock.NowMs());
    Play(20);
    EXPECT_TRUE(level->Play.Flow.ExGoalReached());
    EXPECT_NE(std::find(sounds.Events.begin(), sounds.Events.end(), "ExGoal"), sounds.Events.end());
    EXPECT_EQ(level->Times.LevelTime, 115000);
    EXPECT_EQ(level->Times.TimeLeft, 15000);
}

TEST_F(LevelFlowTest, TheExpertGoalGivesFifteenSecondsEvenWhenLessRemained)
{
    Run();
    level->Times.LevelTime = 120000;
    level->Play.Customers.NextArrivalAt = -1;
    // At 110 s only 10 s of the 120 s remained. Reaching the expert goal there still sets the time
    // left to 15000, which lengthens the day rather than cutting it.
    clock.Set(level->Times.LevelStart + 110000);
    AddScore(*level, game, 300, 0, clock.NowMs());
    Play(20);
    EXPECT_EQ(level->Times.TimeLeft, 15000);
}

// Reaching the expert goal with a delivery after the time had run out gave 15 more
// seconds: new customers came and the time alarms played again.
TEST_F(LevelFlowTest, TheExpertGoalAfterTheTimeRestartedTheDay_OnceTheTimeIsUpItGivesNoMore)
{
    Run();
    level->Play.Customers.NextArrivalAt = -1;
    // A waiting customer keeps the day Running after the 20 s run out. That lets the expert goal
    // be reached with TimeLeft already 0.
    ASSERT_TRUE(AddPerson(*level, game, 0, clock.NowMs()));
    AddScore(*level, game, 150, 0, clock.NowMs());
    level->Times.LevelTime = 20000;
    Play(20000);
    ASSERT_EQ(level->Times.TimeLeft, 0);
    ASSERT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);  // customers still wait
    const size_t waiting = level->Play.Customers.Persons.size();
    // The sounds are cleared so that any time alarm counted below can only have come from after
    // the expert goal.
    sounds.Events.clear();
    AddScore(*level, game, 100, 0, clock.NowMs());
    Play(3000);
    EXPECT_TRUE(level->Play.Flow.ExGoalReached());
    EXPECT_EQ(level->Times.LevelTime, 20000);
    EXPECT_EQ(level->Times.TimeLeft, 0);
    EXPECT_EQ(std::count(sounds.Events.begin(), sounds.Events.end(), "AlertTime"), 0);
    EXPECT_EQ(level->Play.Customers.Persons.size(), waiting);  // nobody new comes
}

// A level whose expert goal lies below its goal: the expert celebration waits for the goal,
// and both come in order when one delivery passes them.
TEST_F(LevelFlowTest, TheExpertGoalIsCelebratedOnlyAfterTheGoal)
{
    Run();
    level->Play.Customers.NextArrivalAt = -1;
    // Goal 200 and expert goal 100: 150 passes only the expert goal, so nothing is celebrated. The
    // next 100 passes the goal, and both effects play, with Goal before ExGoal in the sound list.
    level->Goals.Goal = 200;
    level->Goals.ExGoal = 100;
    AddScore(*level, game, 150, 0, clock.NowMs());
    Play(20);
    EXPECT_FALSE(level->Play.Flow.GoalReached());
    EXPECT_EQ(effects.Count("efExGoal.xml"), 0);
    AddScore(*level, game, 100, 0, clock.NowMs());
    Play(20);
    EXPECT_TRUE(level->Play.Flow.ExGoalReached());
    EXPECT_EQ(effects.Count("efGoal.xml"), 1);
    EXPECT_EQ(effects.Count("efExGoal.xml"), 1);
    auto goal = std::find(sounds.Events.begin(), sounds.Events.end(), "Goal");
    EXPECT_NE(std::find(goal, sounds.Events.end(), "ExGoal"), sounds.Events.end());
}

// A window or dialog pauses the level; its time, customers and end timers wait with it.
TEST_F(LevelFlowTest, APausedLevelKeepsItsClockCustomersAndEndTimers)
{
    Run();
    level->Play.Customers.NextArrivalAt = -1;
    ASSERT_TRUE(AddPerson(*level, game, 0, clock.NowMs()));
    level->Times.LevelTime = 2000;
    Play(1000);
    const int32_t left = level->Times.TimeLeft;
    const int32_t patience = Customer(0).Patience;
    // While paused, 60 s pass on the clock. That is past both the 2 s level time and the
    // customer's patience, yet the time left, the patience and the customer's leaving flag must
    // stay as they were.
    PauseLevel(*level, clock.NowMs());
    Play(60000);  // long past the time, and past the customer's 30 s without a delivery
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    EXPECT_EQ(level->Times.TimeLeft, left);
    ASSERT_EQ(level->Play.Customers.Persons.size(), 1u);
    EXPECT_EQ(Customer(0).Patience, patience);
    EXPECT_FALSE(Customer(0).Leaving);

    // An end timer that falls due during the pause must not end the day either.
    level->Times.CompleteAt = clock.NowMs() + 100;
    Play(1000);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    // Resume takes how long the level was paused, measured from PausedAt. After resuming, only the
    // 20 ms played count against the time left.
    ResumeLevel(*level, clock.NowMs() - level->Play.Flow.PausedAt);
    Play(20);
    EXPECT_EQ(level->Times.TimeLeft, left - 20);
}

TEST_F(LevelFlowTest, TheAdaptiveLevelTime)
{
    TLevelTimeParams params;
    params.NewKostum = 0.05;
    params.NewEpisod = 0.1;
    params.NewStartGame = 0.15;
    params.Deduction1 = 0.05;
    params.Deduction2 = 0.1;
    params.Deduction3 = 0.15;
    struct TCase {
        const char* What;
        TLevelTimeInput Input;
        int32_t Expected;
    };
    // Builds the base input and applies one change per case. Base values: 150 s episode time,
    // expert goal 340, 0.2 outfits a second, outfit values {10, 12}.
    auto input = [](auto change) {
        TLevelTimeInput in;
        in.LevelTime = 150000;
        in.ExGoal = 340;
        in.SpeedPlay = 0.2;
        in.OutfitValues = {10, 12};
        in.Kostums = {1, 1, 1};
        change(in);
        return in;
    };
    const TCase cases[] = {
        {"the time to earn most of the expert goal", input([](auto&) {}), 123636},
        {"a faster player", input([](auto& in) { in.SpeedPlay = 0.4; }), 61818},
        {"never above 300000 ms", input([](auto& in) { in.ExGoal = 5000; }), 300000},
        {"no outfits keep the episode's time", input([](auto& in) { in.OutfitValues.clear(); }), 150000},
        {"so does a level without an expert goal", input([](auto& in) { in.ExGoal = 0; }), 150000},
        {"two new outfits", input([](auto& in) { in.NewOutfits = 2; }), 136000},
        {"first level of an episode, no level won yet", input([](auto& in) {
             in.FirstLevelOfEpisode = true;
             in.NoLevelWonYet = true;
         }),
         156400},
        {"three visits without buying, all columns alike", input([](auto& in) { in.NoBy = 3; }), 68000},
        {"two columns alike", input([](auto& in) {
             in.Kostums = {1, 1, 0};
             in.NoBy = 2;
         }),
         98909},
        {"the deduction stops at 0.8", input([](auto& in) { in.NoBy = 100; }), 24727},
        {"a visit that bought something takes nothing", input([](auto& in) { in.NoBy = -1; }), 123636},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(AdaptiveLevelTime(c.Input, params), c.Expected);
        // Every case also stays within kMaxLevelTime.
        EXPECT_LE(AdaptiveLevelTime(c.Input, params), kMaxLevelTime);
    }
    // Three visits of 1000 each would take far more than 0.8; the deduction is held at 0.8.
    EXPECT_DOUBLE_EQ(TimeDeduction({2, 2, 2}, 1000, params), 0.8);
}

// With the episode's times kept a day lasts the same for a slow and a fast player and for
// any outfits (the factors and the deduction still apply); without, each keeps their own pace.
TEST_F(LevelFlowTest, TheEpisodesTimesStandForEveryPlayersOwnPace)
{
    struct TCase {
        const char* What;
        double EpisodeTimes;
        double SpeedPlay;
        std::vector<int32_t> OutfitValues;
        int32_t NoBy;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"a slow player", 1, 0.2, {10, 12}, 0, 90000},
        {"a fast player", 1, 1.5, {10, 12}, 0, 90000},
        {"outfits of a higher stage", 1, 0.2, {21, 23}, 0, 90000},
        {"the deduction still applies", 1, 1.5, {10, 12}, 2, 72000},
        {"no episode's times: the player's own pace", 0, 0.2, {10, 12}, 0, 123636},
        {"nor any for a faster player", 0, 0.4, {10, 12}, 0, 61818},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLevelTimeParams params;
        params.Deduction3 = 0.1;
        params.EpisodeTimes = c.EpisodeTimes;
        TLevelTimeInput in;
        in.LevelTime = 90000;
        in.ExGoal = 340;
        in.SpeedPlay = c.SpeedPlay;
        in.OutfitValues = c.OutfitValues;
        in.Kostums = {1, 1, 1};
        in.NoBy = c.NoBy;
        EXPECT_EQ(AdaptiveLevelTime(in, params), c.Expected);
    }
}

TEST_F(LevelFlowTest, TheFirstLevelOfTheGameKeepsTheEpisodesTimeAndOthersAdapt)
{
    struct TCase {
        int32_t Episod, LevelIndex, Time;
    };
    // Values 10, 12, 14 at 0.2 outfits a second earn 2.4 a second: 200 x 0.8 / 2.4 s.
    for (const TCase& c : {TCase{0, 0, 120000}, TCase{0, 1, 66667}}) {
        SCOPED_TRACE(c.LevelIndex);
        level->LevelIndex = c.LevelIndex;
        // Each case reruns the same fixture level with only the level index changed. Index 0 keeps
        // 120000; index 1 adapts to 200 × 0.8 / 2.4 s ≈ 66667. The time panel shows the same value
        // in minutes.
        RunLevel(*level, game);
        EXPECT_EQ(level->Times.LevelTime, c.Time);
        EXPECT_EQ(level->Times.TimeLeft, c.Time);
        EXPECT_EQ(windows.Value("WGame_TFStandart_LTimeValue", "Caption"), FormatMinutes(c.Time));
    }
}

TEST_F(LevelFlowTest, ALevelBelowTheGoalFailsOnlyOnceTheLastCustomerHasLeft)
{
    // The player starts with 300. The 40 earned on this day must be taken back when the day is
    // lost.
    player.CurrentScore = 300;
    Run();
    level->Play.Customers.NextArrivalAt = -1;
    ASSERT_TRUE(AddPerson(*level, game, 0, clock.NowMs()));
    AddScore(*level, game, 40, 0, clock.NowMs());
    level->Times.LevelTime = 2000;
    // The time runs out at 2 s, but the waiting customer keeps the day Running. At 29 s it still
    // is.
    Play(2000);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    Play(27000);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Running);
    // 30 s after it came without a delivery, the customer leaves; half a second later the
    // shop is empty and the level is lost.
    Play(1600);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Failed);
    EXPECT_EQ(host.Current, TLevelScreen::LevelFailed);
    EXPECT_EQ(windows.Modal.back(), "WGameOver");
    EXPECT_EQ(player.CurrentScore, 300);  // the level's money is taken back
    EXPECT_EQ(player.NoBy, -1);
    EXPECT_GE(host.Saves, 1);
    EXPECT_EQ(sounds.Events.back(), "GameOver");
    // Exactly one statistics line, ending in the score and LOSE.
    ASSERT_EQ(statLines.size(), 1u);
    EXPECT_NE(statLines[0].find(" Score = 40 LOSE"), std::string::npos);
    EXPECT_FALSE(game.Session.PreviousLevelWon);
}

TEST_F(LevelFlowTest, ALevelAtItsGoalIsCompleteWhenTheTimeIsUpAndTheShopEmpty)
{
    player.CurrentScore = 300;
    Run();
    level->Play.Customers.NextArrivalAt = -1;
    // Four of the first wear and two of the second were served. The speed below comes from these
    // six.
    level->Play.Score.LevelServed = {4, 2, 0, 0};
    AddScore(*level, game, 130, 0, clock.NowMs());
    level->Times.LevelTime = 10000;
    Play(10000);
    // When the time runs out with an empty shop, completion is scheduled 100 ms later rather than
    // at once.
    EXPECT_EQ(level->Times.CompleteAt, clock.NowMs() + 100);
    Play(100);
    EXPECT_EQ(level->Play.Flow.Phase, TLevelPhase::Complete);
    EXPECT_EQ(host.Current, TLevelScreen::LevelComplete);
    EXPECT_EQ(player.EpisodeScore[0], 130);
    EXPECT_EQ(player.CurrentScore, 430);
    // Six served over 10.1 s: the 10 s of the day plus the 100 ms wait for completion.
    EXPECT_DOUBLE_EQ(player.SpeedPlay, 6.0 / 10.1);
    EXPECT_TRUE(game.Session.PreviousLevelWon);
    EXPECT_FALSE(game.Session.NoLevelWonYet);
    EXPECT_EQ(sounds.Sounds.back(), "tovrel_jingle.ogg");
    EXPECT_EQ(host.MusicStops, 1);
    ASSERT_EQ(statLines.size(), 1u);

    // The results follow the end animation.
    windows.SetObjectProperty("WResource_LEach", "Caption", "each");
    const int64_t end = clock.NowMs();
    // The results appear 3500 ms after the end, not at 3480.
    TickLevelComplete(*level, game, end + 3480);
    EXPECT_FALSE(level->Play.Flow.ResultsShown);
    TickLevelComplete(*level, game, end + 3500);
    EXPECT_TRUE(level->Play.Flow.ResultsShown);
    EXPECT_EQ(windows.Modal.back(), "WLevelComplete");
    EXPECT_EQ(host.Freezes, 1);
    // Lines: Dress 4 x 10, Suit 2 x 12 and the difference of 66.
    EXPECT_EQ(windows.Value("WLevelComplete_LLevelScoreCount", "Caption"), "$430");
    // Ticks through six seconds of the results' count-up so the lines below show their final
    // values.
    for (int64_t t = end + 3500; t <= end + 3500 + 6000; t += 20)
        TickLevelComplete(*level, game, t);
    EXPECT_EQ(windows.Value("WLevelComplete_LWear1Count", "Caption"), "4");
    EXPECT_EQ(windows.Value("WLevelComplete_LWear1MoneyCount", "Caption"), "$40");
    EXPECT_EQ(windows.Value("WLevelComplete_LWear1EachCount", "Caption"), "each $10");
    EXPECT_EQ(windows.Value("WLevelComplete_LWear2MoneyCount", "Caption"), "$24");
    // The difference line: 130 − 40 − 24 = 66.
    EXPECT_EQ(windows.Value("WLevelComplete_LWear4MoneyCount", "Caption"), "$66");
    EXPECT_EQ(windows.Value("WLevelComplete_LTotalScoreCount", "Caption"), "$130");
    EXPECT_EQ(windows.Value("WLevelComplete_LNum3", "Visible"), "True");
}

// A day's end brought no one to the invoice: every kind of day, won or lost, has the
// shopkeeper react, and only a won day or a bonus day (whose takings stay) is a glad one.
struct TReactionCase {
    // One way a day ends and the reaction file expected for it. Bonus days are glad even when
    // lost.
    const char* Kind;
    bool Bonus;
    bool Pixel;
    bool Won;
    const char* Reaction;
};

TEST_F(LevelFlowTest, EveryDaysEndHasTheShopkeeperReactBesideTheInvoice)
{
    const TReactionCase cases[] = {
        {"standard won", false, false, true, "Dore-invoiceglad.xml"},
        {"standard lost", false, false, false, "Dore-invoicesad.xml"},
        {"bonus won", true, false, true, "Dore-invoiceglad.xml"},
        {"bonus lost", true, false, false, "Dore-invoiceglad.xml"},
        {"picture won", false, true, true, "Dore-invoiceglad.xml"},
        {"picture lost", false, true, false, "Dore-invoicesad.xml"},
    };
    for (const TReactionCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Each case starts the level again and clears the reactions, so exactly one reaction
        // belongs to this ending.
        Run();
        host.Reactions.clear();
        level->Scene.Bonus = c.Bonus;
        level->Scene.LevelState = c.Pixel ? TLevelState::lsPixel : TLevelState::lsAero;
        if (c.Won)
            LevelComplete(*level, game, clock.NowMs());
        else
            LevelFaled(*level, game, clock.NowMs());
        ASSERT_EQ(host.Reactions.size(), 1u);
        EXPECT_EQ(host.Reactions[0], c.Reaction);
        // ResultReaction gives the same file directly from the level and the outcome.
        EXPECT_EQ(ResultReaction(*level, c.Won), c.Reaction);
    }
}

TEST_F(LevelFlowTest, ATenSecondPauseLosesNoTime)
{
    Run();
    Play(3000);  // a customer is in the shop by now
    ASSERT_EQ(level->Play.Customers.Persons.size(), 1u);
    // A delivery with a delayed display, so the pause test can check that its show time moves too.
    AddScore(*level, game, 10, 1300, clock.NowMs());
    const TPerson before = Customer(0);
    const int64_t start = level->Times.LevelStart;
    const int64_t shown = level->Play.Score.ScoreQueue.back().ShowAt;
    const int32_t left = level->Times.TimeLeft;
    const int64_t next = level->Play.Customers.NextArrivalAt;

    // Pausing, advancing the clock 10 s and resuming must shift every stored time by exactly
    // 10000: the level start, the queued score, the customer's deadline, start and last delivery,
    // and the next arrival.
    PauseLevel(*level, clock.NowMs());
    clock.Advance(10000);
    ResumeLevel(*level, clock.NowMs() - level->Play.Flow.PausedAt);
    EXPECT_EQ(level->Times.LevelStart, start + 10000);
    EXPECT_EQ(level->Play.Score.ScoreQueue.back().ShowAt, shown + 10000);
    EXPECT_EQ(Customer(0).Deadline, before.Deadline + 10000);
    EXPECT_EQ(Customer(0).StartTime, before.StartTime + 10000);
    EXPECT_EQ(Customer(0).LastReceive, before.LastReceive + 10000);
    EXPECT_EQ(level->Play.Customers.NextArrivalAt, next + 10000);
    Play(20);
    EXPECT_EQ(level->Times.TimeLeft, left - 20);
    // After the 20 ms played, the customer's patience share matches its value from before the
    // pause, so the pause cost no patience.
    EXPECT_EQ(Customer(0).PatiencePercent, before.PatiencePercent);
}

TEST_F(LevelFlowTest, ATimedDialogPausesTheLevelAndHintsNeedTheHintOption)
{
    // Two dialogs, due at 1 s and 2 s. The hint is the second one.
    level->Scene.DialogList = {{"Script_Dialog_1_1.xml", 1000}, {"Script_HintCustomers.xml", 2000}};
    game.Session.WonOrNewGame = true;
    host.PlaysDialogs = true;
    game.Options.HintsOn = true;
    Run();
    EXPECT_FALSE(level->Play.Flow.InputEnabled);  // the dialog's end lets the player in
    // The hint option is checked when a dialog falls due, not when the level starts. Turning it
    // off after Run still skips the hint.
    game.Options.HintsOn = false;
    Play(1000);
    ASSERT_EQ(host.Dialogs, (std::vector<std::string>{"Script_Dialog_1_1.xml"}));
    EXPECT_TRUE(level->Play.Flow.Paused);
    EXPECT_EQ(host.Current, TLevelScreen::Dialog);
    // A dialog that has been played is marked with a start time of −1.
    EXPECT_EQ(level->Scene.DialogList[0].TimeStart, -1);
    clock.Advance(5000);
    DialogEnded(*level, game, clock.NowMs());
    EXPECT_TRUE(level->Play.Flow.InputEnabled);
    EXPECT_FALSE(level->Play.Flow.Paused);
    Play(2000);
    EXPECT_EQ(host.Dialogs.size(), 1u);  // the hint is skipped with hints off
    // Both dialogs have been passed, the hint without playing.
    EXPECT_EQ(level->DialogIndex, 2);
}

TEST_F(LevelFlowTest, TheClockPanelShowsTheTwelfthsOfTheTimeUsed)
{
    struct TCase {
        int32_t LevelTime, TimeLeft;
        const char* Picture;
    };
    // 60000 of 120000 used is 6 twelfths. 1000 left (11.9 twelfths used) already shows 12. More
    // time left than the level holds shows 0, and a level of no time shows 12.
    const TCase cases[] = {
        {120000, 120000, "MPanel_0.png"}, {120000, 60000, "MPanel_6.png"}, {120000, 1000, "MPanel_12.png"},
        {120000, 0, "MPanel_12.png"},     {0, 0, "MPanel_12.png"},          {120000, 200000, "MPanel_0.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        level->Times.LevelTime = c.LevelTime;
        level->Times.TimeLeft = c.TimeLeft;
        EXPECT_EQ(ClockPanelPicture(*level), c.Picture);
    }
    // A picture day always shows MPanel_0.png, even with no time left.
    level->Scene.LevelState = TLevelState::lsPixel;
    level->Times.TimeLeft = 0;
    EXPECT_EQ(ClockPanelPicture(*level), "MPanel_0.png");
}

TEST_F(LevelFlowTest, TheStatisticsLine)
{
    // 83999 ms shows as 01:23, dropping the part second. The name and file are right-aligned in
    // fixed-width fields, and a lost day ends in LOSE.
    EXPECT_EQ(StatLine("Ann", "Level_1_1.xml", 83999, 150, true),
              "Player:                       Ann,             Level_1_1.xml, Time:01:23 Score = 150");
    EXPECT_EQ(StatLine("Bob", "Level_1_2.xml", 600000, -5, false),
              "Player:                       Bob,             Level_1_2.xml, Time:10:00 Score = -5 LOSE");
    // A 30-character name fills its field exactly, so it is followed directly by ", " after the
    // 8-character "Player: ".
    EXPECT_EQ(StatLine(std::string(30, 'x'), "L", 0, 0, true).substr(8, 32), std::string(30, 'x') + ", ");

    Run();
    // No time has been played, so the speed cannot be measured and stays at 0.5.
    level->Times.LevelStart = clock.NowMs();  // no time played: the speed stays
    player.SpeedPlay = 0.5;
    WriteStat(*level, game, true, clock.NowMs());
    EXPECT_DOUBLE_EQ(player.SpeedPlay, 0.5);
    ASSERT_EQ(statLines.size(), 1u);
    EXPECT_EQ(statLines[0], StatLine("Ann", "Level_Test.xml", 0, 0, true));

    // A won level slower than the slowest player a profile can hold keeps that speed.
    level->Times.LevelStart = clock.NowMs() - 100000;
    level->Play.Score.LevelServed = {4, 0, 0, 0};
    WriteStat(*level, game, true, clock.NowMs());
    EXPECT_DOUBLE_EQ(player.SpeedPlay, kMinSpeedPlay);
}

}  // namespace
