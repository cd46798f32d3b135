// The player windows' handlers.
#include "screens/ProfileWindows.h"

#include "effects/QelScreenEffects.h"
#include "foundation/QelLog.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "interface/QelForm.h"
#include "interface/QelGrid.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Player.h"
#include "metagame/PlayerName.h"
#include "screens/Journey.h"
#include "screens/NameKeyboard.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kNameWindow = "WYourName";
constexpr const char* kNameEdit = "WYourName_EYourName";
constexpr const char* kNewPlayerEdit = "WNewPlayer_ENewPlayer";
constexpr const char* kRenameWindow = "WRenamePlayer";
constexpr const char* kRenameEdit = "WRenamePlayer_EPlayerName";
constexpr const char* kPlayerGrid = "WChangePlayer_GPlayers";
constexpr const char* kNameTakenWindow = "WPlayerExist";
constexpr const char* kDeleteWindow = "WDelete";
constexpr const char* kTitleWindow = "WTitle";
// Named in failure messages and in the trace's save events; the folder comes from c_.UserFolder.
constexpr const char* kPlayersFileName = "players.dat";

// The windows that ask for a name: the edit typed into and the OK button.
struct TNameWindow {
    const char* Window;
    const char* Edit;
    const char* Ok;
};
// Scanned in this order by TickKeyboard, where the last shown entry wins, and searched by window
// name in ShowKeyboard.
constexpr std::array kNameWindows{
    TNameWindow{kNameWindow, kNameEdit, "WYourName_BOk"},
    TNameWindow{"WNewPlayer", kNewPlayerEdit, "WNewPlayer_BOk"},
    TNameWindow{kRenameWindow, kRenameEdit, "WRenamePlayer_BOk"},
};
// The prompt opens this long after the title shows, so the title is seen first.
constexpr int64_t kAskNameDelayMs = 500;

// Pairs each script name with its handler; the constructor passes it with this object to
// context.Methods through methods_.
constexpr std::array<TScreenMethod<TProfileWindows>, 11> kMethods{{
    {"WYourName_BOk_MouseUp", &TProfileWindows::WYourName_BOk_MouseUp},
    {"WNewPlayer_BOk_MouseUp", &TProfileWindows::WNewPlayer_BOk_MouseUp},
    {"WTitle_BChangePlayer_MouseUp", &TProfileWindows::WTitle_BChangePlayer_MouseUp},
    {"WChangePlayer_GPlayers_MouseDown", &TProfileWindows::WChangePlayer_GPlayers_MouseDown},
    {"WChangePlayer_GPlayers_DblClick", &TProfileWindows::WChangePlayer_GPlayers_DblClick},
    {"WChangePlayer_BDone_MouseUp", &TProfileWindows::WChangePlayer_BDone_MouseUp},
    {"WChangePlayer_BCancel_MouseUp", &TProfileWindows::WChangePlayer_BCancel_MouseUp},
    {"WChangePlayer_BRename_MouseUp", &TProfileWindows::WChangePlayer_BRename_MouseUp},
    {"WRenamePlayer_BOk_MouseUp", &TProfileWindows::WRenamePlayer_BOk_MouseUp},
    {"WChangePlayer_BDelete_MouseUp", &TProfileWindows::WChangePlayer_BDelete_MouseUp},
    {"WDelete_BOk_MouseUp", &TProfileWindows::WDelete_BOk_MouseUp},
}};

}  // namespace

TProfileWindows::TProfileWindows(TScreenContext& context, TPlayersFile& players)
    : c_(context),
      players_(players),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TProfileWindows>>(kMethods))
{
}

void TProfileWindows::LoadPlayer()
{
    const TLoadResult result = players_.LoadPlayer(c_.Player);
    // Damage is told before a read failure, so its message box comes first.
    TellDamage();
    if (result == TLoadResult::Failed)
        TellFailure("The player file \"" + (c_.UserFolder / kPlayersFileName).string() +
                    "\" cannot be read: the game log says why. Play goes on unsaved.");
    // With no usable file the player is marked as having none, and the prompt is scheduled;
    // AskName alone also schedules it without that mark.
    if (result == TLoadResult::NoFile || result == TLoadResult::SetAside) {
        c_.Player.NoPlayersFile = true;
        askNameAt_ = -1;  // due once the title shows
    } else if (result == TLoadResult::AskName) {
        askNameAt_ = -1;
    }
}

