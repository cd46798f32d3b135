// Profiles in "players.dat": creating, selecting, renaming, deleting, saving and loading,
// with damaged, hand-edited and hostile files.
#include "MetagameTestKit.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "foundation/QelParser.h"
#include "metagame/Episods.h"
#include "metagame/TableLookups.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/Shop.h"

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Tests TPlayersFile, which keeps every profile in one players.dat in the scratch folder, stored
// scrambled with kDataKey unless WritePlain is set. Operations read the file, change one profile
// or the CurrentPlayer index, and write the file back. LoadPlayer fills a TPlayer from the current
// profile, holds its values to their ranges and numbers profiles that share a name. A damaged file
// is first moved to a numbered name, and only the profiles that read whole are written back.
// Results come back as TLoadResult or TProfileResult, problems as log lines and captions through
// the recording widgets; the free functions for cutting names and adding money are tested last.
std::string ReadText(const fs::path& path)
{
    auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void WriteText(const fs::path& path, std::string_view text)
{
    // An ASSERT inside a void helper returns only from the helper, so a failed write is recorded
    // but the calling test carries on.
    ASSERT_TRUE(WriteFileAtomic(path, text));
}

class PlayersFileTest : public ::testing::Test {
protected:
    // file is declared after folder, logs, widgets, episods and shop, so it is built after
    // everything it is handed. The captions set here are the ones the welcome line, shop names,
    // money and day labels are built from.
    PlayersFileTest() : file(folder.Path, logs.game, widgets, episods, shop)
    {
        widgets.Captions["WResource_LWelcome"] = "Welcome,";
        widgets.Captions["WResource_LShopName"] = "Shop ";
        widgets.Captions["WResource_LShopName1"] = "The first shop";
        widgets.Captions["WResource_LCurrency"] = "$";
        for (int day = 1; day <= 7; ++day)
            widgets.Captions["WResource_LDay" + std::to_string(day)] = "Day " + std::to_string(day);
        widgets.Captions["WResource_LDay3Long"] = "Wednesday";
    }

    fs::path PlayersPath() const { return folder.Path / "players.dat"; }

    // A fresh player as the name prompt makes one, then a second added and selected.
    void CreateTwo()
    {
        player.Name = "Anna";
        // ResetPlayerState gives the player the starting values before MakeNewPlayersFile writes
        // Anna as profile 0.
        ResetPlayerState(player, false);
        ASSERT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Done);
        // AddNewPlayer appends Boris while CurrentPlayer stays 0, as AddingSelectingAndRenaming
        // checks.
        ASSERT_EQ(file.AddNewPlayer("Boris"), TProfileResult::Done);
    }

    // The profile file as text, unscrambled when it is stored scrambled.
    std::string PlainText()
    {
        TMemoryStream stored(ReadText(PlayersPath())), plain;
        // IsPlainText picks the form; for a scrambled file the same ScrambleStream call with
        // kDataKey turns the stored bytes back into text.
        if (IsPlainText(stored))
            return std::string(stored.View());
        ScrambleStream(stored, plain, kDataKey);
        return std::string(plain.View());
    }

    TScratchFolder folder;
    TCapturedLogs logs;
    TRecordingWidgets widgets;
    TEpisods episods;
    TShop shop;
    TPlayersFile file;
    TPlayer player;
};

TEST_F(PlayersFileTest, WithoutAFileTheTitleAsksForAName)
{
    player.Name = "Ghost";
    // Without a file, LoadPlayer clears the name and sets NoPlayersFile, and the other operations
    // return NoFile and create nothing in the folder.
    EXPECT_EQ(file.LoadPlayer(player), TLoadResult::NoFile);
    EXPECT_TRUE(player.Name.empty());
    EXPECT_TRUE(player.NoPlayersFile);
    EXPECT_EQ(file.AddNewPlayer("Anna"), TProfileResult::NoFile);
    EXPECT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::NoFile);
    // Renaming without a file changes nothing and says so.
    EXPECT_EQ(file.RenamePlayer(player, "Bob"), TProfileResult::NoFile);
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(PlayersFileTest, FirstProfileLoadsWithEveryDefault)
{
    player.Name = "Anna";
    player.Cur = 3;
    ASSERT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Done);
    // The values set on the fresh TPlayer before loading show what the load overwrites:
    // CurrentScore and ShowInstructions return to their defaults, while Cur keeps 3 because no
    // Kostums element is stored.
    player = TPlayer{};
    player.Cur = 3;
    player.CurrentScore = 999;
    player.ShowInstructions = false;
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "Anna");
    EXPECT_EQ(player.CurrentScore, 0);
    EXPECT_EQ(player.CurrentEpisod, 0);
    EXPECT_EQ(player.CurrentLevel, 0);
    // 0.2 is the lowest SpeedPlay, as SpeedPlayIsNeverBelowItsMinimum shows.
    EXPECT_DOUBLE_EQ(player.SpeedPlay, 0.2);
    EXPECT_EQ(player.Kostums, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_EQ(player.Cur, 3);  // a missing Kostums leaves the outfit number alone
    EXPECT_TRUE(player.ShowInstructions);
    EXPECT_TRUE(player.ShowInHighScores);
    // The welcome caption is the LWelcome caption, a space and the name.
    EXPECT_EQ(widgets.Last("WTitle_LWelcome", "Caption"), "Welcome, Anna");
}

