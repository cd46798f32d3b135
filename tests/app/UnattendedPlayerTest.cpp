// The program's bot from the title: the catalogue's purchase policy as the page shows its
// prices, and the first shop played through the game's own windows, from naming a new
// player to the shop-finished window, with nothing left unanswered.
#include "GameRig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(UnattendedPlayer, ReadsTheNumberACaptionShows)
{
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"980", 980}, {"$1 250", 1250}, {"1,250 $", 1250}, {"", std::nullopt}, {"free", std::nullopt},
        {"99999999999999999999999", std::nullopt},  // more digits than any money
    };
    for (const auto& [caption, number] : cases)
        EXPECT_EQ(CaptionNumber(caption), number) << caption;
}

TEST(UnattendedPlayer, BuysTheCheapestOutfitTheMoneyReaches)
{
    struct TCase {
        const char* What;
        int64_t Money;
        std::map<int32_t, int64_t> Prices;  // the slots on sale
        std::optional<int32_t> Slot;
    };
    const TCase cases[] = {
        {"nothing on sale", 1000, {}, std::nullopt},
        {"too dear", 100, {{1, 200}, {4, 500}}, std::nullopt},
        {"the cheapest of those it can pay", 600, {{1, 700}, {2, 300}, {5, 250}}, 5},
        {"exactly its money", 300, {{3, 300}}, 3},
        {"equal prices: the first slot", 900, {{2, 400}, {6, 400}}, 2},
    };
    for (const TCase& c : cases) {
        const auto price = [&](int32_t slot) -> std::optional<int64_t> {
            const auto it = c.Prices.find(slot);
            return it == c.Prices.end() ? std::nullopt : std::optional<int64_t>(it->second);
        };
        EXPECT_EQ(CheapestAffordableSlot(c.Money, price), c.Slot) << c.What;
    }
}

// The trace lines of one kind, as their details.
std::vector<std::string> Details(const TLines& trace, const std::string& kind)
{
    std::vector<std::string> details;
    for (const std::string& line : trace.Lines)
        if (line.starts_with(kind + " "))
            details.push_back(line.substr(kind.size() + 1));
    return details;
}

bool Ran(const TLines& trace, const std::string& handler) { return trace.Has("exec " + handler); }

// From the title to the first shop's finished window, every window answered through its
// buttons: the name typed, the stories skipped, the unlocks and results closed, something
// bought in the catalogue, all eight days played.
TEST(UnattendedPlayer, GreedyPlaysTheFirstShopFromTheTitle)
{
    TGameRig rig(std::nullopt, "greedy", 1);
    rig.PlayUnattended("greedy");
    constexpr int kShopFrames = 70000;  // the shop takes about 50,000 frames of 16 ms
    ASSERT_TRUE(rig.RunUntil([&] { return Ran(rig.Trace, "WShopComplete_BOk_MouseUp"); }, kShopFrames))
        << "stuck at " << rig.TopWindow() << " in " << ScreenModeName(rig.Mode());
    EXPECT_TRUE(rig.MessageBoxes().empty()) << rig.MessageBoxes().front().Text;
    EXPECT_EQ(rig.Engine->Shared().Player.Name, "Greedy");
    EXPECT_EQ(Details(rig.Trace, "level"),
              (std::vector<std::string>{"Level_1_1.xml", "Level_1_2.xml", "Level_1_3.xml", "Level_1_Bonus.xml",
                                        "Level_1_4.xml", "Level_1_5.xml", "Level_1_6.xml", "Level_1_Pixel.xml"}));
    for (const std::string& result : Details(rig.Trace, "result"))
        EXPECT_TRUE(result.starts_with("complete ")) << result;
    for (const char* handler : {"WYourName_BOk_MouseUp", "WLevelComplete_BOk_MouseUp",
                                "WBonusLevelComplete_BOk_MouseUp", "WUnlockItem_BOK_MouseUp",
                                "WBuyQuestion_BBuy_MouseUp", "WShop_BPlay_MouseUp"})
        EXPECT_TRUE(Ran(rig.Trace, handler)) << handler;
    // On to the next shop's map, as a player who closed the window.
    EXPECT_TRUE(rig.RunUntil([&] { return rig.Mode() == TScreenMode::smMap || rig.Mode() == TScreenMode::smDialog; },
                             600));
}

// A lost day is answered too, and played again after the catalogue.
TEST(UnattendedPlayer, ALostDayIsPlayedAgain)
{
    TGameRig rig(std::nullopt, "idle", 1);
    rig.PlayUnattended("idle");
    const auto daysStarted = [&] { return Details(rig.Trace, "level").size(); };
    ASSERT_TRUE(rig.RunUntil([&] { return daysStarted() == 2; }, 12000)) << rig.TopWindow();
    EXPECT_EQ(Details(rig.Trace, "level"), (std::vector<std::string>{"Level_1_1.xml", "Level_1_1.xml"}));
    EXPECT_EQ(Details(rig.Trace, "result").front().substr(0, 7), "failed ");
    EXPECT_TRUE(Ran(rig.Trace, "WGameOver_BOk_MouseUp"));
}

// The person-like players read the first story line by line, Next after Next; greedy
// skips it at once.
TEST(UnattendedPlayer, APersonReadsTheStoryThatGreedySkips)
{
    std::map<std::string, int> storyFrames;
    for (const char* bot : {"player", "greedy"}) {
        SCOPED_TRACE(bot);
        TGameRig rig(std::nullopt, bot, 1);
        rig.PlayUnattended(bot);
        ASSERT_TRUE(rig.RunUntil([&] { return !Details(rig.Trace, "dialog").empty(); }, 3000)) << rig.TopWindow();
        int frames = 0;
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Trace.Has("mode smDialogEnded") || (++frames, false); }, 6000));
        storyFrames[bot] = frames;
    }
    EXPECT_LT(storyFrames["greedy"], 120);      // under two seconds
    EXPECT_GT(storyFrames["player"], 10 * 60);  // every line read, over ten seconds
}

}  // namespace