void TProfileWindows::TellDamage()
{
    const std::optional<TProfilesDamage> damage = players_.TakeDamage();
    if (!damage || !c_.Interface.MessageBox)
        return;
    // The interface files hold no window for this, so the system's message box says it.
    std::string text = "The player file was damaged. ";
    // With Kept 3 and Found 5 this reads "3 of 5 players were kept."; with Kept 0 it says no
    // player could be read.
    text += damage->Kept > 0 ? IntToStr(damage->Kept) + " of " + IntToStr(damage->Found) + " players were kept."
                             : std::string("No player in it could be read.");
    text += " The damaged file is kept as \"" + damage->MovedTo.string() + "\".";
    c_.Interface.MessageBox->Show("Glimmora", text);
}

void TProfileWindows::Tick(int64_t now)
{
    // -1 means due but unscheduled: the first tick turns it into a time, e.g. now 10000 gives
    // 10500. Until then NamePromptPending is false, since it tests for a positive time.
    if (askNameAt_ == -1)
        askNameAt_ = now + kAskNameDelayMs;
    // AskName sets askNameAt_ to 0, so the prompt opens once per scheduling.
    if (askNameAt_ > 0 && now >= askNameAt_)
        AskName();
    TickKeyboard();
}

void TProfileWindows::TickKeyboard()
{
    // When more than one name window is shown, the last in kNameWindows order is taken.
    const TNameWindow* open = nullptr;
    for (const TNameWindow& w : kNameWindows)
        if (c_.Interface.IsShown(dynamic_cast<const TQelForm*>(c_.Interface.GetObjectByName(w.Window))))
            open = &w;
    // The board goes when its window closes or another name window takes over; in the second case
    // a new board can show on this same tick.
    if (!keyboardUnder_.empty() && (!open || keyboardUnder_ != open->Window))
        RemoveKeyboard();
    // Once shown it stays while its window is open, whatever points meanwhile: a board
    // that came and went under the player's hand would be worse than one left there.
    if (open && keyboardUnder_.empty() && c_.Shell.Pointing != TPointing::Mouse)
        ShowKeyboard(open->Window);
}

void TProfileWindows::ShowKeyboard(const std::string& window)
{
    // The one caller passes a window from kNameWindows, so the search finds its entry.
    const auto w = std::find_if(kNameWindows.begin(), kNameWindows.end(),
                                [&](const TNameWindow& n) { return window == n.Window; });
    TNameKeyboardWindow board;
    board.Window = w->Window;
    board.Edit = w->Edit;
    // The board's OK copies the window's own OK caption and script, so either button does the
    // same.
    board.OkCaption = VariantToString(c_.Interface.GetObjectValue(w->Ok, "Caption"));
    board.OkScript = VariantToString(c_.Interface.GetObjectValue(w->Ok, "OnMouseUp"));
    board.Language = c_.Shell.Language;
    // Set before the load, so the next tick does not show the board again whatever the load does,
    // and the window's closing still goes through RemoveKeyboard.
    keyboardUnder_ = window;
    LogAndCarryOn(c_.Log, "Error ShowKeyboard", [&] {
        c_.Interface.LoadFromText(NameKeyboardInterface(board));
        // Lifts the window by kNameWindowLift so window and board fit; RemoveKeyboard sets it back
        // to 0.
        c_.Interface.SetObjectProperty(window, "ShiftTop", IntToStr(kNameWindowLift));
        c_.Interface.SetObjectProperty(w->Edit, "Focused", "True");
    });
    // The window moved and the board was added, so the whole screen is redrawn.
    c_.Commands.MarkWholeScreen();
    c_.Trace.Event("show", NameKeyboardName(window));
}

void TProfileWindows::RemoveKeyboard()
{
    // Needs keyboardUnder_ for the board's and the window's names, so it is cleared only after
    // them.
    c_.Interface.DeleteObject(NameKeyboardName(keyboardUnder_));
    c_.Interface.SetObjectProperty(keyboardUnder_, "ShiftTop", "0");
    c_.Trace.Event("hide", NameKeyboardName(keyboardUnder_));
    keyboardUnder_.clear();
    c_.Commands.MarkWholeScreen();
}

void TProfileWindows::AskName()
{
    // Zero stops Tick from opening the prompt again and makes NamePromptPending false.
    askNameAt_ = 0;
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    c_.Interface.ShowModal(kNameWindow);
    c_.Interface.SetObjectProperty(kNameEdit, "Caption", "");
}

std::string TProfileWindows::EditText(const char* edit) const
{
    // TypedPlayerName shapes the edit's caption; an empty result makes each OK handler return with
    // its window left open.
    return TypedPlayerName(VariantToString(c_.Interface.GetObjectValue(edit, "Caption")));
}

void TProfileWindows::CloseTop()
{
    c_.Interface.HideModal();
}

