// The level simulator as its users run it on the shipped data: the greedy bot completes the
// first shop's days with combos and the idle bot fails them, and the same arguments give the
// same line.
#include "tests/common/RunCommand.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Standard output only: the result lines.
TCommandRun Sim(const std::string& arguments)
{
    const std::string data = std::string(GLIM_CONTENT_DIR) + "/data";
    return RunCommand(std::string(GLIMMORA_TOOL) + " sim --data '" + data + "' " + arguments + " 2>/dev/null");
}

// The "key=value" fields of one result line.
std::map<std::string, std::string> Fields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos)
            fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST(LevelSimulator, TheGreedyBotCompletesTheFirstDayAndTheIdleBotFailsIt)
{
    TCommandRun greedy = Sim("--episode 1 --level 1 --seed 1 --bot greedy");
    ASSERT_EQ(greedy.Status, 0);
    auto g = Fields(greedy.Out);
    EXPECT_EQ(g["episode"], "1");
    EXPECT_EQ(g["level"], "1");
    EXPECT_EQ(g["seed"], "1");
    EXPECT_EQ(g["bot"], "greedy");
    EXPECT_EQ(g["result"], "complete");
    EXPECT_GE(std::stoi(g["score"]), std::stoi(g["goal"]));
    EXPECT_GT(std::stoi(g["served"]), 0);

    TCommandRun idle = Sim("--episode 1 --level 1 --seed 1 --bot idle");
    ASSERT_EQ(idle.Status, 0);
    auto i = Fields(idle.Out);
    EXPECT_EQ(i["result"], "failed");
    EXPECT_EQ(i["score"], "0");
    EXPECT_EQ(i["served"], "0");
    EXPECT_GT(std::stoi(i["lost"]), 0);
    EXPECT_EQ(i["combos"], "0/0/0/0");
    EXPECT_EQ(i["bags"], "0");
}

TEST(LevelSimulator, TheSameArgumentsGiveTheSameLine)
{
    for (const char* args : {"--episode 1 --level 2 --seed 7 --bot greedy", "--episode 1 --level 3 --seed 3 --bot random"}) {
        SCOPED_TRACE(args);
        TCommandRun first = Sim(args);
        TCommandRun second = Sim(args);
        ASSERT_EQ(first.Status, 0);
        EXPECT_FALSE(first.Out.empty());
        EXPECT_EQ(first.Out, second.Out);
    }
    // Another seed plays another game.
    EXPECT_NE(Sim("--episode 1 --level 2 --seed 8 --bot random").Out, Sim("--episode 1 --level 2 --seed 7 --bot random").Out);
}

// The groups served at once ("great/excellent/incredible/fantastic") of one line.
int ComboCount(const std::string& combos)
{
    int total = 0;
    std::istringstream parts(combos);
    std::string part;
    while (std::getline(parts, part, '/'))
        total += std::stoi(part);
    return total;
}

TEST(LevelSimulator, EveryStandardDayOfTheFirstShopIsWonByTheGreedyBotWithCombosAndLostWhenIdle)
{
    for (const char* bot : {"greedy", "idle"}) {
        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(bot) + " seed " + seed);
            TCommandRun all = Sim(std::string("--all --episode 1 --seed ") + seed + " --bot " + bot);
            ASSERT_EQ(all.Status, 0);
            int firstShop = 0;
            int combos = 0;
            for (const std::string& line : Lines(all.Out)) {
                auto f = Fields(line);
                // Days whose level files are not written yet are reported, not played.
                EXPECT_TRUE(f["result"] == "complete" || f["result"] == "failed" || f["result"] == "missing") << line;
                EXPECT_EQ(f["episode"], "1") << line;
                ++firstShop;
                EXPECT_EQ(f["result"], std::string(bot) == "greedy" ? "complete" : "failed") << line;
                ASSERT_EQ(f.count("combos"), 1u) << line;
                ASSERT_EQ(f.count("bags"), 1u) << line;
                combos += ComboCount(f["combos"]);
            }
            EXPECT_EQ(firstShop, 8);
            if (std::string(bot) == "greedy")
                EXPECT_GT(combos, 0);
            else
                EXPECT_EQ(combos, 0);
        }
    }
}