TEST_F(PlayersFileTest, FullSaveRoundTripsEveryValue)
{
    CreateTwo();
    TPlayer saved;
    saved.Name = "Anna";
    saved.WinGame = true;
    saved.CurrentScore = 1234;
    saved.TotalScore = -5;
    saved.EpisodeScore = {1, 2, 3, 4, 5, 6, 7, 8};
    saved.WinEpisode = {true, false, true, false, false, false, false, true};
    saved.BagsCount = 3;
    saved.GreatCount = 4;
    saved.ExelentCount = 5;
    saved.IncredibleCount = 6;
    saved.FantasticCount = 7;
    saved.NoMinus10 = true;
    saved.ExtraExpertGoal = 17;
    saved.NoBy = -1;
    saved.ChooseInterior = 1;
    saved.PrevScore = 1000;
    saved.ShowInHighScores = false;
    saved.ShowInstructions = false;
    saved.MaxEpisod = 1;
    saved.CurrentEpisod = 2;  // a full save raises MaxEpisod to it
    saved.CurrentLevel = 5;
    saved.HintsShown = {0, 4, 6};
    saved.SpeedPlay = 0.4567;
    saved.Kostums = {2, 1, 1};
    saved.Cur = 2;
    saved.UpdateObjects = {{0, 3}, {}, {7}};
    // A full save writes every field here and returns the raised MaxEpisod in the caller's
    // TPlayer.
    ASSERT_EQ(file.SavePlayerState(saved, TSaveMode::Full), TProfileResult::Done);
    EXPECT_EQ(saved.MaxEpisod, 2);
    // The file is scrambled, with lists ending in a space and "." in the real.
    EXPECT_FALSE(ReadText(PlayersPath()).starts_with("<PlayersListXML"));
    const std::string plain = PlainText();
    // Number lists end with a space after the last value, and SpeedPlay is written with two
    // decimals, so 0.4567 becomes 0.46.
    EXPECT_NE(plain.find("<EpisodeScore>1 2 3 4 5 6 7 8 </EpisodeScore>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<SpeedPlay>0.46</SpeedPlay>"), std::string::npos);
    EXPECT_NE(plain.find("<Kostums Cur=\"2\">2 1 1 </Kostums>"), std::string::npos);
    // The other profile is untouched.
    EXPECT_NE(plain.find("<Player Name=\"Boris\" />"), std::string::npos);

    TPlayer loaded;
    // SelectPlayer finds the profile by name and loads every value written above.
    ASSERT_EQ(file.SelectPlayer(loaded, "Anna"), TProfileResult::Done);
    EXPECT_EQ(loaded.Name, "Anna");
    EXPECT_EQ(loaded.WinGame, saved.WinGame);
    EXPECT_EQ(loaded.CurrentScore, saved.CurrentScore);
    EXPECT_EQ(loaded.TotalScore, saved.TotalScore);
    EXPECT_EQ(loaded.EpisodeScore, saved.EpisodeScore);
    EXPECT_EQ(loaded.WinEpisode, saved.WinEpisode);
    EXPECT_EQ(loaded.BagsCount, 3);
    EXPECT_EQ(loaded.GreatCount, 4);
    EXPECT_EQ(loaded.ExelentCount, 5);
    EXPECT_EQ(loaded.IncredibleCount, 6);
    EXPECT_EQ(loaded.FantasticCount, 7);
    EXPECT_TRUE(loaded.NoMinus10);
    EXPECT_EQ(loaded.ExtraExpertGoal, 17);
    EXPECT_EQ(loaded.NoBy, -1);
    EXPECT_EQ(loaded.ChooseInterior, 1);
    EXPECT_EQ(loaded.PrevScore, 1000);
    EXPECT_FALSE(loaded.ShowInHighScores);
    EXPECT_FALSE(loaded.ShowInstructions);
    EXPECT_EQ(loaded.MaxEpisod, 2);
    EXPECT_EQ(loaded.CurrentEpisod, 2);
    EXPECT_EQ(loaded.CurrentLevel, 5);
    EXPECT_EQ(loaded.HintsShown, saved.HintsShown);
    EXPECT_DOUBLE_EQ(loaded.SpeedPlay, 0.46);  // two decimals
    EXPECT_EQ(loaded.Kostums, saved.Kostums);
    EXPECT_EQ(loaded.Cur, 2);
    EXPECT_EQ(loaded.UpdateObjects, saved.UpdateObjects);

}

TEST_F(PlayersFileTest, DebugModeWritesPlainTextAndBothFormsLoad)
{
    // With WritePlain the file is plain text beginning with the list tag and CRLF; LoadPlayer
    // reads both forms.
    file.WritePlain = true;
    CreateTwo();
    const std::string text = ReadText(PlayersPath());
    EXPECT_TRUE(text.starts_with("<PlayersListXML CurrentPlayer=\"0\">\r\n")) << text;
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "Anna");

    file.WritePlain = false;
    // Rewrite with WritePlain off writes the same profiles scrambled, so the bytes differ but the
    // load gives the same name.
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Rewrite), TProfileResult::Done);
    EXPECT_NE(ReadText(PlayersPath()), text);
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "Anna");
}