// Only Done, NameTaken and Failed have an effect; for Failed the message is shown at most once a
// run.
void TProfileWindows::Saved(TProfileResult result)
{
    if (result == TProfileResult::Done)
        c_.Trace.Event("save", kPlayersFileName);
    else if (result == TProfileResult::NameTaken)
        c_.Interface.ShowModal(kNameTakenWindow);
    else if (result == TProfileResult::Failed)
        // The game goes on with the player in memory; what was typed is not kept, and the
        // player must know it.
        TellFailure("The player could not be saved in \"" + (c_.UserFolder / kPlayersFileName).string() +
                    "\": the game log says why. Play goes on unsaved.");
}

void TProfileWindows::TellFailure(const std::string& text)
{
    // Without a message box nothing is shown and failureTold_ stays false, so a later failure is
    // tried again.
    if (failureTold_ || !c_.Interface.MessageBox)
        return;
    failureTold_ = true;
    c_.Interface.MessageBox->Show("Glimmora", text);
}

void TProfileWindows::WYourName_BOk_MouseUp()
{
    const std::string name = EditText(kNameEdit);
    if (name.empty())
        return;
    // The first player: fresh state, instructions on, and a new file written with this one player.
    c_.Player.Name = name;
    ResetPlayerState(c_.Player, false);
    c_.Player.ShowInstructions = true;
    c_.Player.NoPlayersFile = false;
    players_.DrawCat(name);
    Saved(players_.MakeNewPlayersFile(c_.Player));
    CloseTop();
    c_.Commands.MarkWholeScreen();
}

void TProfileWindows::WNewPlayer_BOk_MouseUp()
{
    const std::string name = EditText(kNewPlayerEdit);
    if (name.empty())
        return;
    const TProfileResult added = players_.AddNewPlayer(name);
    // A taken name shows its window through Saved; only a new profile is made current, reset,
    // saved in full, reloaded and listed.
    Saved(added);
    if (added == TProfileResult::Done) {
        Saved(players_.SelectPlayer(c_.Player, name));
        c_.Journey.Report({TJourneyEvent::ProfileMade});
        c_.Player.Name = name;
        ResetPlayerState(c_.Player, false);
        c_.Player.ShowInstructions = true;
        Saved(players_.SavePlayerState(c_.Player, TSaveMode::Full));
        players_.LoadPlayer(c_.Player);
        FillPlayersGrid();
    }
    c_.Commands.MarkWholeScreen();
    // The edit is emptied after any non-empty name, whether it was added or refused.
    c_.Interface.SetObjectProperty(kNewPlayerEdit, "Caption", "");
}

void TProfileWindows::FillPlayersGrid()
{
    // grid_ holds the file's rows; the grid control is emptied and refilled row by row, so no row
    // is left from an earlier filling.
    grid_ = players_.FillPlayersGrid();
    if (auto* grid = dynamic_cast<TQelGrid*>(c_.Interface.GetObjectByName(kPlayerGrid)))
        grid->ClearRows();
    for (const TPlayerRow& row : grid_.Rows)
        c_.Interface.SetObjectProperty(kPlayerGrid, "AddCells", row.Cell);
    c_.Interface.SetObjectProperty(kPlayerGrid, "Position", IntToStr(grid_.Selected));
    // Focused, the list shows its cursor on the current player and takes the wheel.
    c_.Interface.SetObjectProperty(kPlayerGrid, "Focused", "True");
    // Kept so renaming can tell whether the chosen row is already the file's current profile.
    fileCurrent_ = grid_.Selected;
}

void TProfileWindows::ShowSelectedRow()
{
    // An out-of-range position, such as -1 in an empty list, changes nothing.
    const int64_t selected = VariantToInt(c_.Interface.GetObjectValue(kPlayerGrid, "Position"));
    if (selected < 0 || selected >= static_cast<int64_t>(grid_.Rows.size()))
        return;
    grid_.Selected = static_cast<int32_t>(selected);
    const TPlayerRow& row = grid_.Rows[static_cast<size_t>(selected)];
    // Only the name in memory changes here; the file's current profile changes when Done or rename
    // calls SelectPlayer.
    c_.Player.Name = row.Name;
    players_.ShowPlayerRow(row);
}

void TProfileWindows::WTitle_BChangePlayer_MouseUp()
{
    // The list stays closed while the name prompt is due or open.
    if (NamePromptPending())
        return;
    players_.LoadPlayer(c_.Player);
    FillPlayersGrid();
    ShowSelectedRow();
}

void TProfileWindows::WChangePlayer_GPlayers_MouseDown()
{
    ShowSelectedRow();
}