TEST(LevelSimulator, TheBonusAndPictureDaysAreCountedInTheirPlaceWonWhenGreedyAndLostWhenIdle)
{
    struct TDay {
        const char* Level;
        const char* Kind;
    };
    for (const TDay& day : {TDay{"4", "bonus"}, TDay{"8", "pixel"}})
        for (const char* seed : {"1", "2"}) {
            SCOPED_TRACE(std::string(day.Kind) + " seed " + seed);
            auto greedy = Fields(Sim(std::string("--episode 1 --level ") + day.Level + " --seed " + seed).Out);
            EXPECT_EQ(greedy["day"], day.Kind);
            EXPECT_EQ(greedy["result"], "complete");
            EXPECT_GE(std::stoi(greedy["score"]), std::stoi(greedy["goal"]));
            auto idle = Fields(Sim(std::string("--episode 1 --level ") + day.Level + " --seed " + seed + " --bot idle").Out);
            EXPECT_EQ(idle["result"], "failed");
            EXPECT_EQ(idle["score"], "0");
        }
}

TEST(LevelSimulator, BadArgumentsAreRefused)
{
    for (const char* args : {"--episode 1", "--episode 1 --level 1 --bot clever", "--episode 0 --level 1",
                             "--episode 1 --level 9", "--journey --all", "--journey --episode 1 --level 1",
                             "--all --bot Player", "--all --bot", "--journey --buy dearest",
                             "--all --buy stage"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Sim(args).Status, 1);
    }
    // An unknown bot is named, with the bots there are.
    const std::string data = std::string(GLIM_CONTENT_DIR) + "/data";
    const TCommandRun unknown =
        RunCommand(std::string(GLIMMORA_TOOL) + " sim --data '" + data + "' --all --bot clever 2>&1");
    EXPECT_NE(unknown.Out.find("unknown bot \"clever\""), std::string::npos) << unknown.Out;
    EXPECT_NE(unknown.Out.find("relaxed"), std::string::npos) << unknown.Out;
}

TEST(LevelSimulator, PersonLikePlayersGiveTheSameLineForTheSameSeedAndSearchThePictureLongerThanGreedy)
{
    auto greedy = Fields(Sim("--episode 1 --level 8 --seed 2 --bot greedy").Out);
    ASSERT_EQ(greedy["day"], "pixel");
    for (const char* bot : {"player", "relaxed"}) {
        SCOPED_TRACE(bot);
        const std::string args = std::string("--episode 1 --level 2 --seed 2 --bot ") + bot;
        const TCommandRun first = Sim(args);
        ASSERT_EQ(first.Status, 0);
        EXPECT_EQ(first.Out, Sim(args).Out);
        auto f = Fields(first.Out);
        EXPECT_GT(std::stoi(f["clicks"]), 0);
        // The greedy bot knows where every part lies; a person has to look for them.
        auto search = Fields(Sim(std::string("--episode 1 --level 8 --seed 2 --bot ") + bot).Out);
        EXPECT_GT(std::stod(search["played"]), 2 * std::stod(greedy["played"])) << search["played"];
    }
}

// Several simulator runs side by side (the machine's cores share the work); their
// standard outputs in the order given.
// The shipped days as the game has them: the built archive when there is one (the picture
// days' searches need the drawn pictures), else the data sources.
std::string ShippedDays()
{
#ifdef GLIM_BUILT_ARCHIVE
    return std::string(" --archive '") + GLIM_BUILT_ARCHIVE + "' --params '" + GLIM_CONTENT_DIR +
           "/program/GameParams.xml'";
#else
    return std::string(" --data '") + GLIM_CONTENT_DIR + "/data'";
#endif
}

std::vector<std::string> SimTogether(const std::vector<std::string>& runs)
{
    const TTempFolder folder;
    std::string command = "(";
    for (size_t i = 0; i < runs.size(); ++i)
        command += std::string(GLIMMORA_TOOL) + " sim" + ShippedDays() + " " + runs[i] + " > '" +
                   (folder.Path() / std::to_string(i)).string() + "' 2>/dev/null & ";
    command += "wait)";
    EXPECT_EQ(RunCommand(command).Status, 0);
    std::vector<std::string> outputs;
    for (size_t i = 0; i < runs.size(); ++i)
        outputs.push_back(folder.Read(std::to_string(i)));
    return outputs;
}

// Standard days won per shop (index 0 for shop 1) in one run of every day of the game.
struct TShopWins {
    std::vector<int> Standard = std::vector<int>(8, 0);
    bool EveryDay = true;  // bonus and picture days too
    int PictureDaysWon = 0;
    std::vector<std::string> QuickPictureDays;  // finished in less than half their time
};