TEST_F(PlayersFileTest, HandEditedPlainFileLoadsAndIsWrittenBackScrambled)
{
    // CurrentPlayer 1 picks the second profile. A comma in SpeedPlay is accepted, EpisodeScore
    // keeps its first 8 values, Kostums its first 3, CurrentLevel "3abc" its leading digits, and
    // WinGame accepts "true".
    WriteText(PlayersPath(),
              "<PlayersListXML CurrentPlayer=\"1\">\r\n"
              "\t<Player Name=\"Anna\" />\r\n"
              "\t<Player Name=\"Zo\xC3\xAB\">\r\n"
              "\t\t<CurrentState>\r\n"
              "\t\t\t<CurrentScore>350</CurrentScore>\r\n"
              "\t\t\t<SpeedPlay>1,50</SpeedPlay>\r\n"
              "\t\t\t<EpisodeScore>1 2 3 4 5 6 7 8 9 10 </EpisodeScore>\r\n"
              "\t\t\t<Kostums>2 2 2 2</Kostums>\r\n"
              "\t\t\t<CurrentLevel>3abc</CurrentLevel>\r\n"
              "\t\t\t<WinGame>true</WinGame>\r\n"
              "\t\t</CurrentState>\r\n"
              "\t</Player>\r\n"
              "</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "Zo\xC3\xAB");
    EXPECT_EQ(player.CurrentScore, 350);
    EXPECT_DOUBLE_EQ(player.SpeedPlay, 1.5);  // a comma from another number format
    EXPECT_EQ(player.EpisodeScore, (std::array<int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(player.Kostums, (std::array<int32_t, 3>{2, 2, 2}));
    EXPECT_EQ(player.Cur, 1);  // Kostums without Cur
    EXPECT_EQ(player.CurrentLevel, 3);
    EXPECT_TRUE(player.WinGame);
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    // The save goes back to the scrambled form because WritePlain is off, whatever form was read.
    EXPECT_FALSE(ReadText(PlayersPath()).starts_with("<PlayersListXML"));
}

TEST_F(PlayersFileTest, SpeedPlayIsNeverBelowItsMinimum)
{
    struct TCase {
        const char* Stored;
        double Loaded;
    } cases[] = {{"0.05", 0.2}, {"1.50", 1.5}, {"0,35", 0.35}, {"abc", 0.2}, {"-3", 0.2}, {"2.5x", 2.5}, {"nan", 0.2},
                   {"5000", 100}, {"1e400", 1}};
    for (const TCase& c : cases) {
        WriteText(PlayersPath(), std::string("<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"A\">"
                                             "<CurrentState><SpeedPlay>") +
                                     c.Stored + "</SpeedPlay></CurrentState></Player></PlayersListXML>\r\n");
        ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded) << c.Stored;
        EXPECT_DOUBLE_EQ(player.SpeedPlay, c.Loaded) << c.Stored;
    }
}

TEST_F(PlayersFileTest, CurrentPlayerIndexIsChecked)
{
    struct TCase {
        const char* Attribute;
        TLoadResult Result;
        const char* Name;
    } cases[] = {
        {" CurrentPlayer=\"5\"", TLoadResult::Loaded, "A"},   // beyond the list: the first profile
        {" CurrentPlayer=\"1\"", TLoadResult::Loaded, "B"},
        {" CurrentPlayer=\"-7\"", TLoadResult::Loaded, "A"},  // nonsense below -1 as well
        {" CurrentPlayer=\"-1\"", TLoadResult::AskName, ""},
        {"", TLoadResult::AskName, ""},
    };
    for (const TCase& c : cases) {
        WriteText(PlayersPath(), std::string("<PlayersListXML") + c.Attribute +
                                     ">\r\n<Player Name=\"A\" />\r\n<Player Name=\"B\" />\r\n</PlayersListXML>\r\n");
        player.Name = "old";
        EXPECT_EQ(file.LoadPlayer(player), c.Result) << c.Attribute;
        EXPECT_EQ(player.Name, c.Name) << c.Attribute;
    }
    // Asking for a name empties the name edit.
    EXPECT_EQ(widgets.Last("WYourName_EYourName", "Caption"), "");
}

// A damaged file must never cost the player their profiles: it is kept under a numbered
// name, the game goes on as if there were no file, and the next profile starts a new one.
TEST_F(PlayersFileTest, DamagedFileIsMovedAsideNeverDeleted)
{
    const std::string damaged[] = {
        std::string("\x01\x02garbage\x00\xFF", 12),  // scrambled noise
        "",                                             // truncated to nothing
        "<Something>\r\n</Something>\r\n",             // a foreign file
    };
    for (const std::string& text : damaged) {
        TScratchFolder scratch;
        TCapturedLogs captured;
        // Each kind of damage gets its own folder, log and TPlayersFile, so the .bad numbering
        // starts again at 1.
        TPlayersFile profiles(scratch.Path, captured.game, widgets, episods, shop);
        WriteText(scratch.Path / "players.dat", text);
        TPlayer p;
        p.Name = "Anna";
        // A file that yields no profile at all returns SetAside: it is renamed to
        // players.dat.bad-1 byte for byte, nothing takes its place, the name is cleared, and one
        // log line names both files.
        EXPECT_EQ(profiles.LoadPlayer(p), TLoadResult::SetAside);
        EXPECT_TRUE(p.Name.empty());
        EXPECT_TRUE(p.NoPlayersFile);
        EXPECT_EQ(scratch.Files(), std::vector<std::string>{"players.dat.bad-1"});
        EXPECT_EQ(ReadText(scratch.Path / "players.dat.bad-1"), text);
        ASSERT_EQ(captured.GameLines.size(), 1u);
        EXPECT_TRUE(captured.GameLines[0].starts_with("Error LoadPlayer: \"players.dat\" "));
        EXPECT_NE(captured.GameLines[0].find("players.dat.bad-1"), std::string::npos);
        // TakeDamage hands out the damage report once and then returns nothing; Kept is 0 because
        // no profile read whole.
        auto damage = profiles.TakeDamage();
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->Kept, 0);
        EXPECT_FALSE(profiles.TakeDamage().has_value());  // told once

        // A second damaged file gets the first free number.
        WriteText(scratch.Path / "players.dat", text);
        // The next damaged file goes to the first free number, bad-2, and bad-1 stays as it was.
        EXPECT_EQ(profiles.LoadPlayer(p), TLoadResult::SetAside);
        EXPECT_EQ(scratch.Files(), (std::vector<std::string>{"players.dat.bad-1", "players.dat.bad-2"}));
    }
}

// A file edited on this system has LF line ends; it was taken for a scrambled one.
TEST_F(PlayersFileTest, PlainFileWithLfLineEndsLoads)
{
    // A plain file with LF line ends is still recognised as plain text: it loads with no log line
    // and is not moved aside.
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\n<Player Name=\"A\"><CurrentState>"
                             "<CurrentScore>7</CurrentScore></CurrentState></Player>\n</PlayersListXML>\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "A");
    EXPECT_EQ(player.CurrentScore, 7);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"players.dat"});
    EXPECT_TRUE(logs.GameLines.empty());
}

class DamagedProfilesTest : public PlayersFileTest {
protected:
    // Three profiles, each with its own money and shop, Boris current.
    void CreateThree()
    {
        // Each MakeNewPlayersFile adds to the existing file and makes the new profile current; the
        // full save then gives Anna, Boris and Clara money 100, 200, 300 and episodes 1, 2, 3.
        for (auto [name, money] : {std::pair{"Anna", 100}, {"Boris", 200}, {"Clara", 300}}) {
            TPlayer p;
            p.Name = name;
            ASSERT_EQ(file.MakeNewPlayersFile(p), TProfileResult::Done);
            p.CurrentScore = money;
            p.CurrentEpisod = money / 100;
            ASSERT_EQ(file.SavePlayerState(p, TSaveMode::Full), TProfileResult::Done);
        }
        TPlayer boris;
        // Boris is selected last so that CurrentPlayer points at the middle profile.
        ASSERT_EQ(file.SelectPlayer(boris, "Boris"), TProfileResult::Done);
    }

    // Each grid row is reduced to its name and score, e.g. "Boris 200".
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const TPlayerRow& row : file.FillPlayersGrid().Rows)
            names.push_back(row.Name + " " + row.Score);
        return names;
    }

    // Loads the damaged file and checks what every damage must give: the file kept as it
    // was, a new one with the profiles that read whole, a log line, the damage told.
    void LoadDamaged(const std::string& stored, int found, std::vector<std::string> kept, const std::string& current)
    {
        logs.GameLines.clear();
        // A file with some profiles left whole still returns Loaded, unlike the wholly damaged
        // files above, which return SetAside.
        ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
        EXPECT_EQ(player.Name, current);
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"players.dat", "players.dat.bad-1"}));
        EXPECT_EQ(ReadText(folder.Path / "players.dat.bad-1"), stored);
        EXPECT_EQ(Names(), kept);
        ASSERT_EQ(logs.GameLines.size(), 1u);
        // The log line counts the profiles written back against the profiles found.
        EXPECT_NE(logs.GameLines[0].find("moved aside as \"players.dat.bad-1\"; " + std::to_string(kept.size()) +
                                         " of " + std::to_string(found) + " profiles kept"),
                  std::string::npos)
            << logs.GameLines[0];
        auto damage = file.TakeDamage();
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->MovedTo.filename(), "players.dat.bad-1");
        EXPECT_EQ(damage->Found, found);
        EXPECT_EQ(damage->Kept, static_cast<int>(kept.size()));
        // The mended file reads whole from then on.
        ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
        EXPECT_FALSE(file.TakeDamage().has_value());
    }
};

