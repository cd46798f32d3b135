// The level editor over a standard day: its handlers, keys, mouse and outlines.
#include "editor/EditorScreen.h"

#include "editor/EditorFiles.h"
#include "foundation/Input.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/GameTables.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Episods.h"
#include "screens/Journey.h"
#include "screens/level/LevelScreen.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The window and its two panels are named by these strings; this screen shows the first panel and
// hides the second.
const std::string kWindow = "WEditor";
const std::string kPanel = "WEditor_TFPanel";
const std::string kPanel2 = "WEditor_TFPanel2";
const std::string kGameWindow = "WGame";

// ReadFlags reads these by index, so their order must match its assignments: 0 Lenta, 1 Oblaka, 2
// Upgrade, 3 Person.
constexpr std::array<const char*, 4> kRadios = { "WEditor_TFPanel_RBLenta", "WEditor_TFPanel_RBOblaka",
    "WEditor_TFPanel_RBUpgrade", "WEditor_TFPanel_RBPerson" };

// The panel stands at the top or at the bottom of the screen, out of the way of what is
// edited.
constexpr int32_t kPanelTop = 0;
// Passed to MovePanel by the Down button as the panel's new Top, in pixels.
constexpr int32_t kPanelBottom = 530;

// Key codes of the window's keys.
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLeft = 37;
constexpr uint16_t kUp = 38;
constexpr uint16_t kRight = 39;
constexpr uint16_t kDown = 40;
constexpr uint16_t kF1 = 112;
// A letter key's code is its upper-case character code, so Letter('Z') is 90.
constexpr uint16_t Letter(char c)
{
    return static_cast<uint16_t>(c);
}

// Steps of the arrow keys; Ctrl takes the long one.
constexpr int32_t kStep = 1;
// With Ctrl, customer places and upgrade pictures move 10 pixels per press; belt nodes move 50
// (see KeyDown).
constexpr int32_t kPlaceCtrlStep = 10;
constexpr int32_t kNodeCtrlStep = 50;
constexpr double kNodeValueStep = 0.1; // Z, X, A, S, Q, W change a node's angles by this
// Where F1 puts a new node: the middle of the screen.
constexpr TPathNode kNewNode { 400, 300 };

// How near a press must be to an item to take it (pixels), and the size of the outline
// of a customer place and of a node.
constexpr int32_t kPickRadius = 16;
// A customer place's outline is this size, centred on the place. An upgrade picture whose surface
// is not loaded also gets a box of this size, anchored at its top-left.
constexpr int32_t kPlaceBox = 24;
// Used only when a node's mark picture cannot be drawn: a box 8 wide centred on the node.
constexpr int32_t kNodeBox = 8;
// The belt path's marks: a dot along the track every kPathMarkStep path units, the
// selected node, the other nodes.
constexpr int32_t kPathMarkStep = 250;
constexpr const char* kPathMark = "particle1.png";
constexpr const char* kSelectedNodeMark = "particle2.png";
constexpr const char* kNodeMark = "particle3.png";
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00FFFF;
// Selected items are drawn at full intensity, 255.
constexpr uint8_t kFaint = 110; // outlines of what is not selected

// The day's numbers the panel shows, and how each is kept (the time in ms, typed in s).
struct TNumberEdit {
    const char* Edit;
    int32_t TLevelInEpisod::*Field;
    int32_t Scale;
};
constexpr TNumberEdit kNumbers[] = {
    { "WEditor_TFPanel_EGoal", &TLevelInEpisod::Goal, 1 },
    { "WEditor_TFPanel_EExGoal", &TLevelInEpisod::ExGoal, 1 },
    { "WEditor_TFPanel_EGreatGoal", &TLevelInEpisod::GreatGoal, 1 },
    { "WEditor_TFPanel_ETime", &TLevelInEpisod::LevelTime, 1000 },
    { "WEditor_TFPanel_ESpeed", &TLevelInEpisod::SpeedLenta, 1 },
    { "WEditor_TFPanel_EBorn", &TLevelInEpisod::BornPeriod, 1 },
    { "WEditor_TFPanel_EPersons", &TLevelInEpisod::PersCount, 1 },
};

