// The high-score file and table.
#include "metagame/HighScores.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "metagame/Player.h"
#include "metagame/PlayerName.h"
#include "metagame/PlayersFile.h"
#include "metagame/WidgetAccess.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The text after the first `key` at or after `from` up to the next double quote, and the
// position of that quote.
std::optional<std::string_view> QuotedAfter(std::string_view line, std::string_view key, size_t from, size_t& end)
{
    // Searching from `from` lets a caller skip text it has already used. On a miss nothing is
    // returned; `end` is left as it was when the key is missing, and set to npos when the closing
    // quote is missing.
    size_t start = line.find(key, from);
    if (start == std::string_view::npos)
        return std::nullopt;
    start += key.size();
    end = line.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return line.substr(start, end - start);
}

// No game ends in debt; a score below zero (a damaged or hand-edited file) counts as none.
int32_t HeldScore(int64_t score)
{
    // HoldMoney brings the value within plus or minus kMaxMoney, and the max lifts anything
    // negative to zero. For example, -5 gives 0 and 150,000,000 gives 99,999,999.
    return std::max(HoldMoney(score), 0);
}

}  // namespace

std::string HighScoreLine(const THighScore& entry)
{
    // The name is written through EncodeNameValue and read back through DecodeNameValue in
    // ParseHighScoreLine. The score written is the held one, so it is never negative.
    return "<High name=\"" + EncodeNameValue(entry.Name) + "\" score=\"" + IntToStr(entry.Score) + "\" />";
}

bool ParseHighScoreLine(std::string_view line, THighScore& entry, int64_t* written)
{
    // The score is looked for after the name, so a name that reads "... score=" cannot
    // stand in for it.
    size_t nameEnd = 0, scoreEnd = 0;
    auto name = QuotedAfter(line, "name=\"", 0, nameEnd);
    if (!name)
        return false;
    auto score = QuotedAfter(line, "score=\"", nameEnd + 1, scoreEnd);
    if (!score)
        return false;
    auto value = StrictInt(*score);
    // A number outside 32 bits makes the whole line unreadable, so the line is skipped. A number
    // inside 32 bits but beyond kMaxMoney is kept and held.
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return false;
    entry.Name = CutPlayerName(DecodeNameValue(*name));
    entry.Score = HeldScore(*value);
    entry.Running = false;
    // The unheld value is handed back so the loader can count scores that were written below zero.
    if (written)
        *written = *value;
    return true;
}

THighScoresRead THighScoreList::LoadHighScores(const fs::path& path)
{
    THighScoresRead read;
    // The table is emptied before anything else, so a missing or unreadable file leaves it empty.
    Entries.clear();
    std::error_code ec;
    // A missing file, or one whose status cannot be taken, returns with Read still true: an empty
    // table, not an error.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return read;
    auto bytes = ReadFileBytes(path, &read.Error);
    if (!bytes) {
        read.Read = false;
        return read;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos)
            end = text.size();
        THighScore entry;
        int64_t written = 0;
        // Lines are split at either CR or LF, so a CRLF pair yields an empty piece between them.
        // That piece is passed over and not counted as skipped.
        if (end > i) {
            // Each line is turned back with ShiftTextDown before parsing, the reverse of the
            // ShiftTextUp that saving applies.
            if (ParseHighScoreLine(ShiftTextDown(text.substr(i, end - i)), entry, &written)) {
                read.NoMoney += written < 0 ? 1 : 0;
                Entries.push_back(std::move(entry));
            } else {
                ++read.Skipped;
            }
        }
        i = end + 1;
    }
    // The sort is stable, so entries with equal scores keep the order they had in the file.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const THighScore& a, const THighScore& b) { return a.Score > b.Score; });
    return read;
}

bool THighScoreList::SaveHighScores(const fs::path& path, std::string* error) const
{
    std::string text;
    for (const THighScore& entry : Entries)
        if (!entry.Running) {
            text += ShiftTextUp(HighScoreLine(entry));
            text += "\r\n";
        }
    return WriteFileAtomic(path, text, error);
}

size_t THighScoreList::AddHighScore(const std::string& name, int64_t added)
{
    const int32_t score = HeldScore(added);
    size_t index = 0;
    // The scan stops at the first lower score, which puts the new entry after its equals. With
    // 500, 300, 300, 100, adding 300 gives index 3.
    while (index < Entries.size() && Entries[index].Score >= score)
        ++index;
    Entries.insert(Entries.begin() + static_cast<std::ptrdiff_t>(index), THighScore{CutPlayerName(name), score, false});
    return index;
}

