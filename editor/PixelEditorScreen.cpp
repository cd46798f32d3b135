// The heap editor over a pixel day: its handlers, the element picker and the outlines.
#include "editor/PixelEditorScreen.h"

#include "editor/EditorFiles.h"
#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/level/DayVariant.h"
#include "screens/level/LevelScreen.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <filesystem>

namespace {

// This screen shows panel 2 and hides panel 1, the reverse of the standard editor.
const std::string kWindow = "WEditor";
const std::string kPanel = "WEditor_TFPanel";
const std::string kPanel2 = "WEditor_TFPanel2";
const std::string kGameWindow = "WGame";
// The panel's controls that its arrow buttons hide and show again.
constexpr const char* kControls[] = { "WEditor_TFPanel2_BNew", "WEditor_TFPanel2_BClone", "WEditor_TFPanel2_BDelete",
    "WEditor_TFPanel2_EAngle", "WEditor_TFPanel2_BAngle", "WEditor_TFPanel2_CBFlip", "WEditor_TFPanel2_BUp",
    "WEditor_TFPanel2_BDown", "WEditor_TFPanel2_BMaxUp", "WEditor_TFPanel2_BMaxDown", "WEditor_TFPanel2_BSave",
    "WEditor_TFPanel2_BLoad", "WEditor_TFPanel2_BQuit" };

// A new heap picture starts in the middle of the screen; a clone stands this far right
// and down of its original, so both can be seen.
constexpr TPoint kNewHeapPos { 400, 300 };
// A clone of a picture at (200,150) is placed at (210,160).
constexpr int32_t kCloneShift = 10;
// The element picker: cells of this size, row after row, below the bar.
constexpr int32_t kCell = 96;
constexpr int32_t kCellsTop = 48;
// 800 / 96 gives 8 cells per row.
constexpr int32_t kCellsPerRow = 800 / kCell;
constexpr uint32_t kWhite = 0xFFFFFF;
// One notch of the wheel (120 units) scrolls the picker this many pixels.
constexpr int32_t kWheelNotch = 120;
// MouseWheel scales the wheel's delta by these two: a delta of 120 scrolls 100 pixels, and a delta
// of 60 scrolls 50.
constexpr int32_t kScrollPerNotch = 100;
constexpr uint16_t kLeftKey = 37;
constexpr uint16_t kUpKey = 38;
constexpr uint16_t kRightKey = 39;
constexpr uint16_t kDownKey = 40;
constexpr uint16_t kF3 = 114;
constexpr uint32_t kGrey = 0x808080;
// The folder of element pictures beside the program's, and the one picture in it that
// is a button, not an element.
const char kElementFolder[] = "../Kostum";
// Matched without regard to case, like the .png ending.
const char kNotAnElement[] = "udfbutton.png";

// Maps interface event names to handlers. The arrow buttons (spelled Arraw here, as in the
// interface) only hide or show the controls.
constexpr TScreenMethod<TPixelEditorScreen> kMethods[] = {
    { "WGame_TFPixel_BEdit_MouseUp", &TPixelEditorScreen::WGame_TFPixel_BEdit_MouseUp },
    { "WEditor_TFPanel2_BNew_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BNew_MouseUp },
    { "WEditor_TFPanel2_BClone_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BClone_MouseUp },
    { "WEditor_TFPanel2_BDelete_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BDelete_MouseUp },
    { "WEditor_TFPanel2_BAngle_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BAngle_MouseUp },
    { "WEditor_TFPanel2_CBFlip_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_CBFlip_MouseUp },
    { "WEditor_TFPanel2_BUp_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BUp_MouseUp },
    { "WEditor_TFPanel2_BDown_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BDown_MouseUp },
    { "WEditor_TFPanel2_BMaxUp_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BMaxUp_MouseUp },
    { "WEditor_TFPanel2_BMaxDown_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BMaxDown_MouseUp },
    { "WEditor_TFPanel2_BArrawUp_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BArrawUp_MouseUp },
    { "WEditor_TFPanel2_BArrawDown_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BArrawDown_MouseUp },
    { "WEditor_TFPanel2_BSave_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BSave_MouseUp },
    { "WEditor_TFPanel2_BLoad_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BLoad_MouseUp },
    { "WEditor_TFPanel2_BQuit_MouseUp", &TPixelEditorScreen::WEditor_TFPanel2_BQuit_MouseUp },
};

// The picture's size as loaded; nothing known gives an empty size.
TPoint PictureSize(const TSurfEngine& surfaces, const std::string& name)
{
    // A picture that is not loaded gives size 0×0. MouseDown can then never hit it, and
    // DrawOutlines draws it as a point.
    const int index = surfaces.IndexOfSurface(name);
    const TSurface* surface = index >= 0 ? surfaces.SurfaceAt(index) : nullptr;
    return surface ? TPoint { surface->Width, surface->Height } : TPoint {};
}

} // namespace

TPixelEditorScreen::TPixelEditorScreen(TScreenContext& context, TStandardLevelScreen& day, IDayVariant& pixel)
    : c_(context)
    , day_(day)
    , pixel_(pixel)
    , methods_(context.Methods, *this, std::span<const TScreenMethod<TPixelEditorScreen>>(kMethods))
{
}

// Only picture-search days can be edited here. On any other day every handler that checks Level
// does nothing.
tLevel* TPixelEditorScreen::Level() const
{
    TLevelSession* session = day_.Session();
    return session && session->Rules().Kind() == TDayKind::PictureSearch ? &session->Level() : nullptr;
}

void TPixelEditorScreen::Enter(TScreenMode /*from*/)
{
    c_.Commands.MarkWholeScreen();
}

void TPixelEditorScreen::WGame_TFPixel_BEdit_MouseUp()
{
    TLevelSession* session = day_.Session();
    if (!Level() || !c_.Options.IsDebugMode())
        return;
    // session cannot be null here, because Level returned non-null only with a session.
    session->Pause();
    c_.Switch.Call(TScreenMode::smPixelEditor);
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kWindow);
    c_.Interface.SetObjectProperty(kPanel, "Visible", "False");
    c_.Interface.SetObjectProperty(kPanel2, "Visible", "True");
    ShowControls(true);
    // Every entry starts with nothing selected.
    Select(-1);
}

void TPixelEditorScreen::Select(int32_t index)
{
    // The index is stored even when it is out of range. The angle and flip fields are refreshed
    // only for a valid picture, so -1 leaves them showing the last one.
    selected_ = index;
    const tLevel* level = Level();
    if (level && index >= 0 && static_cast<size_t>(index) < level->Scene.HeapPictures.size()) {
        const tHeapRec& heap = level->Scene.HeapPictures[static_cast<size_t>(index)];
        c_.Interface.SetObjectProperty("WEditor_TFPanel2_EAngle", "Caption", IntToStr(heap.Angle));
        c_.Interface.SetObjectProperty("WEditor_TFPanel2_CBFlip", "Checked", heap.Flip ? "True" : "False");
    }
    c_.Commands.MarkWholeScreen();
}

// The day's heaps and background are rebuilt from the level after each change that should show, so
// the drawn day follows the edit list.
void TPixelEditorScreen::Remake()
{
    TLevelSession* session = day_.Session();
    if (!session)
        return;
    LogAndCarryOn(c_.Log, "Error PixelEditor", [&] {
        pixel_.PrepareHeaps(session->Level());
        pixel_.MakeBackground(*session);
    });
    c_.Commands.MarkWholeScreen();
}

void TPixelEditorScreen::WEditor_TFPanel2_BNew_MouseUp()
{
    if (!Level())
        return;
    // The element list is gathered again each time the picker opens, and the picker opens scrolled
    // to the top.
    elements_ = ElementPictures();
    scroll_ = 0;
    c_.Switch.Request(TScreenMode::smSelectElements);
    c_.Commands.MarkWholeScreen();
}

void TPixelEditorScreen::WEditor_TFPanel2_BClone_MouseUp()
{
    tLevel* level = Level();
    if (!level || selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
        return;
    tHeapRec copy = level->Scene.HeapPictures[static_cast<size_t>(selected_)];
    copy.Pos = { copy.Pos.X + kCloneShift, copy.Pos.Y + kCloneShift };
    // Named by the list's size before the push, so with 5 pictures the clone is Heap5 and sits at
    // index 5.
    copy.SecondName = "Heap" + IntToStr(static_cast<int64_t>(level->Scene.HeapPictures.size()));
    level->Scene.HeapPictures.push_back(std::move(copy));
    Remake();
    // The clone becomes the selection.
    Select(static_cast<int32_t>(level->Scene.HeapPictures.size()) - 1);
}

void TPixelEditorScreen::WEditor_TFPanel2_BDelete_MouseUp()
{
    tLevel* level = Level();
    if (!level || selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
        return;
    // The selection is cleared after the erase, because its index would now point at the next
    // picture.
    level->Scene.HeapPictures.erase(level->Scene.HeapPictures.begin() + selected_);
    Remake();
    Select(-1);
}

void TPixelEditorScreen::WEditor_TFPanel2_BAngle_MouseUp()
{
    tLevel* level = Level();
    if (!level || selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
        return;
    const std::string text = Trim(VariantToString(c_.Interface.GetObjectValue("WEditor_TFPanel2_EAngle", "Caption")));
    std::optional<int64_t> angle = StrictInt(text);
    // Whole turns only; a typo leaves the picture as it stands.
    if (!angle || *angle < -360 || *angle > 360) {
        c_.Log.WriteLog("Error WEditor_TFPanel2_BAngle_MouseUp: \"" + text + "\" is not an angle");
        return;
    }
    // The picture's angle changes only when the typed text is accepted.
    level->Scene.HeapPictures[static_cast<size_t>(selected_)].Angle = static_cast<int32_t>(*angle);
    Remake();
}

void TPixelEditorScreen::WEditor_TFPanel2_CBFlip_MouseUp()
{
    tLevel* level = Level();
    if (!level || selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
        return;
    // The flag follows the checkbox as the click leaves it.
    level->Scene.HeapPictures[static_cast<size_t>(selected_)].Flip
        = EqualsNoCase(VariantToString(c_.Interface.GetObjectValue("WEditor_TFPanel2_CBFlip", "Checked")), "True");
    Remake();
}

void TPixelEditorScreen::MoveTo(int32_t to)
{
    tLevel* level = Level();
    if (!level || selected_ < 0)
        return;
    std::vector<tHeapRec>& heaps = level->Scene.HeapPictures;
    const int32_t count = static_cast<int32_t>(heaps.size());
    if (selected_ >= count)
        return;
    // Targets past either end are clamped. With 4 pictures, selected 1 and target INT32_MAX, the
    // target is 3: the picture is erased, leaving 3, and inserted at index 3, the end.
    to = std::clamp(to, 0, count - 1);
    if (to == selected_)
        return;
    tHeapRec moved = std::move(heaps[static_cast<size_t>(selected_)]);
    heaps.erase(heaps.begin() + selected_);
    heaps.insert(heaps.begin() + to, std::move(moved));
    // The selection follows the moved picture.
    selected_ = to;
    Remake();
}

void TPixelEditorScreen::WEditor_TFPanel2_BUp_MouseUp()
{
    // Up moves towards the end of the list, which MouseDown treats as on top. Down moves towards
    // the start.
    MoveTo(selected_ + 1);
}
void TPixelEditorScreen::WEditor_TFPanel2_BDown_MouseUp()
{
    MoveTo(selected_ - 1);
}
void TPixelEditorScreen::WEditor_TFPanel2_BMaxUp_MouseUp()
{
    MoveTo(INT32_MAX);
}
void TPixelEditorScreen::WEditor_TFPanel2_BMaxDown_MouseUp()
{
    MoveTo(0);
}

void TPixelEditorScreen::ShowControls(bool shown)
{
    for (const char* name : kControls)
        c_.Interface.SetObjectProperty(name, "Visible", shown ? "True" : "False");
}

void TPixelEditorScreen::WEditor_TFPanel2_BArrawUp_MouseUp()
{
    ShowControls(false);
}
void TPixelEditorScreen::WEditor_TFPanel2_BArrawDown_MouseUp()
{
    ShowControls(true);
}

void TPixelEditorScreen::WEditor_TFPanel2_BSave_MouseUp()
{
    if (const tLevel* level = Level())
        SaveLevelFile(c_, *level);
}

void TPixelEditorScreen::WEditor_TFPanel2_BLoad_MouseUp()
{
    TLevelSession* session = day_.Session();
    if (!session)
        return;
    // The day is copied before StartDay replaces the running day; on success the editor is entered
    // again.
    const TLevelDay day = session->Day();
    if (day_.StartDay(day.Episod, day.LevelIndex))
        WGame_TFPixel_BEdit_MouseUp();
}

void TPixelEditorScreen::WEditor_TFPanel2_BQuit_MouseUp()
{
    // Unlike the other handlers, this one does not check Level, so it returns to the game window
    // on any day and skips only the session steps when there is none.
    TLevelSession* session = day_.Session();
    c_.Interface.HideModalList();
    c_.Interface.ShowModal(kGameWindow);
    if (session) {
        session->Start();
        session->Resume();
    }
    c_.Commands.MarkWholeScreen();
    c_.Switch.Request(TScreenMode::smPixelLevel);
}

// ---- The element picker --------------------------------------------------------------------

std::vector<std::string> TPixelEditorScreen::ElementPictures() const
{
    std::vector<std::string> names;
    // The folder is resolved against the program's folder, not the working folder.
    const std::filesystem::path folder = c_.ProgramFolder / kElementFolder;
    for (const std::string& name : ListFolder(folder)) {
        // A file counts as an element when its name ends in .png in any case, is longer than the
        // ending, is not the button picture, and is already loaded or loads now.
        if (!EqualsNoCase(name, kNotAnElement) && name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".png")
            && (c_.Surfaces.IndexOfSurface(name) >= 0 || c_.Surfaces.LoadPngFromFile(name, folder / name)))
            names.push_back(name);
    }
    // Without that folder the day's own heap pictures are the elements.
    if (names.empty())
        if (const tLevel* level = Level())
            for (const tHeapRec& heap : level->Scene.HeapPictures)
                if (std::find(names.begin(), names.end(), heap.FileName) == names.end())
                    names.push_back(heap.FileName);
    return names;
}

TRect TPixelEditorScreen::ElementCell(size_t index) const
{
    // Cells fill row after row, eight to a row. Index 10 is column 2, row 1, so with no scroll it
    // spans x 192..288 and y 144..240.
    const int32_t column = static_cast<int32_t>(index) % kCellsPerRow;
    const int32_t row = static_cast<int32_t>(index) / kCellsPerRow;
    const int32_t top = kCellsTop + row * kCell - scroll_;
    return { column * kCell, top, (column + 1) * kCell, top + kCell };
}

bool TPixelEditorScreen::KeyDown(const TQelKeyEvent& event)
{
    if (!c_.Options.IsDebugMode() || !Level())
        return false;
    // In the picker, any key closes it without adding anything.
    if (c_.Shell.ScreenMode == TScreenMode::smSelectElements) {
        c_.Switch.Request(TScreenMode::smPixelEditor);
        c_.Commands.MarkWholeScreen();
        return true;
    }
    struct TNudge {
        uint16_t Key;
        TPoint Step;
    };
    constexpr TNudge kNudges[] = {
        { kLeftKey, { -1, 0 } }, { kRightKey, { 1, 0 } }, { kUpKey, { 0, -1 } }, { kDownKey, { 0, 1 } } };
    if (event.Key == kF3) {
        WEditor_TFPanel2_BNew_MouseUp();
        return true;
    }
    tLevel* level = Level();
    for (const TNudge& nudge : kNudges) {
        if (event.Key != nudge.Key)
            continue;
        // An arrow with nothing selected is still consumed.
        if (selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
            return true;
        TPoint& pos = level->Scene.HeapPictures[static_cast<size_t>(selected_)].Pos;
        // Each press moves the picture one pixel and rebuilds the day at once.
        pos = { pos.X + nudge.Step.X, pos.Y + nudge.Step.Y };
        Remake();
        return true;
    }
    return false;
}

void TPixelEditorScreen::MouseWheel(const TQelWheelEvent& event)
{
    if (c_.Shell.ScreenMode != TScreenMode::smSelectElements || elements_.empty())
        return;
    // rows is rounded up: 9 elements make 2 rows.
    const int32_t rows = (static_cast<int32_t>(elements_.size()) + kCellsPerRow - 1) / kCellsPerRow;
    // most is how far the last row can scroll before its bottom meets the screen's bottom. It is 0
    // when all rows already fit.
    const int32_t most = std::max(0, kCellsTop + rows * kCell - kScreenHeight);
    // Away from the player goes back up the list.
    scroll_ = std::clamp(scroll_ - event.Delta * kScrollPerNotch / kWheelNotch, 0, most);
    c_.Commands.MarkWholeScreen();
}

void TPixelEditorScreen::MouseDown(const TQelMouseEvent& event)
{
    if (event.Button != TQelMouseButton::Left)
        return;
    tLevel* level = Level();
    if (!level)
        return;
    if (c_.Shell.ScreenMode == TScreenMode::smSelectElements) {
        // The first cell containing the press is taken. A press outside every cell leaves the
        // picker open.
        LogAndCarryOn(c_.Log, "Error MouseDownInSelectElements", [&] {
            for (size_t i = 0; i < elements_.size(); ++i) {
                const TRect cell = ElementCell(i);
                if (event.X < cell.Left || event.X >= cell.Right || event.Y < cell.Top || event.Y >= cell.Bottom)
                    continue;
                tHeapRec heap;
                heap.FileName = elements_[i];
                heap.Pos = kNewHeapPos;
                heap.SecondName = "Heap" + IntToStr(static_cast<int64_t>(level->Scene.HeapPictures.size()));
                // The new picture is added to the level in the middle of the screen, selected, and
                // the picker closes.
                heap.Loaded = true;
                level->Scene.HeapPictures.push_back(std::move(heap));
                Remake();
                Select(static_cast<int32_t>(level->Scene.HeapPictures.size()) - 1);
                c_.Switch.Request(TScreenMode::smPixelEditor);
                return;
            }
        });
        return;
    }
    // A press on the bar is the bar's, not the picture's under it.
    auto value = [&](const char* prop) {
        // The panel's rectangle is read from the interface on every press, so it follows the panel
        // wherever it stands.
        return static_cast<int32_t>(VariantToInt(c_.Interface.GetObjectValue(kPanel2, prop)));
    };
    const int32_t left = value("Left"), top = value("Top");
    if (event.X >= left && event.X < left + value("Width") && event.Y >= top && event.Y < top + value("Height"))
        return;
    // The last drawn lies on top: it is the one a press takes.
    const std::vector<tHeapRec>& heaps = level->Scene.HeapPictures;
    // The list is walked backwards so the highest index, the picture on top, wins.
    for (size_t k = heaps.size(); k-- > 0;) {
        const TPoint size = PictureSize(c_.Surfaces, heaps[k].FileName);
        if (event.X >= heaps[k].Pos.X && event.X < heaps[k].Pos.X + size.X && event.Y >= heaps[k].Pos.Y
            && event.Y < heaps[k].Pos.Y + size.Y) {
            Select(static_cast<int32_t>(k));
            dragging_ = true;
            dragFrom_ = { event.X, event.Y };
            return;
        }
    }
}

void TPixelEditorScreen::MouseMove(const TQelMouseEvent& event)
{
    tLevel* level = Level();
    if (!dragging_ || !level || selected_ < 0 || static_cast<size_t>(selected_) >= level->Scene.HeapPictures.size())
        return;
    TPoint& pos = level->Scene.HeapPictures[static_cast<size_t>(selected_)].Pos;
    // Only the step since the last event is added. The day is not rebuilt until the button is
    // released.
    pos = { pos.X + event.X - dragFrom_.X, pos.Y + event.Y - dragFrom_.Y };
    dragFrom_ = { event.X, event.Y };
    c_.Commands.MarkWholeScreen();
}

void TPixelEditorScreen::MouseUp(const TQelMouseEvent& /*event*/)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // One rebuild at the release stands for the whole drag.
    Remake();
}

// ---- Drawing -----------------------------------------------------------------------------

void TPixelEditorScreen::Draw()
{
    LogAndCarryOn(c_.Log, "Error DrawPixelEditor", [&] {
        // In the picker, only the element cells are drawn, not the day.
        if (c_.Shell.ScreenMode == TScreenMode::smSelectElements) {
            DrawElements();
            return;
        }
        day_.Draw();
        DrawOutlines();
    });
}

void TPixelEditorScreen::DrawElements()
{
    // The whole 800×600 frame is cleared first, so nothing of the day shows behind the cells.
    c_.Surfaces.FillSurfaceRect(kFrame, 0, { 0, 0, 800, 600 });
    for (size_t i = 0; i < elements_.size(); ++i) {
        const TRect cell = ElementCell(i);
        // Each element is drawn at its cell's top-left, with the scroll already applied by
        // ElementCell.
        c_.Surfaces.DrawWithAlphaChannel(elements_[i], kFrame, cell.Left, cell.Top, 255, TRect { 0, 0, kCell, kCell });
    }
}

void TPixelEditorScreen::DrawOutlines()
{
    const tLevel* level = Level();
    if (!level)
        return;
    for (size_t i = 0; i < level->Scene.HeapPictures.size(); ++i) {
        const tHeapRec& heap = level->Scene.HeapPictures[i];
        const TPoint size = PictureSize(c_.Surfaces, heap.FileName);
        // The selected picture is outlined white and the others grey, all at full intensity.
        const uint32_t colour = static_cast<int32_t>(i) == selected_ ? kWhite : kGrey;
        const double l = heap.Pos.X, t = heap.Pos.Y, r = heap.Pos.X + size.X, b = heap.Pos.Y + size.Y;
        c_.Surfaces.DrawWuLine(kFrame, colour, 255, l, t, r, t);
        c_.Surfaces.DrawWuLine(kFrame, colour, 255, r, t, r, b);
        c_.Surfaces.DrawWuLine(kFrame, colour, 255, r, b, l, b);
        c_.Surfaces.DrawWuLine(kFrame, colour, 255, l, b, l, t);
    }
}