// Maps interface event names to handlers. All four radio buttons share one handler, because any
// change means all four flags are read again.
constexpr TScreenMethod<TEditorScreen> kMethods[] = {
    { "WGame_BEdit_MouseUp", &TEditorScreen::WGame_BEdit_MouseUp },
    { "WEditor_TFPanel_RBLenta_MouseUp", &TEditorScreen::WEditor_TFPanel_RB_MouseUp },
    { "WEditor_TFPanel_RBOblaka_MouseUp", &TEditorScreen::WEditor_TFPanel_RB_MouseUp },
    { "WEditor_TFPanel_RBUpgrade_MouseUp", &TEditorScreen::WEditor_TFPanel_RB_MouseUp },
    { "WEditor_TFPanel_RBPerson_MouseUp", &TEditorScreen::WEditor_TFPanel_RB_MouseUp },
    { "WEditor_TFPanel_BUp_MouseUp", &TEditorScreen::WEditor_TFPanel_BUp_MouseUp },
    { "WEditor_TFPanel_BDown_MouseUp", &TEditorScreen::WEditor_TFPanel_BDown_MouseUp },
    { "WEditor_TFPanel_BSave_MouseUp", &TEditorScreen::WEditor_TFPanel_BSave_MouseUp },
    { "WEditor_TFPanel_BLoad_MouseUp", &TEditorScreen::WEditor_TFPanel_BLoad_MouseUp },
    { "WEditor_TFPanel_BTry_MouseUp", &TEditorScreen::WEditor_TFPanel_BTry_MouseUp },
    { "WEditor_TFPanel_BQuit_MouseUp", &TEditorScreen::WEditor_TFPanel_BQuit_MouseUp },
};

// Steps a selection to the next index and wraps at the end. With count 3: -1 becomes 0, 0 becomes
// 1, 2 becomes 0. An empty list gives -1, meaning nothing is selected.
int32_t Wrapped(int32_t index, size_t count)
{
    return count == 0 ? -1 : (index + 1) % static_cast<int32_t>(count);
}

// Half-open test: the right and bottom edges are outside, so a press at x == Right misses the
// rectangle.
bool Inside(const TRect& r, int32_t x, int32_t y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

} // namespace

// methods_ registers kMethods with the context's method table, binding each event name to this
// object.
TEditorScreen::TEditorScreen(TScreenContext& context, TStandardLevelScreen& day)
    : c_(context)
    , day_(day)
    , methods_(context.Methods, *this, std::span<const TScreenMethod<TEditorScreen>>(kMethods))
{
}

TLevelSession* TEditorScreen::Session() const
{
    return day_.Session();
}

tLevel* TEditorScreen::Level() const
{
    TLevelSession* session = Session();
    return session ? &session->Level() : nullptr;
}

TEpisod* TEditorScreen::Episod() const
{
    TLevelSession* session = Session();
    return session ? c_.Tables.Episods.Episod(session->Day().Episod) : nullptr;
}

// Resolves the session's day to its entry in the episode's level list. Returns null when there is
// no session or episode, or when LevelIndex is negative or past the list's end.
TLevelInEpisod* TEditorScreen::Day() const
{
    TEpisod* episod = Episod();
    TLevelSession* session = Session();
    if (!episod || !session || session->Day().LevelIndex < 0
        || static_cast<size_t>(session->Day().LevelIndex) >= episod->Levels.size())
        return nullptr;
    return &episod->Levels[static_cast<size_t>(session->Day().LevelIndex)];
}

// ---- Entering and the panel -------------------------------------------------------------

