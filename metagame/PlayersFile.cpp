// The profile operations on "players.dat".
#include "metagame/PlayersFile.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayerName.h"
#include "metagame/PlayerState.h"
#include "metagame/ProfileDocument.h"
#include "metagame/WidgetAccess.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// The text Open throws when the file parses to no tags at all.
constexpr std::string_view kNoTags = " XML file does not has tags!";

// Runs an operation; whatever goes wrong inside is logged as the game's exception chain
// ("Exception error in TQelGameEngine.<operation>!") and gives the failure value.
template <class R, class F>
R Guarded(std::string_view operation, R failed, F&& body)
{
    return QelGuardOr("Exception error in TQelGameEngine." + std::string(operation) + "!", std::move(failed),
                      std::forward<F>(body));
}

// A name longer than the edit takes (a damaged or hand-edited file) is written back cut,
// so the file holds what the game shows and compares.
void CutStoredNames(TQelXMLTag& list)
{
    for (TQelXMLTag* profile : Profiles(list)) {
        const std::string stored = profile->AttributeValue("Name");
        const std::string name = NameOf(*profile);
        // NameOf gives the name as the game shows it. When the decoded stored attribute differs,
        // the attribute is re-encoded from it, so afterwards both agree on every profile.
        if (DecodeNameValue(stored) != name)
            profile->GetAttributeByName("Name")->SetValue(EncodeNameValue(name));
    }
}

// Linear search for the first profile whose NameOf equals the name exactly; callers pass a
// CutPlayerName result. The index written is the position among Profiles, which is what
// CurrentPlayer holds.
TQelXMLTag* FindProfile(const TQelXMLTag& list, std::string_view name, int32_t* index = nullptr)
{
    auto profiles = Profiles(list);
    for (size_t i = 0; i < profiles.size(); ++i)
        if (NameOf(*profiles[i]) == name) {
            if (index)
                *index = static_cast<int32_t>(i);
            return profiles[i];
        }
    return nullptr;
}

// A missing attribute reads as -1, the value that means no profile is current.
int32_t CurrentIndex(const TQelXMLTag& list)
{
    const auto* attribute = list.GetAttributeByName("CurrentPlayer");
    return attribute ? LeadingInt(attribute->Value) : -1;
}

// The profile a load reads: the current one, the first when the index lies outside the
// list; none when no profile is current.
TQelXMLTag* CurrentProfile(const TQelXMLTag& list)
{
    auto profiles = Profiles(list);
    int32_t index = CurrentIndex(list);
    if (index == -1 || profiles.empty())
        return nullptr;
    // Only -1 means none. Any other value outside the list falls back to the first profile, e.g. 7
    // or -5 with three profiles both give profile 0.
    if (index < 0 || index >= static_cast<int32_t>(profiles.size()))
        index = 0;
    return profiles[static_cast<size_t>(index)];
}

// The profile a save writes: the one that was loaded when it has that name (a file edited
// by hand may hold a name twice), else the first of that name.
TQelXMLTag* ProfileToSave(const TQelXMLTag& list, std::string_view name)
{
    TQelXMLTag* current = CurrentProfile(list);
    if (current && NameOf(*current) == name)
        return current;
    return FindProfile(list, name);
}

// Every child of that name, so that the one appended next is the one read back.
void DeleteChildren(TQelXMLTag& tag, std::string_view name)
{
    // Matching children are erased from Children, so a pointer taken to one of them beforehand is
    // not used afterwards.
    std::erase_if(tag.Children, [name](const auto& child) { return child->Name == name; });
}

void SetCurrentIndex(TQelXMLTag& list, int32_t index)
{
    if (auto* attribute = list.GetAttributeByName("CurrentPlayer"))
        attribute->SetValue(IntToStr(index));
    else
        list.AddAttribute("CurrentPlayer", IntToStr(index));
}

// The new profile goes at the end and has no CurrentState. MakeNewPlayersFile adds one, while a
// load of a profile without it reads every default.
TQelXMLTag* AppendProfile(TQelXMLTag& list, const std::string& name)
{
    TQelXMLTag* profile = list.AddChild("Player");
    profile->AddAttribute("Name", EncodeNameValue(name));
    return profile;
}

