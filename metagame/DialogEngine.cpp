// The dialog-script player: the due lines of each tick, what each command does, the
// moves, fades and animations of the objects a script made, pauses passed by a press or
// a key, and the skip to the EndForSkip line.
#include "metagame/DialogEngine.h"

#include "foundation/DataSource.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <variant>

namespace {

// Music changes of a script fade out and in over this long.
constexpr int32_t kMusicFadeMs = 1000;
// A move ends this close to its target (pixels, on each axis), a fade this close to its
// opacity; both then snap to the target.
constexpr double kMoveSnap = 9;
// Measured in alpha units on the 0 to 255 scale.
constexpr double kFadeSnap = 20;
constexpr double kMsPerSecond = 1000;
// The script that points the player at a piece with the cursor effect.
constexpr std::string_view kBeginLevelScript = "Script_Dialog_BeginLevel.xml";
// Next buttons the script never shows itself: the screen shows them once a printed text
// is out.
constexpr std::string_view kNextButtons[] = {"WGame_BNext", "WMap_BNext"};

uint8_t ClampAlpha(double a)
{
    // Rounded half to even, then clamped, so -3 gives 0 and 300 gives 255.
    return static_cast<uint8_t>(std::clamp(RoundHalfEven(a), 0, 255));
}

uint8_t MouseBit(TQelMouseButton button)
{
    switch (button) {
    case TQelMouseButton::Left: return DialogMouse::kLeft;
    case TQelMouseButton::Right: return DialogMouse::kRight;
    case TQelMouseButton::Middle: return DialogMouse::kMiddle;
    }
    // A button without a bit of its own gives 0, which no pause's Mouse mask can match.
    return 0;
}

TPoint Add(TPoint a, TPoint b)
{
    return {a.X + b.X, a.Y + b.Y};
}

bool IsZero(TPoint p)
{
    return p.X == 0 && p.Y == 0;
}

// The box cell coded in SelectOnFish: tens digit = column + 1, units digit = row + 1.
struct TCodedCell {
    int32_t Column, Row;
};

std::optional<TCodedCell> CodedCell(int32_t selectOnFish, const TDialogBoxGrid& grid)
{
    // For 23 this gives column 1 and row 2, both 0-based; a code below 11, a zero units digit or a
    // negative code gives a negative index and no cell, and 123 gives column 11.
    const TCodedCell cell{selectOnFish / 10 - 1, selectOnFish % 10 - 1};
    if (cell.Column < 0 || cell.Row < 0 || cell.Column >= grid.Columns || cell.Row >= grid.Rows)
        return std::nullopt;
    return cell;
}

// The cell at a point; floor division, so points left of or above the box are in no cell.
std::optional<TCodedCell> CellAt(const TDialogBoxGrid& grid, int32_t x, int32_t y)
{
    // A grid without a positive cell size maps no point, and the divisions below need a positive
    // divisor.
    if (grid.CellWidth <= 0 || grid.CellHeight <= 0)
        return std::nullopt;
    // The differences are taken in 64 bits, so points far from the box cannot overflow.
    const int64_t dx = int64_t {x} - grid.Left, dy = int64_t {y} - grid.Top;
    if (dx < 0 || dy < 0)
        return std::nullopt;
    // Points right of or below the grid still give a cell; PressOnFish only compares that cell
    // with the coded one.
    return TCodedCell{static_cast<int32_t>(dx / grid.CellWidth), static_cast<int32_t>(dy / grid.CellHeight)};
}

}  // namespace

// Each absent service is replaced by the dialog's own member of that kind, so the commands call
// through references without null checks; only the log remains a pointer that may be null.
TDialog::TDialog(const IClock& clock, const TDialogServices& services)
    : clock_(clock),
      widgets_(services.Widgets ? *services.Widgets : noWidgets_),
      typing_(services.Typing ? *services.Typing : noTyping_),
      pictures_(services.Pictures ? *services.Pictures : noPictures_),
      effects_(services.Effects ? *services.Effects : noEffects_),
      audio_(services.Audio ? *services.Audio : noAudio_),
      level_(services.Level ? *services.Level : noLevel_),
      log_(services.Log)
{
}