void TEditorScreen::WGame_BEdit_MouseUp()
{
    TLevelSession* session = Session();
    // Editing opens only in debug mode and only while a day is running.
    if (!session || !c_.Options.IsDebugMode())
        return;
    // Every step runs inside LogAndCarryOn under this name, so a failure goes to the log instead
    // of leaving this handler.
    LogAndCarryOn(c_.Log, "Error WGame_BEdit_MouseUp", [&] {
        // The day is paused before the mode switch so it does not run while being edited. The
        // switch uses Call, not Request as the other handlers do.
        session->Pause();
        c_.Switch.Call(TScreenMode::smEditor);
        c_.Interface.HideModalList();
        c_.Interface.ShowModal(kWindow);
        c_.Interface.SetObjectProperty(kPanel, "Visible", "True");
        c_.Interface.SetObjectProperty(kPanel2, "Visible", "False");
        for (const char* radio : kRadios)
            c_.Interface.SetObjectProperty(radio, "Checked", "False");
        // Entering always starts with no radio checked and nothing selected, matching the
        // unchecked radios above. Any drag flag is left as it was.
        flags_ = {};
        node_ = place_ = upgrade_ = -1;
        // The nodes are read fresh from the first belt's script, so edits left over from an
        // earlier visit are dropped.
        ReadNodes();
        pathText_ = PathNodesText(nodes_);
        // The panel keeps its current Top; MovePanel is called only to recompute panelRect_ for
        // MouseDown's hit test.
        MovePanel(static_cast<int32_t>(VariantToInt(c_.Interface.GetObjectValue(kPanel, "Top"))));
        ShowNumbers();
        c_.Commands.MarkWholeScreen();
    });
}

void TEditorScreen::Enter(TScreenMode /*from*/)
{
    c_.Commands.MarkWholeScreen();
}

void TEditorScreen::WEditor_TFPanel_RB_MouseUp()
{
    ReadFlags();
}

// The flags are set independently, so more than one can be true. The other methods then give
// Person priority over Upgrade, and Upgrade over Lenta.
void TEditorScreen::ReadFlags()
{
    // A check reads back as "True" or "False".
    auto checked = [&](const char* name) {
        return EqualsNoCase(VariantToString(c_.Interface.GetObjectValue(name, "Checked")), "True");
    };
    flags_.Lenta = checked(kRadios[0]);
    flags_.Oblaka = checked(kRadios[1]);
    flags_.Upgrade = checked(kRadios[2]);
    flags_.Person = checked(kRadios[3]);
}

void TEditorScreen::WEditor_TFPanel_BUp_MouseUp()
{
    MovePanel(kPanelTop);
}
void TEditorScreen::WEditor_TFPanel_BDown_MouseUp()
{
    MovePanel(kPanelBottom);
}

// panelRect_ is rebuilt from the panel's own Left, Width and Height. Presses inside it are ignored
// by MouseDown, so the rectangle must follow every move.
void TEditorScreen::MovePanel(int32_t top)
{
    c_.Interface.SetObjectProperty(kPanel, "Top", IntToStr(top));
    auto value = [&](const char* prop) {
        return static_cast<int32_t>(VariantToInt(c_.Interface.GetObjectValue(kPanel, prop)));
    };
    const int32_t left = value("Left");
    panelRect_ = { left, top, left + value("Width"), top + value("Height") };
    c_.Commands.MarkWholeScreen();
}

void TEditorScreen::ShowNumbers()
{
    const TLevelInEpisod* day = Day();
    for (const TNumberEdit& row : kNumbers)
        c_.Interface.SetObjectProperty(row.Edit, "Caption", day ? IntToStr(day->*row.Field / row.Scale) : "");
}

