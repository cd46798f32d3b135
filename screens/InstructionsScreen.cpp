// The instruction pages' handlers: which demo plays under which page, and the way back.
#include "screens/InstructionsScreen.h"

#include "effects/QelScreenEffects.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "screens/Journey.h"
#include "screens/ScreenLayout.h"

#include <array>
#include <string>

namespace {

constexpr const char* kWindow = "WInstructions";
constexpr const char* kStill = "WInstructions.jpg";
constexpr uint8_t kRedrawMark = 2;

// Ten interface event names with their handlers, handed to methods_ by the constructor.
constexpr std::array<TScreenMethod<TInstructionsScreen>, 10> kMethods{{
    {"WTitle_BInstructions_MouseUp", &TInstructionsScreen::WTitle_BInstructions_MouseUp},
    {"WGameMenu_BInstructions_MouseUp", &TInstructionsScreen::WGameMenu_BInstructions_MouseUp},
    {"WInstructions_TFPlay_BPlay_MouseUp", &TInstructionsScreen::WInstructions_TFPlay_BPlay_MouseUp},
    {"WInstructions_TFOk_BOk_MouseUp", &TInstructionsScreen::WInstructions_TFOk_BOk_MouseUp},
    {"WInstructions_TFPage1_BNext_MouseUp", &TInstructionsScreen::WInstructions_TFPage1_BNext_MouseUp},
    {"WInstructions_TFPage2_BNext_MouseUp", &TInstructionsScreen::WInstructions_TFPage2_BNext_MouseUp},
    {"WInstructions_TFPage2_BPrev_MouseUp", &TInstructionsScreen::WInstructions_TFPage2_BPrev_MouseUp},
    {"WInstructions_TFPage3_BNext_MouseUp", &TInstructionsScreen::WInstructions_TFPage3_BNext_MouseUp},
    {"WInstructions_TFPage3_BPrev_MouseUp", &TInstructionsScreen::WInstructions_TFPage3_BPrev_MouseUp},
    {"WInstructions_TFPage4_BPrev_MouseUp", &TInstructionsScreen::WInstructions_TFPage4_BPrev_MouseUp},
}};

// The buttons, texts and page numbers of every page; opened before a day, each page shows
// only its own text and no number (there is no other page to count).
constexpr const char* kPageWidgets[] = {
    "WInstructions_TFPage1_BNext",   "WInstructions_TFPage1_Label1",  "WInstructions_TFPage2_BNext",
    "WInstructions_TFPage2_BPrev",   "WInstructions_TFPage2_Label9",  "WInstructions_TFPage3_BNext",
    "WInstructions_TFPage3_BPrev",   "WInstructions_TFPage3_Label10", "WInstructions_TFPage4_BPrev",
    "WInstructions_TFPage4_Label11", "WInstructions_TFPage1_LPage",   "WInstructions_TFPage2_LPage",
    "WInstructions_TFPage3_LPage",   "WInstructions_TFPage4_LPage",
};

// The page a demo kind belongs to: Standard gives 1, Bonus 3 and Pixel 4. A value outside the
// three cases also falls through to 4.
int PageOf(TDemoKind kind)
{
    switch (kind) {
    case TDemoKind::Standard:
        return 1;
    case TDemoKind::Bonus:
        return 3;
    case TDemoKind::Pixel:
        break;
    }
    return 4;
}

}  // namespace

TInstructionsScreen::TInstructionsScreen(TScreenContext& context, TPlayersFile& players, TDemoScreen& demo)
    : c_(context),
      players_(players),
      demo_(demo),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TInstructionsScreen>>(kMethods))
{
}

// Shows "WInstructions_TFPage" plus the number, so 3 gives "WInstructions_TFPage3"; other pages
// are not hidden here.
void TInstructionsScreen::ShowPage(int page)
{
    c_.Interface.SetObjectProperty(std::string(kWindow) + "_TFPage" + std::to_string(page), "Visible", "True");
}

void TInstructionsScreen::OpenAllPages()
{
    // Nothing of the screen underneath goes on moving over the demo.
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    // Any modal windows still open are hidden first, so only the instructions stand.
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kWindow);
    ShowPage(1);
    // From the title or the game menu the way out is OK, not play.
    c_.Interface.SetObjectProperty("WInstructions_TFOk", "Visible", "True");
    c_.Interface.SetObjectProperty("WInstructions_TFPlay", "Visible", "False");
    // Undoes any hiding that OpenBeforeDay left on these widgets.
    for (const char* widget : kPageWidgets)
        c_.Interface.SetObjectProperty(widget, "Visible", "True");
    PlayDemo(TDemoKind::Standard);
}

void TInstructionsScreen::PlayDemo(TDemoKind kind)
{
    // When Run reports false, the still canvas takes the demo's place.
    if (!demo_.Run(kind))
        ShowStill();
    c_.Commands.MarkWholeScreen();
}