void TProfileWindows::Done(bool closeTop)
{
    // A valid row becomes the file's current profile; with no valid row, e.g. an empty list, the
    // title is shown again and the name prompt opens at once.
    if (grid_.Selected >= 0 && grid_.Selected < static_cast<int32_t>(grid_.Rows.size())) {
        Saved(players_.SelectPlayer(c_.Player, grid_.Rows[static_cast<size_t>(grid_.Selected)].Name));
        if (closeTop)
            CloseTop();
    } else {
        c_.Interface.HideModalList();
        c_.Interface.ShowModal(kTitleWindow);
        AskName();
    }
    // Whichever branch ran, the current profile is reloaded before the title is requested.
    players_.LoadPlayer(c_.Player);
    c_.Switch.Request(TScreenMode::smTitle);
}

void TProfileWindows::WChangePlayer_GPlayers_DblClick()
{
    // A double click closes the top window itself; the Done button passes false and leaves the
    // window to its own script.
    Done(true);
}

void TProfileWindows::WChangePlayer_BDone_MouseUp()
{
    Done(false);
}

void TProfileWindows::WChangePlayer_BCancel_MouseUp()
{
    // The profile that was current when the list opened stays current.
    players_.LoadPlayer(c_.Player);
    // The profile is reloaded and selected by its own name, so rows clicked in the list change
    // nothing in the file.
    Saved(players_.SelectPlayer(c_.Player, c_.Player.Name));
    c_.Switch.Request(TScreenMode::smTitle);
}

void TProfileWindows::WChangePlayer_BRename_MouseUp()
{
    // c_.Player.Name is the row last shown by ShowSelectedRow, so the edit starts with the chosen
    // profile's name.
    c_.Interface.SetObjectProperty(kRenameEdit, "Caption", c_.Player.Name);
    c_.Interface.SetObjectProperty(kRenameEdit, "Focused", "True");
}

void TProfileWindows::WRenamePlayer_BOk_MouseUp()
{
    const std::string name = EditText(kRenameEdit);
    if (name.empty())
        return;
    // Renaming to the same name writes nothing and just closes the window.
    if (name == c_.Player.Name) {
        CloseTop();
        return;
    }
    // A taken name is refused before anything is written, so the file stays as it was.
    for (const TPlayerRow& row : grid_.Rows)
        if (row.Name == name) {
            c_.Interface.ShowModal(kNameTakenWindow);
            return;
        }
    // The profile renamed is the one chosen in the list (its name is in the edit), which
    // need not be the current profile of the file yet: it becomes current first.
    if (grid_.Selected >= 0 && grid_.Selected < static_cast<int32_t>(grid_.Rows.size()) &&
        grid_.Selected != fileCurrent_) {
        // The chosen row is made current in the file first, so RenamePlayer renames it and not the
        // earlier current profile.
        Saved(players_.SelectPlayer(c_.Player, grid_.Rows[static_cast<size_t>(grid_.Selected)].Name));
        fileCurrent_ = grid_.Selected;
    }
    const TProfileResult renamed = players_.RenamePlayer(c_.Player, name);
    Saved(renamed);
    // On refusal or failure the rename window stays open; on success the list is refilled with the
    // new name.
    if (renamed == TProfileResult::Done) {
        FillPlayersGrid();
        CloseTop();
    }
}

void TProfileWindows::WChangePlayer_BDelete_MouseUp()
{
    // The delete question opens only for a valid chosen row.
    if (grid_.Selected >= 0 && grid_.Selected < static_cast<int32_t>(grid_.Rows.size()))
        c_.Interface.ShowModal(kDeleteWindow);
}

void TProfileWindows::WDelete_BOk_MouseUp()
{
    if (grid_.Selected < 0 || grid_.Selected >= static_cast<int32_t>(grid_.Rows.size()))
        return;
    Saved(players_.DeletePlayer(c_.Player, grid_.Rows[static_cast<size_t>(grid_.Selected)].Name));
    // An empty name after deleting means the deleted profile was the last one.
    if (!c_.Player.Name.empty()) {
        // Another profile remains: it is saved, listed and reloaded, and its row is shown again
        // after the question closes.
        Saved(players_.SavePlayerState(c_.Player, TSaveMode::Full));
        FillPlayersGrid();
        players_.LoadPlayer(c_.Player);
        CloseTop();
        ShowSelectedRow();
    } else {
        // The last profile went: the game asks for a name as on its first start.
        c_.Commands.MarkWholeScreen();
        // The title is shown modally anew and the prompt opens now, as on a first start.
        c_.Interface.HideModalList();
        c_.Interface.ShowModal(kTitleWindow);
        AskName();
    }
}