// Each edit is parsed on its own. A bad one is logged and skipped, but the valid ones are still
// written to the day.
bool TEditorScreen::ReadNumbers()
{
    TLevelInEpisod* day = Day();
    if (!day)
        return false;
    bool clean = true;
    for (const TNumberEdit& row : kNumbers) {
        const std::string text = Trim(VariantToString(c_.Interface.GetObjectValue(row.Edit, "Caption")));
        std::optional<int64_t> value = StrictInt(text);
        // A number that does not fit keeps the day's own: a typo must not become a zero.
        if (!value || *value < 0 || *value > INT32_MAX / row.Scale) {
            c_.Log.WriteLog(std::string("Error WEditor: \"") + text + "\" in " + row.Edit + " is not a number");
            clean = false;
            continue;
        }
        // The product cannot overflow, because the bound above was checked first.
        day->*row.Field = static_cast<int32_t>(*value) * row.Scale;
    }
    if (tLevel* level = Level()) {
        // The goals count at once when the day is tried; time and speed when it loads.
        level->Goals.Goal = day->Goal;
        level->Goals.ExGoal = day->ExGoal;
        level->Goals.GreatGoal = day->GreatGoal;
    }
    return clean;
}

void TEditorScreen::WEditor_TFPanel_BSave_MouseUp()
{
    tLevel* level = Level();
    TLevelSession* session = Session();
    if (!level || !session)
        return;
    // The numbers are stored even when one of them fails, and saving goes ahead anyway. The nodes
    // go into the belt path before the level file is written, so the file holds the current path.
    ReadNumbers();
    WriteNodes();
    // The episode file is written only when the level file was saved.
    if (SaveLevelFile(c_, *level))
        SaveEpisodFile(c_, session->Day().Episod, session->Day().LevelIndex);
}

void TEditorScreen::WEditor_TFPanel_BLoad_MouseUp()
{
    TLevelSession* session = Session();
    if (!session)
        return;
    // The day is copied before StartDay, which restarts the day from its file. After that call the
    // old session is not used. The typed numbers are stored into the episode's day first, so the
    // restarted day uses them.
    const TLevelDay day = session->Day();
    ReadNumbers();
    if (day_.StartDay(day.Episod, day.LevelIndex))
        WGame_BEdit_MouseUp();
}

void TEditorScreen::WEditor_TFPanel_BTry_MouseUp()
{
    TLevelSession* session = Session();
    if (!session)
        return;
    // Typed numbers and moved nodes are applied before the day restarts. Start and then Resume run
    // it from where the edits leave it.
    ReadNumbers();
    WriteNodes();
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kGameWindow);
    session->Start();
    session->Resume();
    c_.Switch.Request(TScreenMode::smLevel);
    c_.Commands.MarkWholeScreen();
}

void TEditorScreen::WEditor_TFPanel_BQuit_MouseUp()
{
    // The day is abandoned for the title; the list of days opens over it.
    day_.WAbortLevel_BOk_MouseUp();
    c_.Journey.Report({TJourneyEvent::CustomDaysChosen});
}

// ---- The belt's nodes --------------------------------------------------------------------

void TEditorScreen::ReadNodes()
{
    // Only the first belt's path is edited. With no level or no belts, the list stays empty.
    tLevel* level = Level();
    nodes_.clear();
    if (level && !level->Lentas.empty())
        nodes_ = ReadPathNodes(level->Lentas.front().PathScript);
    // The selection is dropped if it no longer points into the reread list.
    if (node_ >= static_cast<int32_t>(nodes_.size()))
        node_ = -1;
}

void TEditorScreen::WriteNodes()
{
    tLevel* level = Level();
    // pathText_ is rebuilt even when nothing is written back.
    pathText_ = PathNodesText(nodes_);
    if (!level || level->Lentas.empty() || nodes_.empty())
        return;
    const std::string script = BeltPathScript(nodes_);
    // An unchanged script is not set again. The set is wrapped so that a script the belt rejects
    // is logged instead of leaving the caller.
    if (script == level->Lentas.front().PathScript)
        return;
    LogAndCarryOn(c_.Log, "Error WEditor: path", [&] { level->Lentas.front().SetPathScript(script); });
}

void TEditorScreen::ChangeNode(double firstDelta, double secondDelta)
{
    // Works on node_ whatever the radio flags say, and does nothing when no node is selected.
    if (node_ < 0 || static_cast<size_t>(node_) >= nodes_.size())
        return;
    TPathNode& node = nodes_[static_cast<size_t>(node_)];
    node.FirstAngle += firstDelta;
    node.SecondAngle += secondDelta;
}