// One byte of the scrambled file changed: the profile after the damage used to vanish
// into the damaged one, and the first save wrote the loss over the original.
TEST_F(DamagedProfilesTest, OneChangedByteCostsOnlyTheProfileItHits)
{
    CreateThree();
    const std::string plain = PlainText();
    // The offset of Boris's closing tag in the plain text is the spot the damaged byte has to hit.
    const size_t close = plain.find("</Player>", plain.find("Boris"));
    ASSERT_NE(close, std::string::npos);
    // Byte j of a scrambled block holds bit j of each of its eight bytes: bit 5 of Boris's
    // "</Playe" turns its tag into text.
    std::string stored = ReadText(PlayersPath());
    // close / 8 * 8 rounds down to the start of the eight-byte block holding that offset; an
    // offset of 203 gives 200, so byte 205 is changed.
    stored[close / 8 * 8 + 5] = static_cast<char>(stored[close / 8 * 8 + 5] ^ 0xF0);
    WriteText(PlayersPath(), stored);

    // An operation before the load leaves the damaged file alone.
    TPlayer boris;
    boris.Name = "Boris";
    // A full save on the damaged file fails before any load and leaves every byte as stored,
    // logging that it was left unchanged.
    EXPECT_EQ(file.SavePlayerState(boris, TSaveMode::Full), TProfileResult::Failed);
    EXPECT_EQ(ReadText(PlayersPath()), stored);
    ASSERT_FALSE(logs.GameLines.empty());
    EXPECT_NE(logs.GameLines.back().find("left unchanged"), std::string::npos) << logs.GameLines.back();

    // Boris is lost, Anna and Clara are kept as 2 of 3, and Anna becomes current because the
    // current profile is gone.
    LoadDamaged(stored, 3, {"Anna 100", "Clara 300"}, "Anna");
}

// Why names the test instance, From and To give the text replaced in the plain file, and Found,
// Kept and Current are what LoadDamaged expects.
struct TDamageCase {
    const char* Why;
    const char* From;
    const char* To;
    int Found;
    std::vector<std::string> Kept;
    const char* Current;
};

class DamagedTags : public DamagedProfilesTest, public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedTags, EveryProfileThatReadsWholeIsKept)
{
    const TDamageCase& c = GetParam();
    CreateThree();
    std::string plain = PlainText();
    // Only the first match of From is replaced, and the damaged text is written plain, so damage
    // in a plain file is handled the same way.
    const size_t at = plain.find(c.From);
    ASSERT_NE(at, std::string::npos) << c.From;
    plain.replace(at, std::string_view(c.From).size(), c.To);
    WriteText(PlayersPath(), plain);
    LoadDamaged(plain, c.Found, c.Kept, c.Current);
}

// A damaged list tag still leaves all three profiles whole. A damaged value tag, closing tag or
// Name attribute costs only that profile, and the current one falls back to Anna when Boris is
// lost. A damaged opening tag leaves Clara uncounted, so only 2 are found.
INSTANTIATE_TEST_SUITE_P(
    Profiles, DamagedTags,
    ::testing::Values(
        TDamageCase{"ListTagOfTheHead", "<PlayersListXML", "<PlayersLis?XML", 3,
                    {"Anna 100", "Boris 200", "Clara 300"}, "Boris"},
        TDamageCase{"ValueTagOfTheFirst", "<CurrentScore>100", "<CurrentScorE>100", 3, {"Boris 200", "Clara 300"},
                    "Boris"},
        TDamageCase{"ClosingTagOfTheCurrent", "</CurrentState>\r\n\t</Player>\r\n\t<Player Name=\"Clara\"",
                    "</CurrentStat>\r\n\t</Player>\r\n\t<Player Name=\"Clara\"", 3, {"Anna 100", "Clara 300"},
                    "Anna"},
        TDamageCase{"OpeningTagOfTheLast", "<Player Name=\"Clara\"", "<Plbyer Name=\"Clara\"", 2,
                    {"Anna 100", "Boris 200"}, "Boris"},
        TDamageCase{"NameOfTheFirst", "<Player Name=\"Anna\"", "<Player Nome=\"Anna\"", 3,
                    {"Boris 200", "Clara 300"}, "Boris"}),
    [](const auto& c) { return std::string(c.param.Why); });

// Two profiles of one name (an edited file, or two long names cut alike): the second
// could never be chosen, every lookup finding the first.
TEST_F(PlayersFileTest, ProfilesOfOneNameCanEachBeChosen)
{
    const std::string twenty(kMaxPlayerNameLength, 'n');
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\r\n"
                             "<Player Name=\"Anna\"><CurrentState><CurrentScore>1</CurrentScore></CurrentState>"
                             "</Player>\r\n<Player Name=\"Anna\"><CurrentState><CurrentScore>2</CurrentScore>"
                             "</CurrentState></Player>\r\n"
                             "<Player Name=\"" + twenty + "x\" />\r\n<Player Name=\"" + twenty + "y\" />\r\n"
                             "</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    // One log line covers both renamed profiles and names the first rename.
    EXPECT_EQ(logs.GameLines,
              std::vector<std::string>{"Error LoadPlayer: 2 profile(s) had a name taken by an earlier one and are "
                                       "shown numbered, the first as \"Anna\" -> \"Anna 2\""});
    std::vector<std::string> names;
    for (const TPlayerRow& row : file.FillPlayersGrid().Rows)
        names.push_back(row.Name);
    // The second long name cuts to the same 20 characters, so its number has to fit as well: 18
    // characters plus " 2" makes 20.
    const std::string second = twenty.substr(0, kMaxPlayerNameLength - 2) + " 2";
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "Anna 2", twenty, second}));
    ASSERT_EQ(file.SelectPlayer(player, "Anna 2"), TProfileResult::Done);
    // Selecting by the numbered name reaches the second Anna, whose score is 2.
    EXPECT_EQ(player.CurrentScore, 2);
    ASSERT_EQ(file.SelectPlayer(player, second), TProfileResult::Done);
    EXPECT_EQ(player.Name, second);
}

// A hostile file of one name many times over: every profile gets a number of its own, in
// one pass (searching the names taken for each number would take hours here).
TEST_F(PlayersFileTest, ManyProfilesOfOneNameAreNumberedInOnePass)
{
    constexpr int kProfiles = 5000;
    std::string text = "<PlayersListXML CurrentPlayer=\"0\">\r\n";
    for (int i = 0; i < kProfiles; ++i)
        text += "<Player Name=\"Ann\" />\r\n";
    WriteText(PlayersPath(), text + "</PlayersListXML>\r\n");
    // Every one of the 5000 profiles is numbered, from "Ann 2" to "Ann 5000", and a single log
    // line reports it.
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    const TPlayersGrid grid = file.FillPlayersGrid();
    ASSERT_EQ(grid.Rows.size(), static_cast<size_t>(kProfiles));
    EXPECT_EQ(logs.GameLines.size(), 1u);
    EXPECT_EQ(grid.Rows[1].Name, "Ann 2");
    EXPECT_EQ(grid.Rows.back().Name, "Ann " + std::to_string(kProfiles));
}

