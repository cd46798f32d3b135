// The player's files against a kill -9: a child process saves a profile among three, the
// options, the language setting and the high scores round after round, through the
// game's own savers, and is killed with SIGKILL at a random moment. Every file must then read whole,
// hold the values of the last round finished or of the one under way (never older, never
// a mix), and the temporary files a kill leaves behind are cleared by the next start.
#include "app/GameOptions.h"
#include "foundation/Files.h"
#include "metagame/Episods.h"
#include "metagame/HighScores.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/Shop.h"
#include "platform/IniFile.h"
#include "screens/LanguageWindow.h"
#include "tests/metagame/MetagameTestKit.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Software\\Orvanta\\Glimmora";
constexpr const char* kLanguageKey = "LangStr";
constexpr std::array<const char*, 3> kLanguages = {"enu", "deu", "rus"};
constexpr std::array<const char*, 3> kProfiles = {"Anna", "Boris", "Clara"};
// One round's options: a volume that names the round.
constexpr int kVolumes = 101;

// Everything one round of saving needs, as the game holds it.
struct TSavers {
    explicit TSavers(const fs::path& folder) : Folder(folder), Players(folder, logs.game, widgets, episods, shop) {}

    fs::path Folder;
    TCapturedLogs logs;
    TRecordingWidgets widgets;
    TEpisods episods;
    TShop shop;
    TPlayersFile Players;
};

// The three profiles the saves start from, the first one current.
void MakeProfiles(const fs::path& folder)
{
    TSavers savers(folder);
    TPlayer player;
    player.Name = kProfiles[0];
    ResetPlayerState(player, false);
    ASSERT_EQ(savers.Players.MakeNewPlayersFile(player), TProfileResult::Done);
    for (size_t i = 1; i < kProfiles.size(); ++i)
        ASSERT_EQ(savers.Players.AddNewPlayer(kProfiles[i]), TProfileResult::Done);
}

// The child's work: rounds of every save, a byte down the pipe after each round
// finished. It never returns.
[[noreturn]] void SaveForever(const fs::path& folder, int done)
{
    TSavers savers(folder);
    TPlayer player;
    if (savers.Players.LoadPlayer(player) != TLoadResult::Loaded)
        _exit(2);
    THighScoreList scores;
    for (int32_t round = 1;; ++round) {
        TGameOptions options;
        options.SoundVolume = round % kVolumes;
        options.Version = "1.38";
        if (!CleanGameOptions(options, TIniFile::Load(folder / "options.cfg")).Save(folder / "options.cfg"))
            _exit(3);
        if (!WriteSettingValue(folder / "settings.cfg", kSection, kLanguageKey, kLanguages[round % kLanguages.size()]))
            _exit(4);
        player.CurrentScore = round;
        if (savers.Players.SavePlayerState(player, TSaveMode::Full) != TProfileResult::Done)
            _exit(5);
        scores.Entries.resize(std::min<size_t>(scores.Entries.size(), 9));
        scores.AddHighScore("Round", round);
        if (!scores.SaveHighScores(folder / THighScores::kFileName))
            _exit(6);
        const char byte = 1;
        if (write(done, &byte, 1) != 1)
            _exit(7);
    }
}

// Rounds finished before the kill: the bytes the child sent.
int32_t ReadRounds(int pipe)
{
    int32_t rounds = 0;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe, buffer, sizeof buffer)) > 0;)
        rounds += static_cast<int32_t>(n);
    return rounds;
}

int CountTemporaries(const fs::path& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += IsAtomicTemporaryName(entry.path().filename().string()) ? 1 : 0;
    return count;
}

// Whether value is the round's or the next one's, seen through a cycle of period values.
bool FromRound(int64_t value, int32_t rounds, int32_t period)
{
    return value == rounds % period || value == (rounds + 1) % period;
}

}  // namespace

TEST(KilledWhileSaving, EveryFileReadsWholeWithTheLastRoundsValues)
{
    constexpr int kKills = 60;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int killedMidSave = 0;
    int32_t totalRounds = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        TScratchFolder folder;
        MakeProfiles(folder.Path);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe[0]);
            SaveForever(folder.Path, pipe[1]);
        }
        close(pipe[1]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        const int32_t rounds = ReadRounds(pipe[0]);
        close(pipe[0]);
        totalRounds += rounds;

        const int left = CountTemporaries(folder.Path);
        killedMidSave += left > 0 ? 1 : 0;
        // The next start clears what the kill left, and only that.
        EXPECT_EQ(RemoveLeftoverTemporaries(folder.Path), left);
        EXPECT_EQ(CountTemporaries(folder.Path), 0);
        if (fs::exists(folder.Path / "options.cfg") || rounds > 0) {
            const TIniFile ini = TIniFile::Load(folder.Path / "options.cfg");
            EXPECT_FALSE(ini.Damaged());
            EXPECT_TRUE(FromRound(ReadGameOptions(ini).SoundVolume, rounds, kVolumes)) << rounds;
        }
        if (fs::exists(folder.Path / "settings.cfg") || rounds > 0) {
            const std::optional<std::string> language =
                ReadSettingValue(folder.Path / "settings.cfg", kSection, kLanguageKey);
            ASSERT_TRUE(language.has_value());
            const bool fromRound = *language == kLanguages[rounds % kLanguages.size()] ||
                                   *language == kLanguages[(rounds + 1) % kLanguages.size()];
            EXPECT_TRUE(fromRound) << *language << " after " << rounds;
        }
        {
            TSavers reader(folder.Path);
            TPlayer loaded;
            ASSERT_EQ(reader.Players.LoadPlayer(loaded), TLoadResult::Loaded);
            EXPECT_FALSE(reader.Players.TakeDamage().has_value());
            EXPECT_EQ(loaded.Name, kProfiles[0]);
            EXPECT_TRUE(loaded.CurrentScore == rounds || loaded.CurrentScore == rounds + 1 ||
                        (rounds == 0 && loaded.CurrentScore == 0))
                << loaded.CurrentScore << " after " << rounds;
            EXPECT_EQ(reader.Players.FillPlayersGrid().Rows.size(), kProfiles.size());
        }
        if (fs::exists(folder.Path / THighScores::kFileName) || rounds > 0) {
            THighScoreList scores;
            const THighScoresRead read = scores.LoadHighScores(folder.Path / THighScores::kFileName);
            EXPECT_TRUE(read.Read) << read.Error;
            EXPECT_EQ(read.Skipped, 0);
            ASSERT_FALSE(scores.Entries.empty());
            EXPECT_TRUE(scores.Entries.front().Score == rounds || scores.Entries.front().Score == rounds + 1);
        }
    }
    // Figures for the record: how many kills fell inside a save.
    std::printf("%d kills, %d rounds of saves finished, %d kills left a temporary file behind\n", kKills, totalRounds,
                killedMidSave);
    EXPECT_GT(killedMidSave, 0) << "no kill fell inside a save: the delays are too long for the machine";
}