// Money is never below zero and shops and days count from zero; a file that says
// otherwise was damaged or edited. (Scores are no money: a game's total may be below
// zero.) The values held, as "name value" for the log.
std::vector<std::string> HoldNegativeValues(const TQelXMLTag& state, TPlayer& player)
{
    std::vector<std::string> held;
    auto check = [&](const char* name, int32_t& value) {
        const TQelXMLTag* tag = state.GetChildByName(name);
        // Checks the file's own text, not the field ReadPlayerState set, so the log shows what was
        // stored. For example, CurrentScore "-40" logs "CurrentScore -40" and sets the field to 0.
        if (tag && LeadingInt(tag->Text) < 0) {
            held.push_back(std::string(name) + " " + Trim(tag->Text));
            value = 0;
        }
    };
    check("CurrentScore", player.CurrentScore);
    check("PrevScore", player.PrevScore);
    check("CurrentEpisod", player.CurrentEpisod);
    check("MaxEpisod", player.MaxEpisod);
    check("CurrentLevel", player.CurrentLevel);
    return held;
}

}  // namespace

// No document is kept between calls: every operation below rereads and reparses players.dat from
// folder_, changes it and writes it whole.
TPlayersFile::TPlayersFile(fs::path userFolder, TGameLog& log, IWidgetAccess& widgets, const TEpisods& episods,
                           const TShop& shop)
    : folder_(std::move(userFolder)), log_(log), widgets_(widgets), episods_(episods), shop_(shop)
{
}

fs::path TPlayersFile::Path() const
{
    // Uses an existing file found by ResolveFileNoCase, whatever the case of its name, so a write
    // replaces the file a load read. Otherwise it uses the plain name, for a first write.
    if (auto existing = ResolveFileNoCase(folder_, kFileName))
        return *existing;
    return folder_ / std::string(kFileName);
}

bool TPlayersFile::Exists() const
{
    return ResolveFileNoCase(folder_, kFileName).has_value();
}

// This is the shared first step of every edit. Missing is returned without throwing, while a read
// error, an empty document or a damaged file throws, and Guarded turns that into the operation's
// failure value.
TPlayersFile::TOpen TPlayersFile::Open(TQelParser& document, TQelXMLTag*& list) const
{
    auto path = ResolveFileNoCase(folder_, kFileName);
    if (!path)
        return TOpen::Missing;
    std::string error;
    if (!LoadDataXml(*path, kDataKey, document, &error)) {
        log_.WriteLog("Error players: " + error);
        throw TQelException(error);
    }
    if (document.ChildCount() == 0)
        throw TQelException(std::string(kNoTags));
    // A damaged file is mended by the next load; written back before, it would lose what
    // the damage hides.
    if (const std::string damage = DamageOf(document); !damage.empty()) {
        log_.WriteLog("Error players: \"" + path->filename().string() + "\" " + damage + "; left unchanged");
        throw TQelException("\"" + path->filename().string() + "\" " + damage);
    }
    list = document.GetChild(0);
    // Names are cut and made unique as a load does, so FindProfile compares against the names the
    // game shows. list points into document and is valid only while document lives.
    CutStoredNames(*list);
    MakeNamesUnique(*list);
    return TOpen::Ready;
}

void TPlayersFile::Write(TQelParser& document) const
{
    DropUnwritable(document);
    std::string error;
    if (!SaveDataXml(document, Path(), kDataKey, WritePlain, &error)) {
        // The game goes on with the record in memory; the log says it was not kept.
        log_.WriteLog("Error players: the profiles are not saved: " + error);
        throw TQelException(error);
    }
}

std::optional<fs::path> TPlayersFile::SetAside(const fs::path& path, const std::string& why, bool keepInPlace)
{
    // The copy is named after the file plus ".bad-N", with N the first number not yet taken.
    // symlink_status makes even a dangling link count as taken, so with .bad-1 and .bad-2 present
    // the target is .bad-3.
    const std::string base = path.filename().string() + ".bad-";
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = folder_ / (base + IntToStr(n));
        if (!fs::exists(fs::symlink_status(target, ec)))
            break;
    }
    std::string error;
    if (keepInPlace) {
        // Copied whole to disk before the mended file replaces it, so at no moment is
        // there neither.
        auto bytes = ReadFileBytes(path, &error);
        if (bytes && WriteFileAtomic(target, *bytes, &error))
            return target;
    } else {
        // Without keepInPlace the file is renamed away, leaving nothing at the old name.
        fs::rename(path, target, ec);
        if (!ec)
            return target;
        error = ec.message();
    }
    // Either failure ends here: the file stays untouched, and nullopt tells Mend to give up.
    log_.WriteLog("Error LoadPlayer: \"" + path.filename().string() + "\" " + why + " and could not be kept aside (" +
                  error + "); it is left as it is");
    return std::nullopt;
}