TEST_F(PlayersFileTest, NegativeMoneyAndShopNumbersAreHeldAtZeroAndLogged)
{
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"A\"><CurrentState>"
                             "<CurrentScore>-50</CurrentScore><TotalScore>-3</TotalScore><PrevScore>-4</PrevScore>"
                             "<CurrentEpisod>-2</CurrentEpisod><CurrentLevel>1</CurrentLevel>"
                             "</CurrentState></Player>\r\n</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.CurrentScore, 0);
    // CurrentScore and PrevScore are money and may not go below 0, and CurrentEpisod is held at 0
    // too; each gets its own log line.
    EXPECT_EQ(player.TotalScore, -3);  // a score, no money
    EXPECT_EQ(player.PrevScore, 0);
    EXPECT_EQ(player.CurrentEpisod, 0);
    EXPECT_EQ(player.CurrentLevel, 1);
    EXPECT_EQ(logs.GameLines,
              (std::vector<std::string>{"Error LoadPlayer: \"A\" has CurrentScore -50; held at 0",
                                        "Error LoadPlayer: \"A\" has PrevScore -4; held at 0",
                                        "Error LoadPlayer: \"A\" has CurrentEpisod -2; held at 0"}));
    // The grid shows the held money, not the stored -50.
    EXPECT_EQ(file.FillPlayersGrid().Rows[0].Score, "0");
}

// Something other than a file where the profiles go: the load says so in the log, and a
// name typed then is reported not saved, never saved in appearance only.
TEST_F(PlayersFileTest, WrongKindOfFileIsLoggedAndTheSaveReportedFailed)
{
    struct TKind {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        TProfileResult Saved;
    } kinds[] = {
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, TProfileResult::Failed},
        // The link points nowhere: the new file takes its place, the link's name is all it had.
        {"link to nothing", [](const fs::path& path) { fs::create_symlink("nowhere", path); }, TProfileResult::Done},
    };
    for (const auto& [kind, make, saved] : kinds) {
        TScratchFolder scratch;
        TCapturedLogs captured;
        TPlayersFile profiles(scratch.Path, captured.game, widgets, episods, shop);
        make(scratch.Path / "players.dat");
        TPlayer p;
        // Both kinds load as NoFile and log one "is not a file" line.
        EXPECT_EQ(profiles.LoadPlayer(p), TLoadResult::NoFile) << kind;
        ASSERT_EQ(captured.GameLines.size(), 1u) << kind;
        EXPECT_NE(captured.GameLines[0].find("is not a file"), std::string::npos) << captured.GameLines[0];
        p.Name = "Anna";
        EXPECT_EQ(profiles.MakeNewPlayersFile(p), saved) << kind;
        // The "not saved" line appears exactly when the save reports Failed.
        EXPECT_EQ(captured.GameLines.back().find("the profiles are not saved") != std::string::npos,
                  saved == TProfileResult::Failed)
            << kind;
        // Only a successful save leaves a regular file at the profiles' path.
        EXPECT_EQ(fs::is_regular_file(scratch.Path / "players.dat"), saved == TProfileResult::Done) << kind;
    }
}

// A file the game may not read is no damaged file: it is left where and as it is, the
// load and every save say so in the game log, and none reports success.
TEST_F(PlayersFileTest, AFileThatMayNotBeReadIsLoggedAndLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    CreateTwo();
    const std::string stored = ReadText(PlayersPath());
    // With no permissions the file exists but cannot be read; this must not be taken for damage
    // and moved aside.
    fs::permissions(PlayersPath(), fs::perms::none);
    logs.GameLines.clear();
    // An unreadable file gives Failed, not SetAside, and one log line says the profiles are left
    // as they are.
    EXPECT_EQ(file.LoadPlayer(player), TLoadResult::Failed);
    ASSERT_EQ(logs.GameLines.size(), 1u);
    EXPECT_NE(logs.GameLines[0].find("the profiles are left as they are"), std::string::npos) << logs.GameLines[0];
    player.Name = "Cleo";
    EXPECT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Failed);
    EXPECT_EQ(file.AddNewPlayer("Dora"), TProfileResult::Failed);
    // Each failed operation adds its own line: one for the load and two for the saves.
    EXPECT_EQ(logs.GameLines.size(), 3u);
    // Read permission has to come back before the stored bytes can be compared.
    fs::permissions(PlayersPath(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(PlayersPath()), stored);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"players.dat"});
}

TEST_F(PlayersFileTest, OtherOperationsOnADamagedFileFailWithTheErrorChain)
{
    WriteText(PlayersPath(), "");
    // Only LoadPlayer moves a damaged file aside; AddNewPlayer on an empty file fails, leaves it
    // empty, and logs the error chain to the engine log.
    EXPECT_EQ(file.AddNewPlayer("Anna"), TProfileResult::Failed);
    EXPECT_EQ(logs.EngineLines,
              (std::vector<std::string>{" XML file does not has tags!", "Exception error in TQelGameEngine.AddNewPlayer!"}));
    EXPECT_EQ(ReadText(PlayersPath()), "");
}

TEST_F(PlayersFileTest, NamesFullOfXmlCharactersSurviveEveryOperation)
{
    // Every character the XML writer must escape, within the 20 the name edit takes.
    const std::string nasty = "Q\"o<t> & \"C\" &amp; ;";
    const std::string renamed = "Z\xC3\xAB>\"";
    player.Name = nasty;
    ASSERT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Done);
    ASSERT_EQ(file.AddNewPlayer("Other"), TProfileResult::Done);
    // The escaped name read back from the file still equals the typed name, so adding it again is
    // refused.
    EXPECT_EQ(file.AddNewPlayer(nasty), TProfileResult::NameTaken);

    player = TPlayer{};
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, nasty);
    player.CurrentScore = 77;
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);  // found by its name
    ASSERT_EQ(file.SelectPlayer(player, "Other"), TProfileResult::Done);
    ASSERT_EQ(file.SelectPlayer(player, nasty), TProfileResult::Done);
    EXPECT_EQ(player.CurrentScore, 77);

    // Renaming keeps the profile's values and updates the TPlayer's name.
    ASSERT_EQ(file.RenamePlayer(player, renamed), TProfileResult::Done);
    EXPECT_EQ(player.Name, renamed);
    EXPECT_EQ(player.CurrentScore, 77);
    TPlayersGrid grid = file.FillPlayersGrid();
    ASSERT_EQ(grid.Rows.size(), 2u);
    EXPECT_EQ(grid.Rows[0].Name, renamed);
    // A double quote in a grid cell is written as two single quotes, so the cell's Text="..."
    // stays intact; the > stays as it is.
    EXPECT_EQ(grid.Rows[0].Cell, "Text=\"Z\xC3\xAB>''\";");
    ASSERT_EQ(file.DeletePlayer(player, renamed), TProfileResult::Done);
    EXPECT_EQ(file.FillPlayersGrid().Rows.size(), 1u);
}

