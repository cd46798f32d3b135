// The names the windows' scripts call with ExecMethod against the handlers the screens
// register: a name no screen answers is a button that does nothing, a handler no window
// names is dead code or reached another way (said below).
#include "GameRig.h"

#include "interface/QelMethodTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every ExecMethod of the shipped window files, with the file that names it.
std::map<std::string, std::string> NamedByWindows()
{
    const std::regex call(R"(ExecMethod\s+Method=(?:"|&quot;)([A-Za-z0-9_]+))");
    std::map<std::string, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GLIM_CONTENT_DIR) / "interface")) {
        if (entry.path().extension() != ".xml")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
            names.emplace((*it)[1].str(), entry.path().filename().string());
    }
    return names;
}

// Handlers no window file names, and how they are reached instead.
const std::map<std::string, std::string> kReachedOtherwise = {
    {"AddLogoMouseUp", "the logo's script is made in code (screens/LogoLinks.cpp)"},
    // Windows of the game's design the interface file does not have yet: their handlers
    // wait for them.
    {"WHintGreenArrow_BOk_MouseUp", "the map's green-arrow hint window"},
    {"WSelectMode_BCancel_MouseUp", "the mode choice window"},
    {"WPractice_BQuitToMainMenu_MouseUp", "the practice menu"},
    {"WTitle_BPlayLevel_MouseUp", "the title's day button, which does nothing in this game"},
    {"WShop_LFurniture1_MouseUp", "the catalogue's furniture items, not yet widgets of the shop window"},
    {"WShop_LFurniture2_MouseUp", "the catalogue's furniture items, not yet widgets of the shop window"},
    {"WShop_LFurniture3_MouseUp", "the catalogue's furniture items, not yet widgets of the shop window"},
};

TEST(HandlerNames, EveryNameAWindowCallsIsRegisteredAndEveryHandlerIsCalled)
{
    const std::map<std::string, std::string> named = NamedByWindows();
    ASSERT_GT(named.size(), 50u) << "the window files were not found in " << GLIM_CONTENT_DIR;

    TGameRig game;
    const TQelMethodTable* table = game.Engine->Engines().Interface->HostForm;
    ASSERT_NE(table, nullptr);
    std::set<std::string> registered;
    for (const std::string& name : table->Names())
        registered.insert(name);

    for (const auto& [name, file] : named)
        EXPECT_TRUE(registered.count(name)) << file << " calls " << name << ", which no screen registers";
    for (const std::string& name : registered)
        EXPECT_TRUE(named.count(name) || kReachedOtherwise.count(name))
            << name << " is registered but no window calls it (nor is it listed as reached otherwise)";
    for (const auto& [name, why] : kReachedOtherwise)
        EXPECT_TRUE(registered.count(name) && !named.count(name)) << name << " is listed as " << why;
}

}  // namespace