// ---- Items: path nodes, customer places, upgrade pictures ----------------------------------

void TEditorScreen::SelectNext()
{
    // Only the kind of item chosen by the flags advances, in priority order. With no flag set,
    // Space changes nothing.
    if (flags_.Person) {
        if (tLevel* level = Level())
            place_ = Wrapped(place_, level->Scene.PersPosition.size());
    } else if (flags_.Upgrade) {
        if (TEpisod* episod = Episod())
            upgrade_ = Wrapped(upgrade_, episod->UpgradeItems.size());
    } else if (flags_.Lenta) {
        node_ = Wrapped(node_, nodes_.size());
    }
}

// Returns the selected kind's position, or {0,0} for a negative or out-of-range index. Belt nodes
// hold doubles and are rounded, so 100.6 gives 101.
TPoint TEditorScreen::ItemPos(int32_t index) const
{
    if (index < 0)
        return {};
    const size_t i = static_cast<size_t>(index);
    if (flags_.Person) {
        const tLevel* level = Level();
        if (level && i < level->Scene.PersPosition.size())
            return { level->Scene.PersPosition[i].X, level->Scene.PersPosition[i].Y };
    } else if (flags_.Upgrade) {
        const TEpisod* episod = Episod();
        if (episod && i < episod->UpgradeItems.size())
            return episod->UpgradeItems[i].Pos;
    } else if (flags_.Lenta && i < nodes_.size()) {
        return { static_cast<int32_t>(std::lround(nodes_[i].X)), static_cast<int32_t>(std::lround(nodes_[i].Y)) };
    }
    return {};
}

void TEditorScreen::SetItemPos(int32_t index, TPoint pos)
{
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    if (flags_.Person) {
        tLevel* level = Level();
        if (level && i < level->Scene.PersPosition.size()) {
            level->Scene.PersPosition[i].X = pos.X;
            level->Scene.PersPosition[i].Y = pos.Y;
        }
    } else if (flags_.Upgrade) {
        TEpisod* episod = Episod();
        if (episod && i < episod->UpgradeItems.size())
            episod->UpgradeItems[i].Pos = pos;
    } else if (flags_.Lenta && i < nodes_.size()) {
        // Node coordinates are set from whole pixels, so moving a node snaps it to the integer
        // position ItemPos gave.
        nodes_[i].X = pos.X;
        nodes_[i].Y = pos.Y;
    }
}

void TEditorScreen::MoveSelected(int32_t dx, int32_t dy)
{
    // The index moved is the selection of the kind the flags pick, using the same priority as
    // SelectNext.
    const int32_t index = flags_.Person ? place_ : flags_.Upgrade ? upgrade_ : flags_.Lenta ? node_ : -1;
    if (index < 0)
        return;
    TPoint p = ItemPos(index);
    SetItemPos(index, { p.X + dx, p.Y + dy });
}