TEST_F(PlayersFileTest, AddingSelectingAndRenaming)
{
    CreateTwo();
    // A taken name and an empty name are each refused with their own result.
    EXPECT_EQ(file.AddNewPlayer("Anna"), TProfileResult::NameTaken);
    EXPECT_EQ(file.AddNewPlayer(""), TProfileResult::EmptyName);
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    // LoadPlayer shows that CurrentPlayer still points at Anna after the add.
    EXPECT_EQ(player.Name, "Anna");  // adding does not change the current profile

    ASSERT_EQ(file.SelectPlayer(player, "Boris"), TProfileResult::Done);
    EXPECT_EQ(player.Name, "Boris");
    // SelectPlayer writes the new index into the file and updates the welcome line.
    EXPECT_NE(PlainText().find("CurrentPlayer=\"1\""), std::string::npos);
    EXPECT_EQ(widgets.Last("WTitle_LWelcome", "Caption"), "Welcome, Boris");

    // An unknown name leaves the current profile as it was.
    EXPECT_EQ(file.SelectPlayer(player, "Nobody"), TProfileResult::NoProfile);
    EXPECT_EQ(player.Name, "Boris");

    const std::string before = ReadText(PlayersPath());
    // Renaming to a name held by another profile leaves the file byte for byte as it was.
    EXPECT_EQ(file.RenamePlayer(player, "Anna"), TProfileResult::NameTaken);
    EXPECT_EQ(ReadText(PlayersPath()), before);
    EXPECT_EQ(file.RenamePlayer(player, "Bob"), TProfileResult::Done);
    EXPECT_EQ(player.Name, "Bob");
    EXPECT_EQ(file.FillPlayersGrid().Rows[1].Name, "Bob");
}

TEST_F(PlayersFileTest, Deleting)
{
    CreateTwo();
    ASSERT_EQ(file.SelectPlayer(player, "Boris"), TProfileResult::Done);
    // Deleting another profile keeps the current name; the first profile becomes current.
    ASSERT_EQ(file.DeletePlayer(player, "Anna"), TProfileResult::Done);
    EXPECT_EQ(player.Name, "Boris");
    EXPECT_NE(PlainText().find("CurrentPlayer=\"0\""), std::string::npos);
    // An unknown name deletes nothing and reports NoProfile.
    EXPECT_EQ(file.DeletePlayer(player, "Nobody"), TProfileResult::NoProfile);
    // Deleting the only profile clears the name; the title then asks for one.
    ASSERT_EQ(file.DeletePlayer(player, "Boris"), TProfileResult::Done);
    EXPECT_TRUE(player.Name.empty());
    // With no profile left the file still exists, so LoadPlayer asks for a name instead of
    // reporting NoFile.
    EXPECT_EQ(file.LoadPlayer(player), TLoadResult::AskName);
}

TEST_F(PlayersFileTest, PartialSavesTouchOnlyTheirValue)
{
    CreateTwo();
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    player.CurrentScore = 500;
    // The full save sets the file's CurrentScore to 500; the partial modes below must not
    // overwrite it with 1.
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);

    player.CurrentScore = 1;  // not saved by the partial modes
    player.ShowInstructions = false;
    player.Kostums = {2, 1, 1};
    player.Cur = 2;
    player.HintsShown = {0, 4};
    // Instructions, Outfits and Hints each write only their own values: the instructions flag,
    // Kostums with Cur, and HintsShown.
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Instructions), TProfileResult::Done);
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Outfits), TProfileResult::Done);
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Hints), TProfileResult::Done);
    TPlayer loaded;
    ASSERT_EQ(file.LoadPlayer(loaded), TLoadResult::Loaded);
    EXPECT_EQ(loaded.CurrentScore, 500);
    EXPECT_FALSE(loaded.ShowInstructions);
    EXPECT_EQ(loaded.Kostums, player.Kostums);
    EXPECT_EQ(loaded.Cur, 2);
    EXPECT_EQ(loaded.HintsShown, player.HintsShown);

    // A name the file does not hold only rewrites it.
    TPlayer stranger;
    stranger.Name = "Stranger";
    // A save for a name the file lacks reports NoProfile and adds no profile under that name.
    EXPECT_EQ(file.SavePlayerState(stranger, TSaveMode::Full), TProfileResult::NoProfile);
    EXPECT_EQ(PlainText().find("Stranger"), std::string::npos);
}

// A file edited by hand may hold one name twice: a save goes to the profile that was loaded.
TEST_F(PlayersFileTest, SaveWritesTheProfileThatWasLoaded)
{
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"1\">\r\n"
                             "<Player Name=\"Twin\"><CurrentState><CurrentScore>1</CurrentScore></CurrentState></Player>\r\n"
                             "<Player Name=\"Twin\"><CurrentState><CurrentScore>2</CurrentScore></CurrentState>"
                             "<CurrentState><CurrentScore>3</CurrentScore></CurrentState></Player>\r\n"
                             "</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    // CurrentPlayer 1 picks the second Twin, and its first CurrentState gives the score 2.
    EXPECT_EQ(player.CurrentScore, 2);
    player.CurrentScore = 40;
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    TPlayer loaded;
    ASSERT_EQ(file.LoadPlayer(loaded), TLoadResult::Loaded);
    // The save went to the profile at the loaded index, so the second Twin now reads 40 while the
    // first keeps its 1.
    EXPECT_EQ(loaded.CurrentScore, 40);
    EXPECT_NE(PlainText().find("<CurrentScore>1</CurrentScore>"), std::string::npos);
}

// Junk that the reader turned into element names ("junk/") would read back as something
// else (a self-closing tag) and move the saved values out of the profile.
TEST_F(PlayersFileTest, JunkElementsOfADamagedFileAreNotWrittenBack)
{
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"A\"><junk/ ><CurrentState>"
                             "<CurrentScore>5</CurrentScore></CurrentState></junk/>\r\n</Player>\r\n"
                             "</PlayersListXML>\r\n");
    // Junk tags count as damage only for the save: the load returns Loaded and moves nothing
    // aside.
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    player.CurrentScore = 9;
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    // The full save drops the junk elements, so CurrentState sits directly in the profile and
    // reads back as 9.
    EXPECT_EQ(PlainText().find("junk"), std::string::npos);
    TPlayer loaded;
    ASSERT_EQ(file.LoadPlayer(loaded), TLoadResult::Loaded);
    EXPECT_EQ(loaded.CurrentScore, 9);
}