// ExecuteDialogLine searches these rows in order and runs the first one of the line's kind.
const std::vector<TDialog::TCommandHandler>& TDialog::Handlers()
{
    using C = TDialogCommand;
    using D = TDialog;
    // StopSound, Pause, EndForSkip and unknown commands do nothing when they are due.
    static const std::vector<TCommandHandler> rows = {
        {C::CreatePicture, &D::RunCreatePicture},
        {C::ChangePicture, &D::RunChangePicture},
        {C::PlaySound, &D::RunPlaySound},
        {C::PlayMusic, &D::RunPlayMusic},
        {C::StopMusic, &D::RunStopMusic},
        {C::CreateEffect, &D::RunCreateEffect},
        {C::DeleteEffect, &D::RunDeleteEffect},
        {C::ChangeInterfaceObject, &D::RunChangeInterfaceObject},
        {C::CreateButton, &D::RunCreateButton},
        {C::SendMessage, &D::RunSendMessage},
    };
    return rows;
}

// Every error message names the routine and the script file.
std::string TDialog::ErrorHead(const std::string& routine) const { return "Error " + routine + ": " + fileName_; }

void TDialog::LogError(const std::string& routine, const std::string& detail) const
{
    if (log_)
        log_->WriteLog(ErrorHead(routine) + ": " + detail);
}

// ---------------------------------------------------------------------------------------
// Loading and the timeline

void TDialog::LoadDialog(const TDataSource& data, const std::string& fileName)
{
    // The script is read in lenient mode; any Error it reports is logged by Loaded.
    Loaded(fileName, ReadDialogScript(data, fileName, TDialogReadMode::Lenient));
}

void TDialog::LoadDialogText(std::string_view xml, const std::string& fileName)
{
    Loaded(fileName, ReadDialogScript(xml, fileName, TDialogReadMode::Lenient));
}

// A new script starts from nothing: no objects, no music to go back to.
void TDialog::Loaded(const std::string& fileName, TDialogScript script)
{
    fileName_ = fileName;
    script_ = std::move(script);
    objects_.clear();
    rememberedMusic_.clear();
    // Loading does not start the script: until StartDialog runs, TickDialog and the input handlers
    // do nothing.
    current_ = 0;
    started_ = false;
    ended_ = false;
    if (!script_.Error.empty())
        LogError("LoadDialog", script_.Error);
}

void TDialog::StartDialog(int64_t time, int32_t value)
{
    startValue_ = value;
    started_ = true;
    ended_ = false;
    current_ = 0;
    // The segment starts before line 0 runs, so a move it starts ends in time.
    lineStart_ = time;
    previousTick_ = time;
    if (!script_.Lines.empty()) {
        NoteUnending(0);
        ExecuteDialogLine(0, time);
    }
}

bool TDialog::WaitingForInput() const
{
    // Before the first line or past the last one, nothing waits for input.
    if (current_ < 0 || static_cast<size_t>(current_) >= script_.Lines.size())
        return false;
    const TDialogList& line = script_.Lines[static_cast<size_t>(current_)];
    // Only a pause with Time 0 holds the script until a press or key; a timed pause passes by
    // time, and an Unending pause is not held.
    return line.Kind == TDialogCommand::Pause && line.Time == 0 && !line.Unending;
}

void TDialog::NoteUnending(size_t index)
{
    const TDialogList& line = script_.Lines[index];
    if (line.Unending)
        LogError("TickDialog", "line " + std::to_string(index + 1) +
                                   ": a pause that no press or key can end is passed at once");
}

void TDialog::TickDialog(int64_t now)
{
    if (!started_ || ended_)
        return;
    // Moves, fades and animations go on even while a pause waits for input.
    TickDialogObjects(now);
    if (WaitingForInput())
        return;
    const size_t count = script_.Lines.size();
    // Once the last line has run, the first tick that is not waiting ends the dialog.
    if (static_cast<size_t>(current_) + 1 >= count) {
        ended_ = true;
        return;
    }
    // Lines are due strictly after their Time, counted from lineStart_: with lineStart_ 1000 and a
    // next line at Time 200, it runs on the first tick with now above 1200, and several due lines
    // can run in one tick.
    while (static_cast<size_t>(current_) + 1 < count &&
           script_.Lines[static_cast<size_t>(current_) + 1].Time < now - lineStart_) {
        ++current_;
        const size_t index = static_cast<size_t>(current_);
        // A pause starts a new segment at this tick, so the lines after it are timed from here.
        if (script_.Lines[index].Kind == TDialogCommand::Pause) {
            lineStart_ = now;
            NoteUnending(index);
        }
        ExecuteDialogLine(index, now);
    }
}