int32_t TEditorScreen::ItemAt(int32_t x, int32_t y) const
{
    size_t count = 0;
    if (flags_.Person) {
        const tLevel* level = Level();
        count = level ? level->Scene.PersPosition.size() : 0;
    } else if (flags_.Upgrade) {
        const TEpisod* episod = Episod();
        count = episod ? episod->UpgradeItems.size() : 0;
    } else if (flags_.Lenta) {
        count = nodes_.size();
    }
    // Items are scanned in list order; the first one whose centre is within 16 pixels on both axes
    // wins, so for overlapping items the lower index is taken. Example: a press at (110,95) takes
    // an item at (100,100).
    for (size_t i = 0; i < count; ++i) {
        TPoint p = ItemPos(static_cast<int32_t>(i));
        if (std::abs(p.X - x) <= kPickRadius && std::abs(p.Y - y) <= kPickRadius)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool TEditorScreen::KeyDown(const TQelKeyEvent& event)
{
    if (!Level())
        return false;
    const bool ctrl = (event.Shift & ShiftState::Ctrl) != 0;
    // The 50-pixel Ctrl step applies only when Lenta is the sole flag of the three. Otherwise Ctrl
    // gives 10, and without Ctrl every key moves 1.
    const int32_t step
        = ctrl ? (flags_.Lenta && !flags_.Person && !flags_.Upgrade ? kNodeCtrlStep : kPlaceCtrlStep) : kStep;
    bool nodesChanged = false;
    switch (event.Key) {
    case kSpace:
        SelectNext();
        break;
    case kLeft:
        MoveSelected(-step, 0);
        break;
    case kRight:
        MoveSelected(step, 0);
        break;
    case kUp:
        MoveSelected(0, -step);
        break;
    case kDown:
        MoveSelected(0, step);
        break;
    case Letter('Z'):
        ChangeNode(-kNodeValueStep, 0);
        break;
    case Letter('X'):
        ChangeNode(kNodeValueStep, 0);
        break;
    case Letter('S'):
        ChangeNode(0, -kNodeValueStep);
        break;
    case Letter('A'):
        ChangeNode(0, kNodeValueStep);
        break;
    case Letter('Q'):
        ChangeNode(-kNodeValueStep, -kNodeValueStep);
        break;
    case Letter('W'):
        ChangeNode(kNodeValueStep, kNodeValueStep);
        break;
    case kF1:
        // F1 appends a node whatever the mode, but it is written to the belt only when Lenta is
        // checked.
        nodes_.push_back(kNewNode);
        break;
    // Keys not handled here go back to the caller unconsumed.
    default:
        return false;
    }
    // Any handled key, Space included, writes the nodes back while Lenta is checked. Nothing
    // changed is not written, because WriteNodes compares the scripts.
    nodesChanged = flags_.Lenta;
    if (nodesChanged)
        WriteNodes();
    c_.Commands.MarkWholeScreen();
    return true;
}

void TEditorScreen::MouseDown(const TQelMouseEvent& event)
{
    // Presses on the panel belong to its controls, and only the left button picks an item.
    if (Inside(panelRect_, event.X, event.Y) || event.Button != TQelMouseButton::Left)
        return;
    const int32_t index = ItemAt(event.X, event.Y);
    if (index < 0)
        return;
    if (flags_.Person)
        place_ = index;
    else if (flags_.Upgrade)
        upgrade_ = index;
    else if (flags_.Lenta)
        node_ = index;
    // The drag starts only on a hit, and it moves whatever MoveSelected picks.
    dragging_ = true;
    dragFrom_ = { event.X, event.Y };
}

void TEditorScreen::MouseMove(const TQelMouseEvent& event)
{
    if (!dragging_)
        return;
    // Each move applies only the step since the last event, so the item follows the pointer
    // without drifting.
    MoveSelected(event.X - dragFrom_.X, event.Y - dragFrom_.Y);
    dragFrom_ = { event.X, event.Y };
    c_.Commands.MarkWholeScreen();
}

void TEditorScreen::MouseUp(const TQelMouseEvent& /*event*/)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // During a drag, nodes change only in nodes_; they reach the belt's path when the button is
    // released.
    if (flags_.Lenta)
        WriteNodes();
}

// ---- Drawing -----------------------------------------------------------------------------

void TEditorScreen::Draw()
{
    // The day is drawn first, so the outlines lie on top of it.
    day_.Draw();
    LogAndCarryOn(c_.Log, "Error DrawEditor", [&] { DrawOutlines(); });
}

void TEditorScreen::DrawOutlines()
{
    auto box = [&](TRect r, uint32_t colour, uint8_t intensity) {
        c_.Surfaces.DrawWuLine(kFrame, colour, intensity, r.Left, r.Top, r.Right, r.Top);
        c_.Surfaces.DrawWuLine(kFrame, colour, intensity, r.Right, r.Top, r.Right, r.Bottom);
        c_.Surfaces.DrawWuLine(kFrame, colour, intensity, r.Right, r.Bottom, r.Left, r.Bottom);
        c_.Surfaces.DrawWuLine(kFrame, colour, intensity, r.Left, r.Bottom, r.Left, r.Top);
    };
    // Makes a square of side 2 × half centred on p: half 12 around (100,100) gives 88..112.
    auto around = [](TPoint p, int32_t half) { return TRect { p.X - half, p.Y - half, p.X + half, p.Y + half }; };

    if (const TEpisod* episod = Episod())
        for (size_t i = 0; i < episod->UpgradeItems.size(); ++i) {
            const TUpgradeItem& item = episod->UpgradeItems[i];
            int32_t w = kPlaceBox, h = kPlaceBox;
            const int index = c_.Surfaces.IndexOfSurface(item.FileName);
            if (const TSurface* surface = index >= 0 ? c_.Surfaces.SurfaceAt(index) : nullptr) {
                w = surface->Width;
                h = surface->Height;
            }
            const bool selected = flags_.Upgrade && upgrade_ == static_cast<int32_t>(i);
            // An upgrade box sits at the picture's top-left and takes the picture's size. It is
            // full intensity only when Upgrade is checked and this item is selected.
            box({ item.Pos.X, item.Pos.Y, item.Pos.X + w, item.Pos.Y + h }, kYellow, selected ? 255 : kFaint);
        }
    if (const tLevel* level = Level())
        for (size_t i = 0; i < level->Scene.PersPosition.size(); ++i) {
            const TPersPlace& place = level->Scene.PersPosition[i];
            const bool selected = flags_.Person && place_ == static_cast<int32_t>(i);
            // Place boxes are centred on the place, unlike upgrade boxes.
            box(around({ place.X, place.Y }, kPlaceBox / 2), kWhite, selected ? 255 : kFaint);
        }
    DrawBeltPaths();
    // Straight lines join consecutive nodes in list order, drawn over the belt's real track.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const TPathNode& node = nodes_[i];
        if (i > 0)
            c_.Surfaces.DrawWuLine(kFrame, kWhite, kFaint, nodes_[i - 1].X, nodes_[i - 1].Y, node.X, node.Y);
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const TPoint at{static_cast<int32_t>(std::lround(nodes_[i].X)), static_cast<int32_t>(std::lround(nodes_[i].Y))};
        const bool selected = flags_.Lenta && node_ == static_cast<int32_t>(i);
        // Each node gets its mark picture, the selected one a different picture. A box is drawn
        // only when the picture is unavailable.
        if (!DrawMark(selected ? kSelectedNodeMark : kNodeMark, at))
            box(around(at, kNodeBox / 2), kWhite, selected ? 255 : kFaint);
    }
}