bool TPlayersFile::Mend(const fs::path& path, std::string_view text, const std::string& why, TQelParser& document)
{
    // Salvage comes before setting aside. When some profile reads whole, the damaged file is
    // copied, since a new file will replace it; otherwise it is moved away.
    TSalvage salvage = SalvageProfiles(text);
    auto movedTo = SetAside(path, why, !salvage.Profiles.empty());
    // With no copy kept aside, nothing is overwritten: the throw reaches Guarded and the load
    // fails.
    if (!movedTo)
        throw TQelException("\"" + path.filename().string() + "\" " + why);
    const int kept = static_cast<int>(salvage.Profiles.size());
    // damage_ records the reason, where the copy went, and how many profiles were found and kept.
    damage_ = TProfilesDamage{why, *movedTo, salvage.Found, kept};
    const std::string name = "\"" + path.filename().string() + "\"";
    const std::string line =
        "Error LoadPlayer: " + name + " " + why + "; moved aside as \"" + movedTo->filename().string() + "\"";
    // Nothing kept: the damaged file has been moved, and the caller goes on as if there were no
    // players file.
    if (kept == 0) {
        log_.WriteLog(line + ", no profile in it read whole");
        return false;
    }
    // The document is rebuilt from scratch as one list tag holding only the salvaged profiles.
    document.ClearChildren();
    document.ClearAttributes();
    TQelXMLTag* list = document.AddChild(std::string(kListName));
    // The current profile stays current when it was kept; else the first kept one is.
    int32_t current = salvage.Current == -1 ? -1 : 0;
    for (int i = 0; i < kept; ++i) {
        if (salvage.Kept[static_cast<size_t>(i)] == salvage.Current)
            current = i;
        // Each salvaged profile is re-parented to the new list before it is moved in.
        salvage.Profiles[static_cast<size_t>(i)]->Parent = list;
        list->Children.push_back(std::move(salvage.Profiles[static_cast<size_t>(i)]));
    }
    list->AddAttribute("CurrentPlayer", IntToStr(current));
    CutStoredNames(*list);
    MakeNamesUnique(*list);
    // Written only after the old file is safely aside; Write throws if the save fails.
    Write(document);
    log_.WriteLog(line + "; " + IntToStr(kept) + " of " + IntToStr(salvage.Found) + " profiles kept in a new " + name);
    return true;
}

TLoadResult TPlayersFile::LoadPlayer(TPlayer& player)
{
    return Guarded("LoadPlayer", TLoadResult::Failed, [&] {
        auto path = ResolveFileNoCase(folder_, kFileName);
        if (!path) {
            std::error_code ec;
            const fs::path plain = folder_ / std::string(kFileName);
            // A non-file at the plain name is only logged; the load still reports NoFile, as for
            // an absent file.
            if (fs::exists(fs::symlink_status(plain, ec)) && !fs::is_regular_file(plain, ec))
                log_.WriteLog("Error LoadPlayer: \"" + std::string(kFileName) +
                              "\" is not a file (a folder or a link to none); profiles cannot be saved until it is "
                              "moved away");
            player.Name.clear();
            player.NoPlayersFile = true;
            return TLoadResult::NoFile;
        }
        std::string error;
        auto text = ReadDataText(*path, kDataKey, &error);
        if (!text) {
            // Nothing is changed: the file may read again once its permissions are mended.
            log_.WriteLog("Error LoadPlayer: " + error + "; the profiles are left as they are");
            return TLoadResult::Failed;
        }
        TQelParser document;
        // The text is parsed from memory so that Mend salvages from the very same text.
        document.LoadFromText(*text);
        // A damaged, truncated or foreign file would lose every profile if it were
        // overwritten; it is kept beside the new one for whoever wants to recover it, and
        // every profile of it that reads whole goes on in the new file.
        if (const std::string damage = DamageOf(document); !damage.empty() && !Mend(*path, *text, damage, document)) {
            player.Name.clear();
            player.NoPlayersFile = true;
            return TLoadResult::SetAside;
        }
        player.NoPlayersFile = false;
        TQelXMLTag& list = *document.GetChild(0);
        CutStoredNames(list);
        // One line however many: a hostile file must not flood the log.
        if (const std::vector<std::string> renamed = MakeNamesUnique(list); !renamed.empty())
            log_.WriteLog("Error LoadPlayer: " + IntToStr(static_cast<int64_t>(renamed.size())) +
                          " profile(s) had a name taken by an earlier one and are shown numbered, the first as " +
                          renamed.front());
        // No current profile (CurrentPlayer -1 or no profiles): the name edit is emptied and
        // AskName is returned.
        const TQelXMLTag* current = CurrentProfile(list);
        if (!current) {
            player.Name.clear();
            SetCaption(widgets_, "WYourName_EYourName", "");
            return TLoadResult::AskName;
        }
        const TQelXMLTag& profile = *current;
        player.Name = NameOf(profile);
        DrawCat(player.Name);
        // A static empty tag is read when CurrentState is missing, so every field takes its
        // default.
        static const TQelXMLTag empty("CurrentState", nullptr, {});
        const TQelXMLTag* state = profile.GetChildByName("CurrentState");
        ReadPlayerState(state ? *state : empty, player);
        // Runs after ReadPlayerState so the zeros it sets are final; each held value gets its own
        // log line.
        const std::vector<std::string> held = HoldNegativeValues(state ? *state : empty, player);
        for (const std::string& value : held)
            log_.WriteLog("Error LoadPlayer: \"" + player.Name + "\" has " + value + "; held at 0");
        // Derived values come last, computed from the record as it stands after the holds.
        RefreshPlayerDerived(player, episods_, shop_);
        return TLoadResult::Loaded;
    });
}