void TDialog::ExecuteDialogLine(size_t index, int64_t now)
{
    const TDialogList& line = script_.Lines[index];
    const std::string where = "line " + std::to_string(index + 1) + " (" + line.Command + ")";
    for (const TCommandHandler& h : Handlers())
        if (h.Kind == line.Kind) {
            // A handler that throws is logged with the line number and command name, and the
            // dialog carries on.
            LogAndCarryOn(log_, ErrorHead("ExecuteDialogLine") + ": " + where, [&] { (this->*h.Run)(line, now); });
            return;
        }
    // Pauses and the other commands without an action of their own only take their place
    // in the timing; an element that is no command at all is a fault of the script.
    if (line.Kind == TDialogCommand::None)
        LogError("ExecuteDialogLine", where + ": unknown command");
}

void TDialog::ShiftDialogTime(int64_t amount)
{
    // Moving every stored deadline forward by the same amount holds the whole timeline still for
    // that long.
    lineStart_ += amount;
    // Moves, fades and animations wait as well, so nothing jumps after the pause.
    previousTick_ += amount;
    for (TDialogObject& o : objects_) {
        o.MoveEnd += amount;
        o.FadeEnd += amount;
        o.NextFrameAt += amount;
    }
}

// ---------------------------------------------------------------------------------------
// Widgets

bool TDialog::WidgetExists(const std::string& name) const
{
    // A widget counts as existing when reading its Width yields any value.
    return !std::holds_alternative<std::monostate>(widgets_.GetObjectValue(name, "Width"));
}

int32_t TDialog::WidgetInt(const std::string& name, const std::string& property) const
{
    // Clamped from 64 bits, so a huge property value saturates at the int32 limits instead of
    // wrapping.
    return static_cast<int32_t>(
        std::clamp<int64_t>(VariantToInt(widgets_.GetObjectValue(name, property)), std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()));
}

void TDialog::SetWidget(const std::string& name, const std::string& property, const std::string& value)
{
    widgets_.SetObjectProperty(name, property, value);
}

