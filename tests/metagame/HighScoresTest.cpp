// The high-score table: ordering, the rotated file, running money of the profiles, clearing.
#include "MetagameTestKit.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "metagame/Episods.h"
#include "metagame/HighScores.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/Shop.h"

namespace fs = std::filesystem;

namespace {

// Tests THighScoreList by itself (ordering, the file format, range holding) and THighScores bound
// to a TPlayersFile in a scratch folder. The list inserts each score after every entry with a
// higher or equal score. It writes one line per finished game, each line's XML passed through
// ShiftTextUp and followed by CRLF, and leaves out entries flagged as running. Loading rebuilds
// the list in score order from the lines that parse, holding names and scores to their ranges.
// THighScores merges the finished games on disk with the money of profiles shown in the table,
// fills the grid rows and the Clear button, and adds new games to the table on disk.
std::string ReadText(const fs::path& path)
{
    auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(HighScoreList, InsertsAfterEveryHigherOrEqualScore)
{
    THighScoreList list;
    // AddHighScore returns the index it inserted at: 300 at 0, then 500 before it at 0, the second
    // 300 after the first at 2, 100 at the end at 3, and 400 between 500 and 300 at 1.
    EXPECT_EQ(list.AddHighScore("a", 300), 0u);
    EXPECT_EQ(list.AddHighScore("b", 500), 0u);
    EXPECT_EQ(list.AddHighScore("c", 300), 2u);  // equal scores keep their arrival order
    EXPECT_EQ(list.AddHighScore("d", 100), 3u);
    EXPECT_EQ(list.AddHighScore("e", 400), 1u);
    std::vector<std::string> names;
    for (const auto& entry : list.Entries)
        names.push_back(entry.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST(HighScoreList, FileIsOneRotatedLinePerFinishedGame)
{
    TScratchFolder folder;
    const fs::path path = folder.Path / "HighScores.dat";
    THighScoreList list;
    list.AddHighScore("Ann", 1200);
    // The third field marks a running entry, pushed straight into the list; SaveHighScores leaves
    // it out of the file.
    list.Entries.push_back({"Running", 50, true});
    // The quote, ampersand and angle brackets in this name must be written as entities and read
    // back unchanged.
    list.AddHighScore("Zo\xC3\xAB \"Z\" & <co>", 9);
    list.AddHighScore("my score=", 7);  // the score is not read from inside the name
    ASSERT_TRUE(list.SaveHighScores(path));

    const std::string text = ReadText(path);
    // Only finished games appear, in list order; each line is shifted on its own, and the CRLF
    // after it is not shifted.
    EXPECT_EQ(text, ShiftTextUp("<High name=\"Ann\" score=\"1200\" />") + "\r\n" +
                        ShiftTextUp("<High name=\"Zo\xC3\xAB &quot;Z&quot; &amp; &lt;co&gt;\" score=\"9\" />") +
                        "\r\n" + ShiftTextUp("<High name=\"my score=\" score=\"7\" />") + "\r\n");

    THighScoreList loaded;
    loaded.LoadHighScores(path);
    ASSERT_EQ(loaded.Entries.size(), 3u);
    EXPECT_EQ(loaded.Entries[0], (THighScore{"Ann", 1200, false}));
    EXPECT_EQ(loaded.Entries[1], (THighScore{"Zo\xC3\xAB \"Z\" & <co>", 9, false}));
    EXPECT_EQ(loaded.Entries[2], (THighScore{"my score=", 7, false}));

    // An empty table writes an empty file.
    ASSERT_TRUE(THighScoreList{}.SaveHighScores(path));
    EXPECT_EQ(ReadText(path), "");
}

TEST(HighScoreList, LinesThatAreNoEntryAreSkipped)
{
    TScratchFolder folder;
    const fs::path path = folder.Path / "HighScores.dat";
    std::string text;
    // Only A and E make entries. "ten" is not a number, C has no score, the next line has no name,
    // the empty and junk lines are no entries, and 99999999999 does not fit the score; E lacks its
    // closing "/>" and is still read.
    for (const char* line : {"<High name=\"A\" score=\"10\" />", "<High name=\"B\" score=\"ten\" />",
                             "<High name=\"C\" />", "<High score=\"5\" />", "", "junk",
                             "<High name=\"D\" score=\"99999999999\" />", "<High name=\"E\" score=\"20\""})
        text += ShiftTextUp(line) + "\n";
    ASSERT_TRUE(WriteFileAtomic(path, text));
    THighScoreList list;
    // Loading replaces whatever the list held, so "old" does not survive.
    list.Entries.push_back({"old", 1, false});
    list.LoadHighScores(path);
    ASSERT_EQ(list.Entries.size(), 2u);
    EXPECT_EQ(list.Entries[0].Name, "E");  // read in score order
    EXPECT_EQ(list.Entries[1].Name, "A");

    // A missing file leaves the list empty rather than keeping the entries just read.
    list.LoadHighScores(folder.Path / "missing.dat");
    EXPECT_TRUE(list.Entries.empty());
}

// Whatever a caller or a hand-edited file brings, an entry has a name the edits could
// have taken and a score in the money range, so totals never overflow.
TEST(HighScoreList, EntriesAreHeldToTheNameLengthAndTheMoneyRange)
{
    // Names are cut to kMaxPlayerNameLength and scores held between 0 and kMaxMoney, whether they
    // come through AddHighScore or from a file line.
    const std::string twenty(kMaxPlayerNameLength, 'n');
    struct TCase {
        const char* Why;
        std::string Name;
        int64_t Score;
        THighScore Kept;
    } cases[] = {
        {"as given", "Ann", 1200, {"Ann", 1200, false}},
        {"a long name is cut", twenty + "tail", 5, {twenty, 5, false}},
        {"beyond the money range", "Big", int64_t{INT32_MAX} + 10, {"Big", kMaxMoney, false}},
        {"below it", "Debt", INT64_MIN, {"Debt", 0, false}},
        {"below zero: no game ends in debt", "Owed", -50, {"Owed", 0, false}},
    };
    TScratchFolder folder;
    const fs::path path = folder.Path / "HighScores.dat";
    for (const TCase& c : cases) {
        THighScoreList list;
        // The index returned by AddHighScore picks out the entry as it was stored.
        EXPECT_EQ(list.Entries[list.AddHighScore(c.Name, c.Score)], c.Kept) << c.Why;
        // A line written by hand with the same values reads back held the same way.
        if (c.Score >= INT32_MIN && c.Score <= INT32_MAX) {
            ASSERT_TRUE(WriteFileAtomic(
                path, ShiftTextUp("<High name=\"" + c.Name + "\" score=\"" + std::to_string(c.Score) + "\" />")));
            list.LoadHighScores(path);
            ASSERT_EQ(list.Entries.size(), 1u) << c.Why;
            EXPECT_EQ(list.Entries[0], c.Kept) << c.Why;
        }
    }
}

// A file edited by hand, or written by an older table, may hold its lines in any order.
TEST(HighScoreList, FileIsReadInScoreOrder)
{
    TScratchFolder folder;
    const fs::path path = folder.Path / "HighScores.dat";
    std::string text;
    for (const char* line : {"<High name=\"C\" score=\"100\" />", "<High name=\"A\" score=\"300\" />",
                             "<High name=\"D\" score=\"-5\" />", "<High name=\"B1\" score=\"200\" />",
                             "<High name=\"B2\" score=\"200\" />"})
        text += ShiftTextUp(line) + "\r\n";
    ASSERT_TRUE(WriteFileAtomic(path, text));
    THighScoreList list;
    // The read result reports whether the file could be read, and in NoMoney how many scores below
    // zero were held at 0; here only D's -5.
    const THighScoresRead read = list.LoadHighScores(path);
    EXPECT_TRUE(read.Read);
    EXPECT_EQ(read.NoMoney, 1);
    std::vector<THighScore> expected{
        {"A", 300, false}, {"B1", 200, false}, {"B2", 200, false}, {"C", 100, false}, {"D", 0, false}};
    // Sorting keeps equal scores in file order, so B1 stays before B2, and D's -5 becomes 0 at the
    // end.
    EXPECT_EQ(list.Entries, expected);
}

class HighScoresTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so profiles and scores are built only after
    // the folder, logs, widgets, episods and shop they are handed.
    HighScoresTest()
        : profiles(folder.Path, logs.game, widgets, episods, shop), scores(folder.Path, profiles, widgets, logs.game)
    {
        // Money cells are this caption followed by the number, e.g. "$500".
        widgets.Captions["WResource_LCurrency"] = "$";
    }

    // Profiles with money 300 and 0, and a file with one finished game of 500.
    void MakeTwoProfilesAndOneGame()
    {
        TPlayer p;
        p.Name = "Rich";
        // MakeNewPlayersFile creates players.dat holding Rich, and the full save then records
        // Rich's 300.
        ASSERT_EQ(profiles.MakeNewPlayersFile(p), TProfileResult::Done);
        p.CurrentScore = 300;
        ASSERT_EQ(profiles.SavePlayerState(p, TSaveMode::Full), TProfileResult::Done);
        ASSERT_EQ(profiles.AddNewPlayer("Poor"), TProfileResult::Done);
        TPlayer poor;
        poor.Name = "Poor";
        ASSERT_EQ(profiles.SavePlayerState(poor, TSaveMode::Full), TProfileResult::Done);
        // AddFinishedGame writes Champion to disk; emptying the list in memory afterwards means
        // any table shown next has to be read from the file.
        scores.AddFinishedGame("Champion", 500);
        scores.List.Entries.clear();
    }

    TScratchFolder folder;
    TCapturedLogs logs;
    TRecordingWidgets widgets;
    TEpisods episods;
    TShop shop;
    TPlayersFile profiles;
    THighScores scores;
    TPlayer player;
};

TEST_F(HighScoresTest, TableShowsFinishedGamesAndTheMoneyOfPlayingProfiles)
{
    MakeTwoProfilesAndOneGame();
    // The table joins Champion's finished game from disk with Rich's running money, flagged true.
    // Poor, who has no money, does not appear.
    auto rows = scores.FillHighScores(player);
    ASSERT_EQ(scores.List.Entries.size(), 2u);
    EXPECT_EQ(scores.List.Entries[0], (THighScore{"Champion", 500, false}));
    EXPECT_EQ(scores.List.Entries[1], (THighScore{"Rich", 300, true}));
    ASSERT_EQ(rows.size(), 2u);
    // Each row has three Text cells: the rank counted from 1, the name, and the currency caption
    // in front of the score.
    EXPECT_EQ(rows[0].Cells, "Text=\"1\";Text=\"Champion\";Text=\"$500\";");
    EXPECT_EQ(rows[1].Cells, "Text=\"2\";Text=\"Rich\";Text=\"$300\";");
    // The Clear button is enabled while the table has rows.
    EXPECT_EQ(widgets.Last("WHighScores_BClear", "Enabled"), "True");

    // A new finished game in front of a running entry is saved; the running one is not.
    EXPECT_TRUE(scores.AddFinishedGame("Newcomer", 400));
    THighScoreList file;
    file.LoadHighScores(scores.Path());
    ASSERT_EQ(file.Entries.size(), 2u);
    // Newcomer's 400 sorts after Champion's 500, and Rich's running entry is missing from the
    // file, so Newcomer is second of two.
    EXPECT_EQ(file.Entries[1].Name, "Newcomer");
}

// Finishing the game without opening the table first used to write the new entry alone.
TEST_F(HighScoresTest, FinishedGameIsAddedToTheScoresOnDisk)
{
    THighScoreList earlier;
    for (auto [name, score] : {std::pair{"First", 900}, {"Second", 500}, {"Third", 100}})
        earlier.AddHighScore(name, score);
    // The earlier table is written straight to the path THighScores uses, with nothing in its list
    // in memory.
    ASSERT_TRUE(earlier.SaveHighScores(scores.Path()));

    ASSERT_TRUE(scores.List.Entries.empty());
    // With an empty list in memory, AddFinishedGame still reads the file first, so Winner's 600
    // lands between First and Second and nothing earlier is lost.
    EXPECT_TRUE(scores.AddFinishedGame("Winner", 600));
    THighScoreList file;
    file.LoadHighScores(scores.Path());
    std::vector<THighScore> expected{
        {"First", 900, false}, {"Winner", 600, false}, {"Second", 500, false}, {"Third", 100, false}};
    EXPECT_EQ(file.Entries, expected);

    // A table in memory that is older than the file does not stand in for it either.
    scores.List.Entries = {{"Stale", 50, false}};
    EXPECT_TRUE(scores.AddFinishedGame("Late", 50));
    file.LoadHighScores(scores.Path());
    EXPECT_EQ(file.Entries.size(), 5u);
    // The file holds the earlier four plus Late; Stale, which is only in memory, is not written,
    // and Late's 50 goes last among the scores.
    EXPECT_EQ(file.Entries.back(), (THighScore{"Late", 50, false}));
}

TEST_F(HighScoresTest, OddLinesAndNegativeScoresAreLogged)
{
    // One line with a negative score and one junk line: Load still succeeds, keeps Owed at 0 and
    // logs the skipped line count first, then the score below zero.
    ASSERT_TRUE(WriteFileAtomic(scores.Path(), ShiftTextUp("<High name=\"Owed\" score=\"-70\" />") + "\r\njunk\r\n"));
    EXPECT_TRUE(scores.Load());
    EXPECT_EQ(scores.List.Entries, (std::vector<THighScore>{{"Owed", 0, false}}));
    ASSERT_EQ(logs.GameLines.size(), 2u);
    EXPECT_NE(logs.GameLines[0].find("1 line(s)"), std::string::npos) << logs.GameLines[0];
    EXPECT_NE(logs.GameLines[1].find("below zero"), std::string::npos) << logs.GameLines[1];
}

// A table that cannot be read is not replaced by one holding the new score alone.
TEST_F(HighScoresTest, UnreadableTableIsLeftAsItIs)
{
    // A folder in the table's place cannot be read as a file, so the add fails, the folder stays,
    // and both the read error and the game that was not added are logged.
    fs::create_directory(folder.Path / "HighScores.dat");
    EXPECT_FALSE(scores.AddFinishedGame("Winner", 600));
    EXPECT_TRUE(fs::is_directory(folder.Path / "HighScores.dat"));
    ASSERT_FALSE(logs.GameLines.empty());
    EXPECT_NE(logs.GameLines[0].find("Error LoadHighScores: \"HighScores.dat\" cannot be read"), std::string::npos)
        << logs.GameLines[0];
    EXPECT_NE(logs.GameLines.back().find("\"Winner\" (600) is not added"), std::string::npos) << logs.GameLines.back();
}

TEST_F(HighScoresTest, ClearingEmptiesTheFileAndHidesEveryProfile)
{
    MakeTwoProfilesAndOneGame();
    scores.FillHighScores(player);
    // ClearHighScores reports separately whether every profile was hidden from the table and
    // whether the emptied file was saved.
    const THighScores::TCleared cleared = scores.ClearHighScores(player);
    EXPECT_TRUE(cleared.ProfilesHidden);
    EXPECT_TRUE(cleared.Saved);
    EXPECT_TRUE(scores.List.Entries.empty());
    EXPECT_EQ(ReadText(scores.Path()), "");
    EXPECT_EQ(widgets.Last("WHighScores_BClear", "Enabled"), "False");
    // The table stays empty after clearing because every profile was hidden too, not just because
    // the file was emptied.
    EXPECT_TRUE(scores.FillHighScores(player).empty());
    EXPECT_EQ(widgets.Last("WHighScores_BClear", "Enabled"), "False");

    // A profile's next full save lists it again with its own flag.
    TPlayer rich;
    // The profile loads with ShowInHighScores false, as clearing left it; saving it with the flag
    // set brings its money back as the only row.
    ASSERT_EQ(profiles.SelectPlayer(rich, "Rich"), TProfileResult::Done);
    EXPECT_FALSE(rich.ShowInHighScores);
    rich.ShowInHighScores = true;
    ASSERT_EQ(profiles.SavePlayerState(rich, TSaveMode::Full), TProfileResult::Done);
    EXPECT_EQ(scores.FillHighScores(player).size(), 1u);
}

TEST_F(HighScoresTest, WithoutProfilesTheNameIsForgotten)
{
    player.Name = "Ghost";
    // Without a profiles file the player's name and the name edit are both cleared;
    // ClearRunningScores then returns false and clears the name as well.
    scores.FillHighScores(player);
    EXPECT_TRUE(player.Name.empty());
    EXPECT_EQ(widgets.Last("WYourName_EYourName", "Caption"), "");
    player.Name = "Ghost";
    EXPECT_FALSE(scores.ClearRunningScores(player));
    EXPECT_TRUE(player.Name.empty());
}

}  // namespace