void TInstructionsScreen::ShowStill()
{
    // Any running demo is stopped first, since the still replaces it; page changes onto the second
    // page run through here.
    demo_.Stop();
    c_.Switch.Request(TScreenMode::smInstructions);
    // A failed load is logged and the rest still runs; the picture is drawn on kBackground only
    // when a surface of that name exists.
    LogAndCarryOn(c_.Log, "Error ShowInstructions", [&] {
        c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kStill);
        if (c_.Surfaces.IndexOfSurface(kStill) >= 0)
            c_.Surfaces.DrawSurface(kStill, kBackground, 0, 0);
    });
    // The redraw grid is set and the whole screen marked whether or not the picture was drawn.
    c_.Grid.SetRedrawGrid(kRedrawMark);
    c_.Commands.MarkWholeScreen();
}

void TInstructionsScreen::WTitle_BInstructions_MouseUp()
{
    from_ = TFrom::Title;
    OpenAllPages();
}

void TInstructionsScreen::WGameMenu_BInstructions_MouseUp()
{
    // Works only over a day under way; otherwise the call is logged and from_ keeps its earlier
    // value.
    if (!c_.Journey.DayUnderWay()) {
        c_.Log.WriteLog("Error WGameMenu_BInstructions_MouseUp");
        return;
    }
    from_ = TFrom::GameMenu;
    OpenAllPages();
}

void TInstructionsScreen::OpenBeforeDay(TDemoKind kind)
{
    from_ = TFrom::BeforeDay;
    beforeKind_ = kind;
    // The box is checked when the player does not want the pages, the inverse of ShowInstructions.
    c_.Interface.SetObjectProperty("WInstructions_CBInstructionsOff", "Checked",
                                   c_.Player.ShowInstructions ? "False" : "True");
    // Without the wish, the play handler runs at once: it saves the choice, closes and reports
    // InstructionsRead, so the day goes on with no window shown.
    if (!c_.Player.ShowInstructions) {
        WInstructions_TFPlay_BPlay_MouseUp();
        return;
    }
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kWindow);
    ShowPage(PageOf(kind));
    // Before a day the way out is play, which reports InstructionsRead instead of
    // InstructionsClosed.
    c_.Interface.SetObjectProperty("WInstructions_TFPlay", "Visible", "True");
    c_.Interface.SetObjectProperty("WInstructions_TFOk", "Visible", "False");
    // Only the page of this kind is seen: its way to the other pages is hidden.
    for (const char* widget : kPageWidgets)
        c_.Interface.SetObjectProperty(widget, "Visible", "False");
    // Only the labels of this kind come back; every button and page number stays hidden.
    switch (kind) {
    case TDemoKind::Standard:
        c_.Interface.SetObjectProperty("WInstructions_TFPage1_Label1", "Visible", "True");
        break;
    case TDemoKind::Bonus:
        for (const char* widget : {"WInstructions_TFPage2_Label9", "WInstructions_TFPage4_Label11"})
            c_.Interface.SetObjectProperty(widget, "Visible", "True");
        break;
    case TDemoKind::Pixel:
        c_.Interface.SetObjectProperty("WInstructions_TFPage3_Label10", "Visible", "True");
        break;
    }
    PlayDemo(kind);
}

void TInstructionsScreen::Close()
{
    // Shared by play and OK: the demo is stopped, the main effects are cleared and the modal
    // windows are hidden.
    demo_.Stop();
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    c_.Interface.HideModalList();
}

void TInstructionsScreen::WInstructions_TFPlay_BPlay_MouseUp()
{
    // Anything but a trimmed "True" from the box, an unchecked box included, leaves
    // ShowInstructions true.
    c_.Player.ShowInstructions =
        Trim(VariantToString(c_.Interface.GetObjectValue("WInstructions_CBInstructionsOff", "Checked"))) != "True";
    // The choice is kept at once, whatever becomes of the day.
    if (players_.SavePlayerState(c_.Player, TSaveMode::Instructions) == TProfileResult::Done)
        c_.Trace.Event("save", "players.dat");
    // Closed before the report: the journey's next screens are in place when Report returns, and
    // hiding the modals afterwards would hide them too.
    Close();
    c_.Journey.Report({TJourneyEvent::InstructionsRead});
}

void TInstructionsScreen::WInstructions_TFOk_BOk_MouseUp()
{
    Close();
    TJourneyReport closed{TJourneyEvent::InstructionsClosed};
    // OverDay is false only when the pages came from the title; the game menu and before a day
    // both count as over a day.
    closed.OverDay = from_ != TFrom::Title;
    c_.Journey.Report(closed);
}

void TInstructionsScreen::WInstructions_TFPage1_BNext_MouseUp()
{
    // The second page explains the customers and has no demo of its own.
    ShowStill();
}

// Each Next plays the demo of the page it leads to and each Prev that of the page before, matching
// PageOf. Page 2's demo is the still, which is why page 3's Prev and page 1's Next show it.
void TInstructionsScreen::WInstructions_TFPage2_BNext_MouseUp() { PlayDemo(TDemoKind::Bonus); }
void TInstructionsScreen::WInstructions_TFPage2_BPrev_MouseUp() { PlayDemo(TDemoKind::Standard); }
void TInstructionsScreen::WInstructions_TFPage3_BNext_MouseUp() { PlayDemo(TDemoKind::Pixel); }
void TInstructionsScreen::WInstructions_TFPage3_BPrev_MouseUp() { ShowStill(); }
void TInstructionsScreen::WInstructions_TFPage4_BPrev_MouseUp() { PlayDemo(TDemoKind::Bonus); }