TDialogObject* TDialog::FindObject(TDialogObjectKind kind, const std::string& id)
{
    // The first object that matches both kind and ID; the same ID may be used by objects of
    // different kinds.
    for (TDialogObject& o : objects_)
        if (o.Kind == kind && o.ID == id)
            return &o;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Pieces and box cells

std::optional<TPoint> TDialog::FishOffset(const TDialogList& line, bool forEffect) const
{
    // A negative SelectOnFish means no offset.
    if (line.SelectOnFish < 0)
        return std::nullopt;
    if (const std::optional<TDialogBoxGrid> grid = level_.BoxGrid()) {
        const std::optional<TCodedCell> cell = CodedCell(line.SelectOnFish, *grid);
        if (!cell)
            return std::nullopt;
        // The top-left corner of the coded cell: with Left 100, Top 50, cells 40 by 30 and code
        // 23, this gives X = 1 * 40 + 100 = 140 and Y = 2 * 30 + 50 = 110.
        return TPoint{cell->Column * grid->CellWidth + grid->Left, cell->Row * grid->CellHeight + grid->Top};
    }
    // Without a box grid, SelectOnFish is a piece number, and the level gives its point, with
    // forEffect passed along.
    return level_.PiecePoint(line.SelectOnFish, forEffect);
}

bool TDialog::PressOnFish(const TDialogList& pause, int32_t x, int32_t y) const
{
    // On a box grid, the press must land in the coded cell, and a code outside the grid never
    // matches.
    if (const std::optional<TDialogBoxGrid> grid = level_.BoxGrid()) {
        const std::optional<TCodedCell> coded = CodedCell(pause.SelectOnFish, *grid);
        const std::optional<TCodedCell> pressed = CellAt(*grid, x, y);
        return coded && pressed && coded->Column == pressed->Column && coded->Row == pressed->Row;
    }
    // Otherwise the piece must exist, and it must be the one under the point.
    return level_.PiecePoint(pause.SelectOnFish, false) && level_.PieceAt(x, y) == pause.SelectOnFish;
}

// ---------------------------------------------------------------------------------------
// Commands

void TDialog::RunCreatePicture(const TDialogList& line, int64_t now)
{
    TDialogObject o;
    o.Kind = TDialogObjectKind::Picture;
    o.ID = line.ID;
    o.Surface = line.FileName;
    // The size comes from the still picture first; a loaded animation replaces both the surface
    // and the size.
    o.Size = pictures_.LoadPicture(line.FileName);
    // An unresolved SelectOnFish adds no offset.
    o.Pos = Add(line.Pos, FishOffset(line, false).value_or(TPoint{}));
    // X and Y are the real-valued position that moves add to; Pos is its rounded form.
    o.X = o.Pos.X;
    o.Y = o.Pos.Y;
    o.Alpha = ClampAlpha(line.Alpha);
    o.AlphaNow = o.Alpha;
    // Hidden unless the line says Visible.
    o.Visible = line.Visible.value_or(false);
    if (!line.AnimeFiles.empty()) {
        o.Frames = pictures_.LoadAnime(line.AnimeFiles);
        // When the animation loads no frames, FileName stays the picture shown.
        if (!o.Frames.empty()) {
            o.Surface = o.Frames.front().Picture;
            o.Size = pictures_.LoadPicture(o.Surface);
            // The first frame shows from now for its own Time.
            o.NextFrameAt = now + o.Frames.front().Time;
        }
    }
    objects_.push_back(std::move(o));
}

void TDialog::RunChangePicture(const TDialogList& line, int64_t now)
{
    // A ChangePicture naming an unknown ID does nothing.
    if (TDialogObject* o = FindObject(TDialogObjectKind::Picture, line.ID))
        ApplyDialogLine(*o, line, now);
}

void TDialog::RunPlaySound(const TDialogList& line, int64_t)
{
    audio_.PlaySoundEvent(line.FileName);
}

void TDialog::RunPlayMusic(const TDialogList& line, int64_t)
{
    // The music playing before is kept for StopMusic, so a second PlayMusic keeps the first
    // PlayMusic's music, not the music from before the script.
    rememberedMusic_ = audio_.CurrentMusic();
    audio_.ChangeMusic(line.FileName, line.Pattern, kMusicFadeMs, kMusicFadeMs);
}

void TDialog::RunStopMusic(const TDialogList&, int64_t)
{
    // Without a PlayMusic before it there is no music to go back to.
    if (!rememberedMusic_.empty())
        audio_.ChangeMusic(rememberedMusic_, {}, kMusicFadeMs, kMusicFadeMs);
}

void TDialog::RunCreateEffect(const TDialogList& line, int64_t)
{
    const TPoint p = Add(line.Pos, FishOffset(line, true).value_or(TPoint{}));
    effects_.CreateEffect(line.FileName, p.X, p.Y);
}

void TDialog::RunDeleteEffect(const TDialogList& line, int64_t)
{
    effects_.DeleteEffect(line.FileName);
}

void TDialog::RunChangeInterfaceObject(const TDialogList& line, int64_t now)
{
    // A widget gets its record on first mention, so later moves and fades have state to track.
    TDialogObject* o = FindObject(TDialogObjectKind::Widget, line.InterfaceObject);
    if (!o) {
        TDialogObject widget;
        widget.Kind = TDialogObjectKind::Widget;
        widget.ID = line.InterfaceObject;
        objects_.push_back(std::move(widget));
        o = &objects_.back();
    }
    // The level shows its cursor effect on a piece only in the begin-level script, without a box
    // grid, and only for a piece that exists.
    if (fileName_ == kBeginLevelScript && line.SelectOnFish >= 0 && !level_.BoxGrid() &&
        level_.PiecePoint(line.SelectOnFish, false))
        level_.ShowCursorOnPiece(line.SelectOnFish, now);
    ApplyDialogLine(*o, line, now);
}

void TDialog::RunCreateButton(const TDialogList& line, int64_t)
{
    const std::string& name = line.InterfaceObject;
    // No button area is made over a widget that does not exist.
    if (!WidgetExists(name))
        return;
    const std::string parent = VariantToString(widgets_.GetObjectValue(name, "ParentName"));
    TDialogObject o;
    o.Kind = TDialogObjectKind::ButtonArea;
    o.ID = name;
    // The area is the widget's Left and Top plus its parent's, read once here, so later moves of
    // the widget leave the area where it was.
    o.Rect = MakeRect(WidgetInt(name, "Left") + WidgetInt(parent, "Left"),
                      WidgetInt(name, "Top") + WidgetInt(parent, "Top"), WidgetInt(name, "Width"),
                      WidgetInt(name, "Height"));
    o.Visible = line.Visible.value_or(false);
    objects_.push_back(std::move(o));
}

void TDialog::RunSendMessage(const TDialogList& line, int64_t)
{
    // Levels that take no messages ignore every message; any other ID does nothing.
    if (!level_.AcceptsMessages())
        return;
    if (line.ID == "ShowThings")
        level_.ShowThings();
    else if (line.ID == "HideThings")
        level_.HideThings();
}

// ---------------------------------------------------------------------------------------
// Objects

void TDialog::ApplyDialogLine(TDialogObject& o, const TDialogList& line, int64_t now)
{
    // Timer and NextButton are overwritten by every line; Visible changes only when the line gives
    // it.
    o.Timer = line.Time;
    o.NextButton = line.NextButton;
    if (line.Visible)
        o.Visible = *line.Visible;
    // One offset serves the placement and the move below.
    const TPoint offset = FishOffset(line, false).value_or(TPoint{});
    if (o.Kind == TDialogObjectKind::Picture && !line.FileName.empty()) {
        o.Size = pictures_.LoadPicture(line.FileName);
        o.Surface = line.FileName;
    }
    if (o.Kind == TDialogObjectKind::Widget) {
        const std::string& name = o.ID;
        if (line.Enabled)
            SetWidget(name, "Enabled", *line.Enabled ? "True" : "False");
        if (line.Color)
            SetWidget(name, "Color", IntToStr(*line.Color));
        if (line.MouseOverColor)
            SetWidget(name, "MouseOverColor", IntToStr(*line.MouseOverColor));
        if (line.Caption) {
            // An empty Caption clears the widget's text; any other value is passed through
            // GetCaption first.
            if (line.Caption->empty()) {
                SetCaption(widgets_, name, {});
            } else {
                SetCaption(widgets_, name, GetCaption(widgets_, *line.Caption));
                // When the widget types its text out, the level learns when the printing ends (now
                // plus the duration) and which next button belongs to it.
                if (const std::optional<int64_t> duration = typing_.PrintDuration(name))
                    level_.PrintingCaption(name, now + *duration, line.NextButton);
            }
        }
        const bool nextButton = std::find(std::begin(kNextButtons), std::end(kNextButtons), name) !=
                                std::end(kNextButtons);
        // For a next button, only Visible False is written; Visible True is left for the screen.
        if (line.Visible && !(*line.Visible && nextButton))
            SetWidget(name, "Visible", *line.Visible ? "True" : "False");
        // A Pos of (0, 0) counts as no placement.
        if (!IsZero(line.Pos))
            PlaceObject(o, Add(line.Pos, offset));
    }
    if (o.Kind == TDialogObjectKind::Picture && !IsZero(line.Pos))
        PlaceObject(o, Add(line.Pos, offset));
    // A move starts when either end is non-zero; PosFrom only enters the speed.
    if (!IsZero(line.PosFrom) || !IsZero(line.PosTo))
        StartDialogMove(o, line, offset);
    // Both values 0 means no fade, so a line cannot fade from 0 to 0.
    if (line.AlphaFrom != 0 || line.AlphaTo != 0)
        StartDialogFade(o, line, now);
}

void TDialog::PlaceObject(TDialogObject& o, TPoint p)
{
    o.Pos = p;
    o.X = p.X;
    o.Y = p.Y;
    if (o.Kind == TDialogObjectKind::Widget) {
        SetWidget(o.ID, "Left", IntToStr(p.X));
        SetWidget(o.ID, "Top", IntToStr(p.Y));
    }
}

void TDialog::SetObjectAlpha(TDialogObject& o, double alpha, bool write)
{
    // AlphaNow keeps the fraction: going from 100.3 to 100.6 changes the rounded value from 100 to
    // 101, and only then is the widget written, unless write forces it.
    o.AlphaNow = std::clamp(alpha, 0.0, 255.0);
    const uint8_t a = ClampAlpha(o.AlphaNow);
    if (a == o.Alpha && !write)
        return;
    o.Alpha = a;
    if (o.Kind == TDialogObjectKind::Widget)
        SetWidget(o.ID, "Alpha", IntToStr(a));
}

// The object moves from where it is, at the speed PosFrom -> PosTo in Duration.
void TDialog::StartDialogMove(TDialogObject& o, const TDialogList& line, TPoint offset)
{
    if (o.Kind == TDialogObjectKind::Widget && WidgetExists(o.ID)) {
        // The start is read from the widget itself, so the move begins wherever the widget stands
        // now.
        o.Pos = {WidgetInt(o.ID, "Left"), WidgetInt(o.ID, "Top")};
        o.X = o.Pos.X;
        o.Y = o.Pos.Y;
    }
    const TPoint target = Add(line.PosTo, offset);
    // A Duration of zero or less jumps straight to the target.
    if (line.Duration <= 0) {
        o.Moving = false;
        PlaceObject(o, target);
        return;
    }
    o.MoveTarget = target;
    // PosFrom (0, 0) to PosTo (200, 0) over 500 ms gives SpeedX 400 pixels a second.
    o.SpeedX = (static_cast<double>(line.PosTo.X) - line.PosFrom.X) / line.Duration * kMsPerSecond;
    o.SpeedY = (static_cast<double>(line.PosTo.Y) - line.PosFrom.Y) / line.Duration * kMsPerSecond;
    // A move's end counts from the segment start plus the line's Time, while a fade's end counts
    // from now.
    o.MoveEnd = lineStart_ + line.Time + line.Duration;
    o.Moving = true;
}

void TDialog::StartDialogFade(TDialogObject& o, const TDialogList& line, int64_t now)
{
    o.AlphaFrom = line.AlphaFrom;
    // AlphaFrom is not clamped here; SetObjectAlpha clamps it when it is applied.
    o.AlphaTarget = std::clamp(line.AlphaTo, 0, 255);
    if (line.Duration <= 0) {
        o.Fading = false;
        SetObjectAlpha(o, o.AlphaTarget, true);
        return;
    }
    SetObjectAlpha(o, line.AlphaFrom, true);
    o.AlphaSpeed = (static_cast<double>(line.AlphaTo) - line.AlphaFrom) / line.Duration * kMsPerSecond;
    o.FadeEnd = now + line.Duration;
    o.Fading = true;
}

void TDialog::TickDialogObjects(int64_t now)
{
    // Seconds since the last tick, never negative; the first tick counts from StartDialog's time.
    const double elapsed = static_cast<double>(std::max<int64_t>(now - previousTick_, 0)) / kMsPerSecond;
    previousTick_ = now;
    for (TDialogObject& o : objects_) {
        if (!o.Frames.empty() && now >= o.NextFrameAt) {
            // Frames loop, and at most one frame advances per tick, so a frame shorter than a tick
            // still shows for a whole tick.
            o.Frame = (o.Frame + 1) % o.Frames.size();
            o.Surface = o.Frames[o.Frame].Picture;
            o.Size = pictures_.LoadPicture(o.Surface);
            o.NextFrameAt = now + o.Frames[o.Frame].Time;
        }
        if (o.Moving) {
            o.X += o.SpeedX * elapsed;
            o.Y += o.SpeedY * elapsed;
            const TPoint p{RoundHalfEven(o.X), RoundHalfEven(o.Y)};
            // The widget's Left and Top are written only when the rounded position changes.
            if (!(p == o.Pos)) {
                o.Pos = p;
                if (o.Kind == TDialogObjectKind::Widget) {
                    SetWidget(o.ID, "Left", IntToStr(p.X));
                    SetWidget(o.ID, "Top", IntToStr(p.Y));
                }
            }
            // The move ends past MoveEnd, or within kMoveSnap of the target on both axes, and the
            // object then snaps exactly onto the target.
            if (now > o.MoveEnd ||
                (std::fabs(o.X - o.MoveTarget.X) < kMoveSnap && std::fabs(o.Y - o.MoveTarget.Y) < kMoveSnap)) {
                o.Moving = false;
                PlaceObject(o, o.MoveTarget);
            }
        }
        if (o.Fading) {
            // Kept as a real, so a slow fade still moves a little every frame.
            SetObjectAlpha(o, o.AlphaNow + o.AlphaSpeed * elapsed, false);
            // The fade ends past FadeEnd, or within kFadeSnap of the target opacity, and the alpha
            // then snaps to the target.
            if (now > o.FadeEnd || std::fabs(o.AlphaNow - o.AlphaTarget) < kFadeSnap) {
                o.Fading = false;
                SetObjectAlpha(o, o.AlphaTarget, false);
            }
        }
    }
}

void TDialog::DrawDialogPictures(const std::string& target)
{
    // Only visible Picture objects are drawn here, in the order they were made.
    for (const TDialogObject& o : objects_)
        if (o.Kind == TDialogObjectKind::Picture && o.Visible)
            pictures_.DrawPicture(target, o.Surface, o.Pos.X, o.Pos.Y, static_cast<uint8_t>(o.Alpha));
}

// ---------------------------------------------------------------------------------------
// Input

int32_t TDialog::PassablePause() const
{
    const auto& lines = script_.Lines;
    const size_t c = static_cast<size_t>(std::max(current_, 0));
    // The current line can be any pause; the next line counts only when it is a pause with a Time
    // of at least 1 ms that has not yet come, so a press or key ends it early.
    if (c < lines.size() && lines[c].Kind == TDialogCommand::Pause)
        return current_;
    if (c + 1 < lines.size() && lines[c + 1].Kind == TDialogCommand::Pause && lines[c + 1].Time >= 1)
        return current_ + 1;
    return -1;
}

// The line after the pause counts as done without running; the next segment starts now.
void TDialog::PassPause(int32_t index, int64_t now)
{
    current_ = index + 1;
    lineStart_ = now;
    // The level's hint marks are cleared on every pass.
    level_.ClearHintMarks();
}

// Only ever forward: a skip button still there after the EndForSkip line must not run
// the lines between again.
void TDialog::Skip(int64_t now)
{
    const int32_t last = static_cast<int32_t>(script_.Lines.size()) - 1;
    // Without an EndForSkip line, the skip goes to the last line, which then counts as run; the
    // next tick ends the dialog unless that line is a pause waiting for input.
    const int32_t target = script_.SkipTarget >= 0 ? script_.SkipTarget : last;
    if (target <= current_)
        return;
    // The skipped lines never run, so the pictures, music and widget changes they hold do not
    // happen.
    current_ = target;
    lineStart_ = now;
}

bool TDialog::DialogMouseDown(TQelMouseButton button, int32_t x, int32_t y)
{
    if (!started_ || ended_)
        return false;
    bool hit = false;
    // The time is read once, so a skip and a pass in one press use the same moment.
    LogAndCarryOn(log_, ErrorHead("DialogMouseDown"), [&] {
        const int64_t now = clock_.NowMs();
        for (const TDialogObject& o : objects_) {
            if (o.Kind != TDialogObjectKind::ButtonArea || !o.Rect.Contains(x, y))
                continue;
            // A skip button acts at once and reports no hit; a hit on any other area still lets a
            // pause pass below.
            if (IsSkipButton(o.ID)) {
                Skip(now);
                return;
            }
            hit = true;
            break;
        }
        const int32_t p = PassablePause();
        if (p < 0)
            return;
        const TDialogList& pause = script_.Lines[static_cast<size_t>(p)];
        // The pause's Mouse mask must include the pressed button.
        if (!(pause.Mouse & MouseBit(button)))
            return;
        if (pause.SelectOnFish < 0) {
            // A pause without a rectangle passes on a press anywhere.
            if (!pause.MouseDownRect || pause.MouseDownRect->Contains(x, y))
                PassPause(p, now);
        } else if (PressOnFish(pause, x, y)) {
            // The level hears the press before the pause passes.
            level_.TutorialPress(x, y);
            PassPause(p, now);
        }
    });
    // True when the press fell in a button area that is not a skip button.
    return hit;
}

void TDialog::DialogKeyDown(int32_t key)
{
    if (!started_ || ended_)
        return;
    LogAndCarryOn(log_, ErrorHead("DialogKeyDown"), [&] {
        const int32_t p = PassablePause();
        if (p < 0)
            return;
        const TDialogList& pause = script_.Lines[static_cast<size_t>(p)];
        // Only a pause without a piece can pass by key, and only for a key listed in its KeyDown.
        if (pause.SelectOnFish < 0 && std::find(pause.KeyDown.begin(), pause.KeyDown.end(), key) != pause.KeyDown.end())
            PassPause(p, clock_.NowMs());
    });
}