// A control character in a hand-edited file would make the debug mode's plain file read
// back as scrambled, and lose it.
TEST_F(PlayersFileTest, ControlCharactersNeverReachAPlainFile)
{
    file.WritePlain = true;
    player.Name = "Seed";
    ASSERT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Done);
    TQelParser document;
    ASSERT_TRUE(LoadDataXml(PlayersPath(), kDataKey, document));
    // The first child of the list is Anna's Player element, which gets a control byte in its Name
    // attribute and in a new Note element.
    TQelXMLTag* profile = document.GetChild(0)->GetChild(0);
    profile->GetAttributeByName("Name")->SetValue("A\x01" "B");
    profile->AddChild("Note", "x\x02y");
    // The scrambled form carries any byte, so the control bytes reach the file untouched.
    ASSERT_TRUE(SaveDataXml(document, PlayersPath(), kDataKey, false));  // scrambled: any byte goes

    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "A\x01" "B");
    // WritePlain is still set; the file the save writes must pass IsPlainText, and the name must
    // still read back with its control byte.
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    TMemoryStream written(ReadText(PlayersPath()));
    EXPECT_TRUE(IsPlainText(written));
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, "A\x01" "B");
    EXPECT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
}

TEST_F(PlayersFileTest, NewProfileFileNeverReplacesExistingProfiles)
{
    CreateTwo();
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    TPlayer newcomer;
    newcomer.Name = "Carla";
    // With a file already present, MakeNewPlayersFile adds Carla and makes her current rather than
    // starting a new file.
    ASSERT_EQ(file.MakeNewPlayersFile(newcomer), TProfileResult::Done);
    TPlayersGrid grid = file.FillPlayersGrid();
    ASSERT_EQ(grid.Rows.size(), 3u);
    EXPECT_EQ(grid.Selected, 2);
    newcomer.Name = "Anna";
    // A name already in the file is selected, not added again: still three rows, with Anna at 0
    // current.
    ASSERT_EQ(file.MakeNewPlayersFile(newcomer), TProfileResult::Done);
    EXPECT_EQ(file.FillPlayersGrid().Rows.size(), 3u);
    EXPECT_EQ(file.FillPlayersGrid().Selected, 0);
}

TEST_F(PlayersFileTest, OneFileWhateverLetterCaseItWasWrittenIn)
{
    // A profile file copied from a system that wrote "Players.dat".
    player.Name = "Anna";
    ASSERT_EQ(file.MakeNewPlayersFile(player), TProfileResult::Done);
    fs::rename(PlayersPath(), folder.Path / "Players.dat");
    // The file is found whatever its letter case, and the add writes back to "Players.dat" instead
    // of creating a second file.
    ASSERT_EQ(file.AddNewPlayer("Boris"), TProfileResult::Done);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"Players.dat"});
    EXPECT_EQ(file.FillPlayersGrid().Rows.size(), 2u);
}

TEST_F(PlayersFileTest, GridRowsAndTheirLabels)
{
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"1\">\r\n"
                             "<Player Name=\"A\"><CurrentState><CurrentLevel>2</CurrentLevel>"
                             "<CurrentEpisod>4</CurrentEpisod><CurrentScore>310</CurrentScore></CurrentState></Player>\r\n"
                             "<Player Name=\"B\" />\r\n"
                             "<Player Name=\"C\"><CurrentState><CurrentLevel>5</CurrentLevel></CurrentState></Player>\r\n"
                             "<Player Name=\"D\"><CurrentState><CurrentLevel>1</CurrentLevel>"
                             "<CurrentEpisod>0</CurrentEpisod></CurrentState></Player>\r\n"
                             "</PlayersListXML>\r\n");
    TPlayersGrid grid = file.FillPlayersGrid();
    ASSERT_EQ(grid.Rows.size(), 4u);
    EXPECT_EQ(grid.Selected, 1);
    // A's CurrentLevel 2 gives the long caption for index 2, and CurrentEpisod 4 gives "Shop "
    // followed by 4 + 1.
    EXPECT_EQ(grid.Rows[0].DayCaption, "Wednesday");
    EXPECT_EQ(grid.Rows[0].ShopName, "Shop 5");
    // The grid's score has no currency caption; ShowPlayerRow adds it.
    EXPECT_EQ(grid.Rows[0].Score, "310");
    // B has no stored state, so it gets the day caption for level 0 and the LShopName1 caption.
    EXPECT_EQ(grid.Rows[1].DayCaption, "Day 1");
    EXPECT_EQ(grid.Rows[1].ShopName, "The first shop");
    EXPECT_EQ(grid.Rows[1].Score, "0");
    EXPECT_EQ(grid.Rows[2].ShopName, "The first shop");  // without its episode
    // A shop with a name of its own is named, not numbered.
    EXPECT_EQ(grid.Rows[3].ShopName, "The first shop");

    file.ShowPlayerRow(grid.Rows[0]);
    EXPECT_EQ(widgets.Last("WChangePlayer_LLevelCount", "Caption"), "Wednesday");
    EXPECT_EQ(widgets.Last("WChangePlayer_LShopName", "Caption"), "Shop 5");
    EXPECT_EQ(widgets.Last("WChangePlayer_LScoreCount", "Caption"), "$310");
}

// Progress read from the file picks episodes and levels; once the episodes are known it
// is kept inside them.
TEST_F(PlayersFileTest, ProgressIndicesAreKeptInsideTheEpisodes)
{
    TListedGameTables tables;
    // Two episodes of two and one levels; debug mode keeps them unpadded, so the last episode
    // index is 1.
    ASSERT_TRUE(episods.LoadEpisodsText("<Episods><E><Levels><L Name=\"a.xml\" /><L Name=\"b.xml\" /></Levels></E>"
                                        "<E><Levels><L Name=\"c.xml\" /></Levels></E></Episods>",
                                        tables, shop, true, logs.game));
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"A\"><CurrentState>"
                             "<MaxEpisod>99</MaxEpisod><CurrentEpisod>-4</CurrentEpisod><CurrentLevel>7</CurrentLevel>"
                             "</CurrentState></Player>\r\n</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    // MaxEpisod 99 is held to the last episode, CurrentEpisod -4 to 0, and CurrentLevel 7 to 1,
    // the last level of episode 0.
    EXPECT_EQ(player.MaxEpisod, 1);
    EXPECT_EQ(player.CurrentEpisod, 0);
    EXPECT_EQ(player.CurrentLevel, 1);
}