THighScores::THighScores(fs::path userFolder, TPlayersFile& players, IWidgetAccess& widgets, TGameLog& log)
    : folder_(std::move(userFolder)), players_(players), widgets_(widgets), log_(log)
{
}

fs::path THighScores::Path() const
{
    // An existing file found by ResolveFileNoCase is used under the name it has on disk. Otherwise
    // the plain name in the user folder is used, which is where a first save puts it.
    if (auto existing = ResolveFileNoCase(folder_, kFileName))
        return *existing;
    return folder_ / std::string(kFileName);
}

bool THighScores::Load()
{
    const THighScoresRead read = List.LoadHighScores(Path());
    const std::string file = "\"" + std::string(kFileName) + "\"";
    if (!read.Read) {
        log_.WriteLog("Error LoadHighScores: " + file + " cannot be read: " + read.Error);
        return false;
    }
    if (read.Skipped > 0)
        log_.WriteLog("Error LoadHighScores: " + IntToStr(read.Skipped) + " line(s) of " + file +
                      " are no score and were skipped");
    if (read.NoMoney > 0)
        log_.WriteLog("Error LoadHighScores: " + IntToStr(read.NoMoney) + " score(s) of " + file +
                      " below zero, shown as 0");
    return true;
}

bool THighScores::Save()
{
    std::string error;
    if (List.SaveHighScores(Path(), &error))
        return true;
    log_.WriteLog("Error SaveHighScores: " + error);
    return false;
}

bool THighScores::MakeHighScores(TPlayer& player)
{
    // Reloading drops running entries added by an earlier call, so they are not listed twice. The
    // result is ignored: if the file cannot be read, the table holds no file entries.
    Load();
    auto running = players_.RunningScores();
    if (!running) {
        player.Name.clear();
        SetCaption(widgets_, "WYourName_EYourName", "");
        return false;
    }
    for (const TRunningScore& profile : *running) {
        size_t index = List.AddHighScore(profile.Name, profile.Score);
        // Marked as running so that Save leaves them out of the file.
        List.Entries[index].Running = true;
    }
    return true;
}

std::vector<THighScoreRow> THighScores::FillHighScores(TPlayer& player)
{
    MakeHighScores(player);
    const std::string currency = GetCaption(widgets_, "WResource_LCurrency");
    std::vector<THighScoreRow> rows;
    for (size_t i = 0; i < List.Entries.size(); ++i) {
        const THighScore& entry = List.Entries[i];
        // Ranks count from 1. The name cell comes from NameCellText, and the money cell puts the
        // currency caption before the score.
        rows.push_back({"Text=\"" + IntToStr(static_cast<int64_t>(i) + 1) + "\";" + NameCellText(entry.Name) +
                        "Text=\"" + currency + IntToStr(entry.Score) + "\";"});
    }
    SetEnabled(widgets_, "WHighScores_BClear", !rows.empty());
    return rows;
}

bool THighScores::ClearRunningScores(TPlayer& player)
{
    // Reloading clears running entries from the table in memory before every profile is hidden.
    Load();
    TProfileResult result = players_.HideFromHighScores();
    if (result == TProfileResult::NoFile) {
        player.Name.clear();
        SetCaption(widgets_, "WYourName_EYourName", "");
    }
    return result == TProfileResult::Done;
}

THighScores::TCleared THighScores::ClearHighScores(TPlayer& player)
{
    TCleared cleared;
    cleared.ProfilesHidden = ClearRunningScores(player);
    List.Entries.clear();
    // Saving the emptied table writes an empty file in place of the old one.
    cleared.Saved = Save();
    SetEnabled(widgets_, "WHighScores_BClear", false);
    return cleared;
}

bool THighScores::AddFinishedGame(const std::string& name, int64_t totalScore)
{
    // Without a successful read, the table in memory holds none of the file's entries, and saving
    // it would overwrite them. So the score is only logged.
    if (!Load()) {
        log_.WriteLog("Error SaveHighScores: the score of \"" + CutPlayerName(name) + "\" (" + IntToStr(totalScore) +
                      ") is not added, so the unreadable table is not replaced");
        return false;
    }
    List.AddHighScore(name, totalScore);
    return Save();
}