TShopWins ShopWins(const std::string& output)
{
    TShopWins wins;
    int days = 0;
    for (const std::string& line : Lines(output)) {
        auto f = Fields(line);
        const bool won = f["result"] == "complete";
        wins.EveryDay = wins.EveryDay && won;
        const int shop = std::stoi(f["episode"]);
        if (f["day"] == "standard" && won && shop >= 1 && shop <= 8)
            ++wins.Standard[static_cast<size_t>(shop - 1)];
        if (f["day"] == "pixel") {
            wins.PictureDaysWon += won ? 1 : 0;
            if (won && 2 * std::stod(f["played"]) < std::stod(f["time"]))
                wins.QuickPictureDays.push_back(line);
        }
        ++days;
    }
    EXPECT_EQ(days, 64);
    return wins;
}

// The balance report on one seed of the idle bot: every day of the shipped shops has its row,
// the idle bot wins no standard day of any shop, and the chart is a PNG picture.
TEST(BalanceReport, ARowPerDayAShopLinePerBotAndAChart)
{
    TTempFolder f;
    const std::string content = GLIM_CONTENT_DIR;
    const TCommandRun run = RunCommand(std::string(GLIMMORA_TOOL) + " balance --data '" + content + "/data' --params '" +
                                       content + "/program/GameParams.xml' --seeds 1-1 --bots idle --fresh --table '" +
                                       (f / "b.md").string() + "' --chart '" + (f / "b.png").string() + "' 2>/dev/null");
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(f.Read("b.md"), run.Out);
    int dayRows = 0;
    std::string shops;
    for (const std::string& line : Lines(run.Out)) {
        dayRows += line.size() > 4 && line[0] == '|' && line[2] >= '1' && line[2] <= '8' && line[3] == ' ' ? 1 : 0;
        if (line.rfind("| idle |", 0) == 0)
            shops = line;
    }
    EXPECT_EQ(dayRows, 64);
    int shopsLost = 0;
    for (size_t at = shops.find(" 0/6 ("); at != std::string::npos; at = shops.find(" 0/6 (", at + 1))
        ++shopsLost;
    EXPECT_EQ(shopsLost, 8) << shops;
    EXPECT_EQ(f.Read("b.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(BalanceReport, ArgumentsItCannotUseAreRefused)
{
    for (const char* args : {"--seeds 5-2", "--seeds x", "--jobs 0", "--data a --archive b", "--bots ''", "--what"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunCommand(std::string(GLIMMORA_TOOL) + " balance " + args + " 2>/dev/null").Status, 1);
    }
}

// A coarse guard of the difficulty curve over the shipped goals, one seed each: the greedy
// bot wins every day, a practised player nearly every standard day of every shop, and a
// relaxed player finds the last shop harder than the first without finding it closed. A
// picture day is a search: no person clears one in less than half its time.
TEST(DifficultyCurve, EveryShopIsWonByAPractisedPlayerAndTheLastIsHarderForARelaxedOne)
{
    const std::vector<std::string> outputs =
        SimTogether({"--all --seed 1 --bot greedy", "--all --seed 1 --bot player", "--all --seed 1 --bot relaxed",
                     "--journey --seed 1 --bot relaxed"});
    EXPECT_TRUE(ShopWins(outputs[0]).EveryDay);

    const TShopWins player = ShopWins(outputs[1]);
    for (size_t shop = 0; shop < 8; ++shop)
        EXPECT_GE(player.Standard[shop], 5) << "shop " << shop + 1 << ", of 6 standard days";
    EXPECT_GE(player.PictureDaysWon, 7) << "of 8 picture days";

    const TShopWins relaxed = ShopWins(outputs[2]);
    EXPECT_GE(relaxed.Standard[0], 5) << "of the first shop's 6 standard days";
    EXPECT_GE(relaxed.Standard[7], 1) << "of the last shop's 6 standard days";
    EXPECT_LT(relaxed.Standard[7], relaxed.Standard[0]);
    EXPECT_LT(relaxed.Standard[6] + relaxed.Standard[7], relaxed.Standard[0] + relaxed.Standard[1]);
    EXPECT_GE(relaxed.PictureDaysWon, 4) << "of 8 picture days";

    for (const TShopWins* person : {&player, &relaxed})
        for (const std::string& day : person->QuickPictureDays)
            ADD_FAILURE() << "a picture day found in less than half its time: " << day;

    // The whole game at a relaxed pace, the outfits bought on the way: a player who buys
    // must not be stopped by the purchases.
    const std::vector<std::string> journey = Lines(outputs[3]);
    ASSERT_FALSE(journey.empty());
    auto summary = Fields(journey.back());
    EXPECT_EQ(summary["end"], "reached") << journey.back();
}

}  // namespace