TProfileResult TPlayersFile::SavePlayerState(TPlayer& player, TSaveMode mode)
{
    return Guarded("SavePlayerState", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        // The file is reread, so the parts belonging to other profiles are written back as they
        // are now on disk.
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        // Found by the cut name, preferring the current profile when two share it; an empty name
        // selects none.
        TQelXMLTag* profile = player.Name.empty() ? nullptr : ProfileToSave(*list, CutPlayerName(player.Name));
        if (profile) {
            TQelXMLTag* state = profile->GetChildByName("CurrentState");
            switch (mode) {
            case TSaveMode::Full: {
                // Full mode also updates the record. MaxEpisod rises to CurrentEpisod, and
                // MaxKostum becomes the largest outfit, at least 1, capped at the current episod's
                // LevelFishes count plus one. For example, Kostums {1, 4, 0} with 2 LevelFishes
                // gives min(4, 3) = 3.
                player.MaxEpisod = std::max(player.MaxEpisod, player.CurrentEpisod);
                player.MaxKostum = std::max(1, *std::max_element(player.Kostums.begin(), player.Kostums.end()));
                if (const TEpisod* episod = episods_.Episod(player.CurrentEpisod))
                    player.MaxKostum =
                        std::min(player.MaxKostum, static_cast<int32_t>(episod->LevelFishes.size()) + 1);
                // The old CurrentState goes and a fresh one is written, so every stored field
                // comes from player.
                DeleteChildren(*profile, "CurrentState");
                WritePlayerState(*profile->AddChild("CurrentState"), player);
                break;
            }
            case TSaveMode::Instructions:
                // The partial modes replace just their one child, and only in a CurrentState that
                // already exists; without one they change nothing.
                if (state) {
                    DeleteChildren(*state, "ShowInstructions");
                    WriteShowInstructions(*state, player);
                }
                break;
            case TSaveMode::Hints:
                if (state) {
                    DeleteChildren(*state, "ShowHints");
                    WriteShowHints(*state, player);
                }
                break;
            case TSaveMode::Outfits:
                if (state) {
                    DeleteChildren(*state, "Kostums");
                    WriteKostums(*state, player);
                }
                break;
            // Rewrite changes no profile: the file goes back as Open left it, with names cut and
            // made unique.
            case TSaveMode::Rewrite:
                break;
            }
        }
        // The file is written even when no profile matched.
        Write(document);
        // Returns NoProfile when no profile matched, except in Rewrite, which has nothing to find.
        return profile || mode == TSaveMode::Rewrite ? TProfileResult::Done : TProfileResult::NoProfile;
    });
}