// A hand-edited or damaged profile with values at the ends of a 32-bit integer: held to
// their ranges when it loads, so play cannot overflow them and a save writes them held.
TEST_F(PlayersFileTest, ValuesAtTheLimitsAreHeldAndSavedBackHeld)
{
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"A\"><CurrentState>"
                             "<CurrentScore>2147483647</CurrentScore><TotalScore>-2147483648</TotalScore>"
                             "<PrevScore>99999999999</PrevScore>"
                             "<EpisodeScore>2147483647 -2147483648 350 </EpisodeScore>"
                             "<BagsCount>2147483647</BagsCount><GreatCount>-5</GreatCount>"
                             "<ExelentCount>1000001</ExelentCount><FantasticCount>12</FantasticCount>"
                             "<ExtraExpertGoal>2147483647</ExtraExpertGoal><NoBy>-2147483648</NoBy>"
                             "<ChooseInterior>2147483647</ChooseInterior><CurrentLevel>2147483647</CurrentLevel>"
                             "<Kostums Cur=\"2147483647\">2147483647 -1 3</Kostums>"
                             "</CurrentState></Player>\r\n</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    struct TRow {
        const char* Value;
        int32_t Loaded, Held;
    };
    // Money values are held within plus or minus kMaxMoney. The counters, CurrentLevel, Kostums
    // and Cur are held between 0 and kMaxCounter, while NoBy is held at -1 from below.
    const TRow rows[] = {
        {"CurrentScore", player.CurrentScore, kMaxMoney},
        {"TotalScore", player.TotalScore, -kMaxMoney},
        {"PrevScore", player.PrevScore, kMaxMoney},
        {"EpisodeScore 1", player.EpisodeScore[0], kMaxMoney},
        {"EpisodeScore 2", player.EpisodeScore[1], -kMaxMoney},
        {"EpisodeScore 3", player.EpisodeScore[2], 350},
        {"BagsCount", player.BagsCount, kMaxCounter},
        {"GreatCount", player.GreatCount, 0},
        {"ExelentCount", player.ExelentCount, kMaxCounter},
        {"FantasticCount", player.FantasticCount, 12},
        {"ExtraExpertGoal", player.ExtraExpertGoal, kMaxCounter},
        {"NoBy", player.NoBy, -1},
        {"ChooseInterior", player.ChooseInterior, kMaxCounter},
        {"CurrentLevel", player.CurrentLevel, kMaxCounter},
        {"Kostums 1", player.Kostums[0], kMaxCounter},
        {"Kostums 2", player.Kostums[1], 0},
        {"Kostums 3", player.Kostums[2], 3},
        {"Cur", player.Cur, kMaxCounter},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(row.Loaded, row.Held) << row.Value;

    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    const std::string plain = PlainText();
    // Held values are what gets written: kMaxMoney appears as 99999999, and the EpisodeScore slots
    // missing from the file are written as 0.
    EXPECT_NE(plain.find("<CurrentScore>99999999</CurrentScore>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<EpisodeScore>99999999 -99999999 350 0 0 0 0 0 </EpisodeScore>"), std::string::npos);
    // No digit run from the 32-bit extremes survives the save.
    EXPECT_EQ(plain.find("2147483"), std::string::npos) << plain;
}

// A name of megabytes (a damaged or hostile file) is cut to what the name edit takes, and
// the file is written back with the cut name, the other profiles unchanged.
TEST_F(PlayersFileTest, NamesLongerThanTheEditTakesAreCutAndSavedBackCut)
{
    // 10 MiB of one character as a name; the load cuts it to kMaxPlayerNameLength.
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string cut(kMaxPlayerNameLength, 'x');
    WriteText(PlayersPath(), "<PlayersListXML CurrentPlayer=\"1\">\r\n<Player Name=\"Boris\" />\r\n"
                             "<Player Name=\"" + huge + "\"><CurrentState><CurrentScore>7</CurrentScore>"
                             "</CurrentState></Player>\r\n</PlayersListXML>\r\n");
    ASSERT_EQ(file.LoadPlayer(player), TLoadResult::Loaded);
    EXPECT_EQ(player.Name, cut);
    EXPECT_EQ(widgets.Last("WTitle_LWelcome", "Caption"), "Welcome, " + cut);
    player.CurrentScore = 9;
    ASSERT_EQ(file.SavePlayerState(player, TSaveMode::Full), TProfileResult::Done);
    // The file written back stays under 4096 bytes, so the huge name is gone from it and not just
    // from memory.
    EXPECT_LT(std::filesystem::file_size(PlayersPath()), 4096u);
    const std::string plain = PlainText();
    EXPECT_NE(plain.find("<Player Name=\"" + cut + "\">"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<Player Name=\"Boris\" />"), std::string::npos);
    TPlayer again;
    ASSERT_EQ(file.LoadPlayer(again), TLoadResult::Loaded);
    EXPECT_EQ(again.Name, cut);
    EXPECT_EQ(again.CurrentScore, 9);

    // Typed names are cut the same way, so a long one finds its cut profile.
    EXPECT_EQ(file.AddNewPlayer(cut + "yyy"), TProfileResult::NameTaken);
    // SelectPlayer cuts the name it is given before looking it up, so the huge name finds the cut
    // profile.
    ASSERT_EQ(file.SelectPlayer(again, huge), TProfileResult::Done);
    EXPECT_EQ(again.Name, cut);
    const std::string renamed = std::string(kMaxPlayerNameLength, 'r');
    // A rename is cut the same way, four characters too long giving the 20 r's.
    ASSERT_EQ(file.RenamePlayer(again, renamed + "rrrr"), TProfileResult::Done);
    EXPECT_EQ(again.Name, renamed);
    EXPECT_EQ(file.FillPlayersGrid().Rows[1].Name, renamed);
}

TEST(PlayerRanges, NamesAreCutByCharactersNeverInsideOne)
{
    const std::string e = "\xC3\xA9";                 // two bytes, one character
    const std::string euro = "\xE2\x82\xAC";         // three bytes
    auto times = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Cutting counts characters, not bytes: 25 two-byte characters keep 20 (40 bytes), and 19 a's
    // plus one three-byte character already reach 20, so the b is dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"Anna", "Anna"},
        {"", ""},
        {times("a", 20), times("a", 20)},
        {times("a", 21), times("a", 20)},
        {times(e, 25), times(e, 20)},
        {times("a", 19) + euro + "b", times("a", 19) + euro},
        {times("a", 19) + "\x82\x82" + "bc", times("a", 19) + "\x82\x82" + "b"},  // stray continuation bytes ride along
    };
    for (const auto& [name, cut] : cases)
        EXPECT_EQ(CutPlayerName(name), cut) << name.size() << " bytes";
}

TEST(PlayerRanges, MoneyAddsWithoutOverflow)
{
    struct TCase {
        int32_t Money;
        int64_t Amount;
        int32_t Sum;
    };
    // AddMoney computes the sum without overflow and holds it within plus or minus kMaxMoney, even
    // for the 32- and 64-bit extremes. Sums below zero are allowed, so 0 + -25 gives -25 and
    // kMaxMoney - 3 + 10 gives kMaxMoney.
    const TCase cases[] = {
        {5, 10, 15},
        {0, -25, -25},
        {kMaxMoney - 3, 10, kMaxMoney},
        {INT32_MAX, INT32_MAX, kMaxMoney},
        {INT32_MIN, INT32_MIN, -kMaxMoney},
        {100, INT64_MAX, kMaxMoney},
        {100, INT64_MIN, -kMaxMoney},
        {-kMaxMoney, kMaxMoney, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AddMoney(c.Money, c.Amount), c.Sum) << c.Money << " + " << c.Amount;
}

}  // namespace