// Each belt's track as the pieces ride it: a dot every kPathMarkStep path units, so the
// spacing shows where the path runs fast (dots far apart) and where it bends.
void TEditorScreen::DrawBeltPaths()
{
    const tLevel* level = Level();
    if (!level)
        return;
    for (const TLenta& lenta : level->Lentas) {
        if (!lenta.Active())
            continue;
        // Marks are placed at positions 0, 250, 500, and so on, up to and including PathLength.
        // Belts that are not active are skipped.
        for (int32_t position = 0; position <= lenta.PathLength; position += kPathMarkStep) {
            const TLentaPoint p = lenta.PointAt(position);
            DrawMark(kPathMark, {static_cast<int32_t>(std::lround(p.X)), static_cast<int32_t>(std::lround(p.Y))});
        }
    }
}

// A mark picture centred on a point; false when the picture cannot be had.
bool TEditorScreen::DrawMark(const char* picture, TPoint at)
{
    int32_t width = 0, height = 0;
    if (!c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, picture) ||
        !c_.Surfaces.GetSurfaceSize(picture, width, height))
        return false;
    // Half the picture's size is subtracted so the picture is centred: a 16×16 mark at (100,100)
    // is drawn from (92,92).
    c_.Surfaces.DrawWithAlphaChannel(picture, kFrame, at.X - width / 2, at.Y - height / 2);
    return true;
}