TProfileResult TPlayersFile::MakeNewPlayersFile(const TPlayer& player)
{
    // Checked before the guard, so an empty name never opens the file.
    if (player.Name.empty())
        return TProfileResult::EmptyName;
    const std::string name = CutPlayerName(player.Name);
    return Guarded("MakeNewPlayersFile", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        // No file yet: a new list holds just this profile, current at index 0.
        if (Open(document, list) == TOpen::Missing) {
            list = document.AddChild(std::string(kListName));
            list->AddAttribute("CurrentPlayer", "0");
            AppendProfile(*list, name)->AddChild("CurrentState");
        } else {
            int32_t index = -1;
            // An existing profile of that name is made current. Otherwise a new one is appended
            // and its index, the last, is made current, so with two profiles a new name gets
            // CurrentPlayer 2.
            if (!FindProfile(*list, name, &index)) {
                AppendProfile(*list, name)->AddChild("CurrentState");
                index = static_cast<int32_t>(Profiles(*list).size()) - 1;
            }
            SetCurrentIndex(*list, index);
        }
        Write(document);
        return TProfileResult::Done;
    });
}

TProfileResult TPlayersFile::AddNewPlayer(const std::string& typed)
{
    // The name is cut before the empty check, so a name that cutting leaves empty also gives
    // EmptyName.
    const std::string name = CutPlayerName(typed);
    if (name.empty())
        return TProfileResult::EmptyName;
    return Guarded("AddNewPlayer", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        // The new profile is neither made current nor given a CurrentState; without a file nothing
        // is created.
        if (FindProfile(*list, name))
            return TProfileResult::NameTaken;
        AppendProfile(*list, name);
        Write(document);
        return TProfileResult::Done;
    });
}

TProfileResult TPlayersFile::SelectPlayer(TPlayer& player, const std::string& typed)
{
    const std::string name = CutPlayerName(typed);
    TProfileResult result = Guarded("SelectPlayer", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        int32_t index = -1;
        // Only a found name changes player.Name and CurrentPlayer, but the file is written either
        // way.
        if (FindProfile(*list, name, &index)) {
            player.Name = name;
            SetCurrentIndex(*list, index);
        }
        DrawCat(player.Name);
        Write(document);
        return index >= 0 ? TProfileResult::Done : TProfileResult::NoProfile;
    });
    // Both Done and NoProfile reload, so the player's fields follow whatever profile the file now
    // has current. A failed reload makes the result Failed.
    if (result == TProfileResult::Done || result == TProfileResult::NoProfile)
        if (LoadPlayer(player) == TLoadResult::Failed)
            return TProfileResult::Failed;
    return result;
}

TProfileResult TPlayersFile::RenamePlayer(TPlayer& player, const std::string& typed)
{
    const std::string newName = CutPlayerName(typed);
    if (newName.empty())
        return TProfileResult::EmptyName;
    TProfileResult result = Guarded("RenamePlayer", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        // The current profile is renamed, whatever player.Name holds.
        TQelXMLTag* profile = CurrentProfile(*list);
        if (!profile)
            return TProfileResult::NoProfile;
        // FindProfile checks every profile, the current one included, so a new name equal to the
        // current name gives NameTaken.
        if (FindProfile(*list, newName))
            return TProfileResult::NameTaken;
        if (auto* attribute = profile->GetAttributeByName("Name"))
            attribute->SetValue(EncodeNameValue(newName));
        else
            profile->AddAttribute("Name", EncodeNameValue(newName));
        Write(document);
        return TProfileResult::Done;
    });
    // The reload brings player.Name and the rest in line with the renamed profile.
    if (result == TProfileResult::Done && LoadPlayer(player) == TLoadResult::Failed)
        return TProfileResult::Failed;
    return result;
}

TProfileResult TPlayersFile::DeletePlayer(TPlayer& player, const std::string& typed)
{
    const std::string name = CutPlayerName(typed);
    return Guarded("DeletePlayer", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        // Only the first profile of that name is removed.
        TQelXMLTag* profile = FindProfile(*list, name);
        if (profile) {
            auto it = std::find_if(list->Children.begin(), list->Children.end(),
                                   [profile](const auto& child) { return child.get() == profile; });
            list->Children.erase(it);
        }
        if (Profiles(*list).empty())
            player.Name.clear();
        // CurrentPlayer becomes 0 whichever profile was deleted, so the next load takes the first
        // profile, or none when the list is empty.
        if (auto* current = list->GetAttributeByName("CurrentPlayer"))
            current->SetValue("0");
        Write(document);
        return profile ? TProfileResult::Done : TProfileResult::NoProfile;
    });
}

