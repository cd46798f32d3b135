// The profile file "players.dat" in the user folder: one profile per player name, one of
// them current. Every operation reads the whole file, changes it and writes it back
// through a temporary file. A damaged file (unreadable in part, or failing the checks of
// its structure) is set aside as "players.dat.bad-N", never deleted nor overwritten; the
// profiles that read whole are kept in a new file. Names, typed or stored, are cut to the
// length the name edit takes (kMaxPlayerNameLength) and made unique, and the file is
// written back with them so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IWidgetAccess;
class TEpisods;
class TGameLog;
class TQelParser;
class TQelXMLTag;
class TShop;
struct TPlayer;

enum class TProfileResult {
    Done,
    NoFile,     // there is no profile file: nothing happened
    NameTaken,  // another profile has that name (the screen shows "WPlayerExist")
    NoProfile,  // no profile is current
    EmptyName,
    Failed,     // the file could not be read or written (logged)
};

enum class TLoadResult {
    Loaded,
    NoFile,    // the title asks for a name once the screen is up
    AskName,   // profiles exist but none is current: the title asks for a name now
    SetAside,  // the file was damaged, moved aside, and no profile in it read whole; as NoFile now
    Failed,    // the file could not be read (logged); nothing changed
};

// What a load found wrong with the file, for the player to be told (the log has it too).
struct TProfilesDamage {
    std::string Why;                // the first fault found
    std::filesystem::path MovedTo;  // the damaged file, kept as it was
    int Found = 0;                  // profiles the damaged file seemed to hold
    int Kept = 0;                   // of them, read whole and kept in the new file
};

enum class TSaveMode {
    Full,          // every value of the record
    Instructions,  // only ShowInstructions
    Outfits,       // only Kostums with Cur
    Hints,         // only ShowHints: a pop-up hint seen in the middle of a day
    Rewrite,       // nothing changes; the file is written back
};

// One row of the change-player grid and what the labels beside it show.
struct TPlayerRow {
    std::string Name;  // as the player typed it
    std::string Cell;  // the grid's cell entry for the name
    std::string DayCaption;
    std::string ShopName;
    std::string Score;
};

struct TPlayersGrid {
    std::vector<TPlayerRow> Rows;
    int32_t Selected = -1;
};

struct TRunningScore {
    std::string Name;
    int32_t Score = 0;
};

class TPlayersFile {
public:
    static constexpr std::string_view kFileName = "players.dat";

    TPlayersFile(std::filesystem::path userFolder, TGameLog& log, IWidgetAccess& widgets, const TEpisods& episods,
                 const TShop& shop);

    // Debug mode: the file is written as plain text.
    bool WritePlain = false;

    // The file read and written: "players.dat", or an existing file of that name in
    // another letter case (all profile operations use this one path).
    std::filesystem::path Path() const;
    bool Exists() const;

    // Appends a profile; it does not become current. NoFile without a profile file.
    TProfileResult AddNewPlayer(const std::string& name);
    // Makes the profile of that name current (when it exists), writes the file and loads it.
    TProfileResult SelectPlayer(TPlayer& player, const std::string& name);
    // Renames the current profile and loads it again.
    TProfileResult RenamePlayer(TPlayer& player, const std::string& newName);
    // Removes the profile of that name; the first profile becomes current.
    TProfileResult DeletePlayer(TPlayer& player, const std::string& name);
    // Reads the current profile into the record and works out its derived values. A
    // damaged file is set aside and the profiles that read whole kept (TakeDamage says
    // so); money below zero and negative shop numbers are held at zero (logged).
    TLoadResult LoadPlayer(TPlayer& player);
    // What the loads found damaged since it was last asked, told once: for the screens
    // to tell the player that their file was mended and where the damaged one is kept.
    std::optional<TProfilesDamage> TakeDamage() { return std::exchange(damage_, std::nullopt); }
    // Writes the record into the profile of the player's name.
    TProfileResult SavePlayerState(TPlayer& player, TSaveMode mode);
    // The first profile: a new file holding it, current. When a file of profiles exists
    // already the profile is added to it (or selected, when the name is there) instead,
    // so no profile is ever lost to a new one.
    TProfileResult MakeNewPlayersFile(const TPlayer& player);

    // The rows of the change-player grid, the current profile selected.
    TPlayersGrid FillPlayersGrid();
    // The labels beside the grid for a selected row.
    void ShowPlayerRow(const TPlayerRow& row);
    // The greeting of the title screen.
    void DrawCat(const std::string& name);

    // The money of every profile still playing that is listed in the high scores; nothing
    // without a profile file.
    std::optional<std::vector<TRunningScore>> RunningScores();
    // Takes every profile out of the high-score table until its next full save.
    TProfileResult HideFromHighScores();

private:
    enum class TOpen { Missing, Ready };
    TOpen Open(TQelParser& document, TQelXMLTag*& list) const;
    void Write(TQelParser& document) const;
    // Moves the file to the first free "players.dat.bad-N", or copies it there when a
    // mended file is to take its place; nothing (logged) when it cannot.
    std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, const std::string& why,
                                                  bool keepInPlace);
    // Sets the damaged file aside and writes the profiles of its text that read whole as
    // the new file, read into document; false when nothing was kept.
    bool Mend(const std::filesystem::path& path, std::string_view text, const std::string& why, TQelParser& document);

    std::optional<TProfilesDamage> damage_;

    std::filesystem::path folder_;
    TGameLog& log_;
    IWidgetAccess& widgets_;
    const TEpisods& episods_;
    const TShop& shop_;
};