TPlayersGrid TPlayersFile::FillPlayersGrid()
{
    return Guarded("FillPlayersGrid", TPlayersGrid{}, [&] {
        TPlayersGrid grid;
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return grid;
        // One row per profile in file order, read straight from the stored tags without
        // ReadPlayerState.
        for (const TQelXMLTag* profile : Profiles(*list)) {
            TPlayerRow row;
            row.Name = NameOf(*profile);
            row.Cell = NameCellText(row.Name);
            const TQelXMLTag* state = profile->GetChildByName("CurrentState");
            const TQelXMLTag* level = state ? state->GetChildByName("CurrentLevel") : nullptr;
            const TQelXMLTag* episod = state ? state->GetChildByName("CurrentEpisod") : nullptr;
            // Day and shop come from the stored values only when both tags exist; otherwise day 0
            // and the WResource_LShopName1 caption are used. A negative episod is raised to 0.
            if (level && episod) {
                row.DayCaption = GetLevelLabel(widgets_, LeadingInt(level->Text), true);
                row.ShopName = GetShopName(widgets_, std::max(LeadingInt(episod->Text), 0));
            } else {
                row.DayCaption = GetLevelLabel(widgets_, 0, true);
                row.ShopName = GetCaption(widgets_, "WResource_LShopName1");
            }
            const TQelXMLTag* score = state ? state->GetChildByName("CurrentScore") : nullptr;
            // Money is held as a load holds it and shown no lower than 0; a profile without
            // CurrentScore shows 0.
            row.Score = IntToStr(score ? std::max(HoldMoney(LeadingInt(score->Text)), 0) : 0);
            grid.Rows.push_back(std::move(row));
        }
        const int32_t current = CurrentIndex(*list);
        const int32_t rows = static_cast<int32_t>(grid.Rows.size());
        // Same choice as CurrentProfile: -1 or no rows selects none, and an index outside the rows
        // selects row 0, so 5 with three rows gives 0.
        grid.Selected = current == -1 || rows == 0 ? -1 : (current >= 0 && current < rows ? current : 0);
        return grid;
    });
}

void TPlayersFile::ShowPlayerRow(const TPlayerRow& row)
{
    SetCaption(widgets_, "WChangePlayer_LLevelCount", row.DayCaption);
    SetCaption(widgets_, "WChangePlayer_LShopName", row.ShopName);
    SetCaption(widgets_, "WChangePlayer_LScoreCount", GetCaption(widgets_, "WResource_LCurrency") + row.Score);
}

void TPlayersFile::DrawCat(const std::string& name)
{
    // The welcome caption, a space, then the name; an empty name leaves the trailing space.
    SetCaption(widgets_, "WTitle_LWelcome", GetCaption(widgets_, "WResource_LWelcome") + " " + name);
}

std::optional<std::vector<TRunningScore>> TPlayersFile::RunningScores()
{
    using TResult = std::optional<std::vector<TRunningScore>>;
    // The failure value is an empty list, which keeps an error apart from a missing file, which
    // gives nullopt.
    return Guarded(".MakeHighScores", TResult(std::vector<TRunningScore>{}), [&]() -> TResult {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return std::nullopt;
        std::vector<TRunningScore> scores;
        for (const TQelXMLTag* profile : Profiles(*list)) {
            const TQelXMLTag* state = profile->GetChildByName("CurrentState");
            const TQelXMLTag* money = state ? state->GetChildByName("CurrentScore") : nullptr;
            // A profile without a CurrentScore tag is left out entirely.
            if (!money)
                continue;
            // Held as a load holds it: no table shows a debt.
            const int32_t score = std::max(HoldMoney(LeadingInt(money->Text)), 0);
            // Zero scores and profiles whose ShowInHighScores reads false are left out; the flag
            // counts as true when absent.
            if (score != 0 && StateFlag(*state, "ShowInHighScores", true))
                scores.push_back({NameOf(*profile), score});
        }
        return scores;
    });
}

TProfileResult TPlayersFile::HideFromHighScores()
{
    return Guarded(".MakeHighScores", TProfileResult::Failed, [&] {
        TQelParser document;
        TQelXMLTag* list = nullptr;
        if (Open(document, list) == TOpen::Missing)
            return TProfileResult::NoFile;
        // Every profile with a CurrentState gets its ShowInHighScores replaced by "False"; a
        // profile without CurrentState is left as it is.
        for (TQelXMLTag* profile : Profiles(*list))
            if (TQelXMLTag* state = profile->GetChildByName("CurrentState")) {
                DeleteChildren(*state, "ShowInHighScores");
                state->AddChild("ShowInHighScores", "False");
            }
        Write(document);
        return TProfileResult::Done;
    });
}
