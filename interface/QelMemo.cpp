// The memo: line layout with wrapping, cursor steps across lines and break markers,
// editing keys under the character and line limits, mouse placement, the clipboard and
// drawing.
#include "interface/QelMemo.h"

#include "foundation/QelLog.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "interface/QelInterfaceEngine.h"

#include <algorithm>

namespace {

// A line break inside the memo's text.
constexpr std::u16string_view kMarker = u"%.";
// Every step over a line break moves the cursor by this many offsets, so this value must stay
// equal to the size of kMarker.
constexpr int32_t kMarkerLength = 2;

}  // namespace

// The table is built once, on the first call, and is chained to the focused-object table so
// inherited properties stay reachable. The CursorPosition writer does nothing: the property can be
// read, but setting it leaves the cursor where it is.
const TQelPropTable& TQelMemo::StaticProperties()
{
    using C = TQelMemo;
    static const TQelPropTable table = [] {
        TQelPropTable t(&TQelFocusedObject::StaticProperties());
        TQelPropsOf<C>(t)
            .Integer("CursorPosition", &C::CursorPosition, [](C&, int32_t) {})
            .Field<std::string>("CursorPicture", &C::CursorPicture)
            .String("FontName", &C::FontName, &C::SetFontName)
            .WideString("Caption", &C::Caption, &C::SetCaption)
            .Field<uint8_t>("Alpha", &C::Alpha)
            .Field<int32_t>("Color", &C::Color)
            .Field<int32_t>("SelectColor", &C::SelectColor)
            .Field<int32_t>("SelectBackColor", &C::SelectBackColor)
            .Field<int32_t>("TextShiftLeft", &C::TextShiftLeft)
            .Field<int32_t>("TextShiftTop", &C::TextShiftTop)
            .Field("MaxCharsCount", &C::MaxCharsCount)
            .Field("MaxLinesCount", &C::MaxLinesCount)
            .Field<bool>("ReadOnly", &C::ReadOnly);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------
// Writers

void TQelMemo::SetCaption(const std::u16string& value)
{
    // The layout comes first because ClampPositions reads MemoLines to bound CursorColumn, and
    // LocateCursor needs both the new lines and an offset inside the new text.
    text_ = value;
    WrapLines();
    // A shorter text must not leave the cursor beyond it.
    ClampPositions();
    LocateCursor();
    Invalidate();
}

void TQelMemo::SetWidth(int32_t value)
{
    // A new width changes what fits on a line, so the layout is redone and the cursor is found
    // again from its unchanged text offset. A zero width leaves the memo with no lines.
    TQelFocusedObject::SetWidth(value);
    WrapLines();
    LocateCursor();
}

void TQelMemo::SetHeight(int32_t value)
{
    // Same as for the width: WrapLines yields no lines while the height is zero.
    TQelFocusedObject::SetHeight(value);
    WrapLines();
    LocateCursor();
}

void TQelMemo::Refresh()
{
    TQelFocusedObject::Refresh();
    WrapLines();
    LocateCursor();
}

void TQelMemo::Assign(const TQelObject& source)
{
    TQelTextInput::Assign(source);
    // The base copies the shared text-input state. The cursor offset and both limits are taken
    // only when the source is also a memo; otherwise they stay as they were.
    const auto* s = dynamic_cast<const TQelMemo*>(&source);
    if (!s)
        return;
    cursorPosition_ = s->cursorPosition_;
    MaxCharsCount = s->MaxCharsCount;
    MaxLinesCount = s->MaxLinesCount;
}

// ---------------------------------------------------------------------------------------
// Fonts and positions

int32_t TQelMemo::FontHeight() const
{
    IQelTextFont* font = Font();
    // Without a font the height is 0, which puts every line's Y at 0.
    return font ? font->Height() : 0;
}

bool TQelMemo::MarkerAt(int32_t position) const
{
    // This is false for a negative offset and for an offset within the last character, so callers
    // can ask about cursorPosition_ - kMarkerLength at the start of the text without a range
    // check. Example: in "ab%.cd" MarkerAt(2) is true and MarkerAt(3) is false.
    return position >= 0 && position + kMarkerLength <= Length() &&
           std::u16string_view(text_).substr(static_cast<size_t>(position), kMarkerLength) == kMarker;
}

void TQelMemo::ClampPositions()
{
    // Selection bounds are 1-based, so their range runs to Length()+1, while the 0-based cursor
    // stops at Length(). CursorColumn is bounded by the length of the clamped line, or by 0 when
    // there is no layout.
    cursorPosition_ = std::clamp(cursorPosition_, 0, Length());
    SelStart = std::clamp(SelStart, 0, Length() + 1);
    SelEnd = std::clamp(SelEnd, 0, Length() + 1);
    CursorLine = std::clamp(CursorLine, 0, std::max(LineCount() - 1, 0));
    const int32_t lineLength = MemoLines.empty() ? 0 : static_cast<int32_t>(MemoLines[CursorLine].Text.size());
    CursorColumn = std::clamp(CursorColumn, 0, lineLength);
}

// ---------------------------------------------------------------------------------------
// Layout

void TQelMemo::WrapLines()
{
    // The lines are rebuilt from scratch. Without a font, text or font name, or with a zero size,
    // the memo has no lines, and LocateCursor, PlaceCursorAt and the step functions then treat it
    // as empty.
    MemoLines.clear();
    IQelTextFont* font = Font();
    if (!font || text_.empty() || fontName_.empty() || width_ == 0 || height_ == 0)
        return;
    // Line breaks and TABs of a text written by code show as spaces, one for one, so
    // every shown character keeps its offset in the text; only the marker breaks lines.
    std::u16string shown = text_;
    for (char16_t& c : shown)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    // Room is the width left for text after the left shift, held in 64 bits. When it is zero or
    // negative, each character overflows on its own and gets a line of its own.
    const int64_t room = int64_t {width_} - TextShiftLeft;
    size_t lineStart = 0;
    while (true) {
        // Each pass takes the text up to the next marker, or up to the end, as one paragraph. The
        // marker's two offsets belong to no line, so the next paragraph starts at marker +
        // kMarkerLength.
        const size_t marker = shown.find(kMarker, lineStart);
        const std::u16string_view line =
            std::u16string_view(shown).substr(lineStart, marker == std::u16string::npos ? std::u16string::npos
                                                                                       : marker - lineStart);
        auto offset = static_cast<int32_t>(lineStart);
        // An empty paragraph (a marker at the start or end, or two markers in a row) still gives
        // one empty line, whose Start is where its text would begin.
        if (line.empty()) {
            MemoLines.push_back({{}, offset});
        } else {
            const size_t n = line.size();
            // start is where the current line began, and brk is the offset just after the last
            // space seen since then (equal to start when there is none). x is the width from start
            // up to and including the character at pos.
            size_t start = 0, brk = 0, pos = 0;
            int64_t x = 0;
            while (pos < n) {
                // Widths are summed one character at a time, the same way Draw advances from glyph
                // to glyph.
                x += font->GetTextWidth(line.substr(pos, 1));
                if (x > room) {
                    if (brk == start && pos == start) {
                        // A character wider than the memo on its own still takes a line,
                        // or the layout would never end.
                        MemoLines.push_back({std::u16string(line.substr(start, 1)), offset});
                        offset += 1;
                        start = brk = ++pos;
                    } else if (brk == start) {
                        MemoLines.push_back({std::u16string(line.substr(start, pos - start)), offset});
                        offset += static_cast<int32_t>(pos - start);
                        start = brk = pos;
                    } else {
                        // The line ends with its space.
                        MemoLines.push_back({std::u16string(line.substr(start, brk - start)), offset});
                        offset += static_cast<int32_t>(brk - start);
                        // pos goes back to brk, so the characters after the space are measured
                        // again on the new line. Example: with a room of 30 and characters 10
                        // wide, "ab cd" overflows at 'c' (x 40) while brk is 3, so "ab " is pushed
                        // and "cd" gets Start 3.
                        pos = start = brk;
                    }
                    x = 0;
                } else {
                    ++pos;
                    if (pos < n && line[pos] == u' ')
                        brk = pos + 1;
                }
            }
            // Whatever remains after the last wrap closes the paragraph.
            MemoLines.push_back({std::u16string(line.substr(start, pos - start)), offset});
        }
        if (marker == std::u16string::npos)
            break;
        lineStart = marker + kMarkerLength;
    }
}

void TQelMemo::CursorToEnd()
{
    // This reads MemoLines.back(), so it needs at least one line; each caller checks MemoLines
    // first.
    cursorPosition_ = Length();
    CursorLine = LineCount() - 1;
    const TMemoString& last = MemoLines.back();
    CursorColumn = static_cast<int32_t>(last.Text.size());
    CursorX = WidthOf(last.Text);
    CursorY = CursorLine * FontHeight();
}

void TQelMemo::PlaceOnCursorLine(bool lineEmpty)
{
    // This needs a non-empty layout. The column is the offset's distance into the chosen line, and
    // it is 0 on an empty line whatever the offset. Y is the line index times the font height, and
    // X is the width of the text before the column.
    CursorLine = std::clamp(CursorLine, 0, LineCount() - 1);
    const TMemoString& line = MemoLines[static_cast<size_t>(CursorLine)];
    CursorColumn = lineEmpty ? 0 : std::clamp(cursorPosition_ - line.Start, 0, static_cast<int32_t>(line.Text.size()));
    CursorY = CursorLine * FontHeight();
    CursorX = WidthOf(std::u16string_view(line.Text).substr(0, static_cast<size_t>(CursorColumn)));
}

void TQelMemo::LocateCursor()
{
    if (MemoLines.empty()) {
        cursorPosition_ = CursorLine = CursorColumn = CursorX = CursorY = 0;
        return;
    }
    // An offset at or past the end always goes to the end of the last line.
    if (cursorPosition_ >= Length()) {
        CursorToEnd();
        return;
    }
    // A position at a wrap point ends one line and starts the next: the earlier line
    // shows it. An empty line reaches to the start of the next one, so it leaves the
    // line the caller chose.
    for (int32_t j = 0; j < LineCount(); ++j) {
        const TMemoString& line = MemoLines[static_cast<size_t>(j)];
        // An empty line counts as kMarkerLength wide, so offsets on the marker after it still
        // match it. Example: "ab%.%.cd" gives lines "ab" (Start 0), "" (Start 4) and "cd" (Start
        // 6); offsets 4 to 6 match the empty line, and 2 already matches "ab".
        const int32_t length = line.Text.empty() ? kMarkerLength : static_cast<int32_t>(line.Text.size());
        if (line.Start <= cursorPosition_ && cursorPosition_ <= line.Start + length) {
            // A stale line index past the layout is pulled to the last line.
            if (CursorLine >= LineCount())
                CursorLine = LineCount() - 1;
            else if (!line.Text.empty())
                CursorLine = j;
            PlaceOnCursorLine(line.Text.empty());
            return;
        }
    }
}

void TQelMemo::PlaceCursorAt(int32_t x, int32_t y)
{
    if (MemoLines.empty()) {
        cursorPosition_ = CursorLine = CursorColumn = CursorX = CursorY = 0;
        return;
    }
    // x and y are relative to the text origin. The row test includes both ends, so a y exactly on
    // a boundary belongs to the upper row. A y above or below every row leaves the cursor
    // unchanged.
    const int64_t h = FontHeight();
    bool found = false;
    for (int32_t j = 0; j < LineCount() && !found; ++j) {
        if (!(j * h <= y && y <= (j + 1) * h))
            continue;
        const TMemoString& line = MemoLines[static_cast<size_t>(j)];
        if (line.Text.empty()) {
            cursorPosition_ = line.Start;
            found = true;
        } else if (WidthOf(line.Text) < x) {
            cursorPosition_ = line.Start + static_cast<int32_t>(line.Text.size());
            found = true;
        } else {
            // The loop adds character widths until x falls inside a character, then picks the
            // nearer of its two edges. Example: with widths 10 and 10 and x 14, at i=2 s is 20;
            // 14-10=4 is less than 20-14=6, so the offset is Start+1.
            int32_t s = 0;
            for (int32_t i = 1; i <= static_cast<int32_t>(line.Text.size()); ++i) {
                const int32_t w = WidthOf(std::u16string_view(line.Text).substr(static_cast<size_t>(i - 1), 1));
                s += w;
                if (x < s) {
                    if (i == 1)
                        cursorPosition_ = line.Start + (x < s / 2 ? 0 : 1);
                    else
                        cursorPosition_ = line.Start + (x - (s - w) < s - x ? i - 1 : i);
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found)
        return;
    if (cursorPosition_ >= Length()) {
        CursorToEnd();
        return;
    }
    // The line is found by offset: the last line whose Start is not after it. A wrap point is both
    // the end of one line and the start of the next, so the pointer's row decides: a y above the
    // found line's top moves back to the line above.
    int32_t line = LineCount() - 1;
    for (int32_t j = 0; j < LineCount(); ++j)
        if (MemoLines[static_cast<size_t>(j)].Start > cursorPosition_) {
            line = j - 1;
            break;
        }
    line = std::max(line, 0);
    if (line > 0 && y < line * h)
        --line;
    CursorLine = line;
    PlaceOnCursorLine(MemoLines[static_cast<size_t>(line)].Text.empty());
}

// ---------------------------------------------------------------------------------------
// Cursor steps

void TQelMemo::StepLeft()
{
    // CursorX and CursorY are adjusted by difference in every branch below, so they must agree
    // with CursorLine and CursorColumn on entry.
    if ((CursorLine == 0 && CursorColumn == 0) || text_.empty() || MemoLines.empty())
        return;
    const int32_t h = FontHeight();
    const auto above = [&]() -> const TMemoString& { return MemoLines[static_cast<size_t>(CursorLine - 1)]; };
    // Just after the marker that closes an empty line: the cursor moves up onto that empty line,
    // back over the marker, to its Start.
    if (CursorLine > 0 && CursorColumn == 0 && above().Text.empty()) {
        --CursorLine;
        cursorPosition_ -= kMarkerLength;
        CursorX = 0;
        CursorY -= h;
    } else if (CursorColumn > 0) {
        --CursorColumn;
        --cursorPosition_;
        const std::u16string& line = MemoLines[static_cast<size_t>(CursorLine)].Text;
        // The width of the character stepped over is taken off CursorX.
        CursorX -= WidthOf(std::u16string_view(line).substr(static_cast<size_t>(CursorColumn), 1));
    } else if (MarkerAt(cursorPosition_ - kMarkerLength)) {
        --CursorLine;
        cursorPosition_ -= kMarkerLength;
        // The line the cursor has just moved onto: its end, before the marker.
        const std::u16string& line = MemoLines[static_cast<size_t>(CursorLine)].Text;
        CursorColumn = static_cast<int32_t>(line.size());
        CursorX = WidthOf(line);
        CursorY -= h;
    } else {
        // The start of a wrapped line: before the last character of the line above.
        --CursorLine;
        --cursorPosition_;
        const std::u16string& line = MemoLines[static_cast<size_t>(CursorLine)].Text;
        // X is the line's width less its last character's width, matching the column just before
        // that character.
        CursorColumn = std::max(static_cast<int32_t>(line.size()) - 1, 0);
        CursorX = line.empty() ? 0 : WidthOf(line) - WidthOf(std::u16string_view(line).substr(line.size() - 1));
        CursorY -= h;
    }
}

void TQelMemo::StepRight()
{
    if (MemoLines.empty())
        return;
    const TMemoString& line = MemoLines[static_cast<size_t>(CursorLine)];
    const auto length = static_cast<int32_t>(line.Text.size());
    const bool lastLine = CursorLine == LineCount() - 1;
    // At the end of the last line there is nowhere to go.
    if (lastLine && CursorColumn >= length)
        return;
    const int32_t h = FontHeight();
    // This is a line with text and no marker at the cursor: the step is one character, or across a
    // wrap point.
    if (!line.Text.empty() && !MarkerAt(cursorPosition_)) {
        if (CursorColumn >= length) {
            // A wrap point: past the first character of the next line.
            const std::u16string& next = MemoLines[static_cast<size_t>(++CursorLine)].Text;
            CursorY += h;
            // On an empty next line the cursor goes to column 0 without moving the offset.
            if (next.empty()) {
                CursorColumn = CursorX = 0;
                return;
            }
            CursorColumn = 1;
            ++cursorPosition_;
            CursorX = WidthOf(std::u16string_view(next).substr(0, 1));
        } else {
            CursorX += WidthOf(std::u16string_view(line.Text).substr(static_cast<size_t>(CursorColumn), 1));
            ++CursorColumn;
            ++cursorPosition_;
        }
        return;
    }
    if (lastLine)
        return;
    // Otherwise a marker, or an empty line, lies ahead: the cursor jumps its kMarkerLength offsets
    // to column 0 of the next line.
    ++CursorLine;
    CursorColumn = CursorX = 0;
    cursorPosition_ += kMarkerLength;
    CursorY += h;
}

void TQelMemo::StepToLine(int32_t lineIndex)
{
    // Callers pass an index inside the layout. The column is chosen by pixel place rather than by
    // column number, and the offset then follows from the column.
    CursorLine = lineIndex;
    CursorY = CursorLine * FontHeight();
    const TMemoString& line = MemoLines[static_cast<size_t>(CursorLine)];
    if (line.Text.empty()) {
        CursorColumn = CursorX = 0;
        cursorPosition_ = line.Start;
        return;
    }
    // The character boundary nearest to the old pixel place; ties go before.
    int32_t s = 0, w = 0, i = 0;
    // At least one character is always taken. s is the right edge and s - w the left edge of the
    // last one taken. Example: with widths 8 and 8 and CursorX 12, s is 16; 16-12 equals 12-8, so
    // the tie gives column 1 at X 8.
    while (i < static_cast<int32_t>(line.Text.size()) && (i == 0 || s < CursorX)) {
        w = WidthOf(std::u16string_view(line.Text).substr(static_cast<size_t>(i), 1));
        s += w;
        ++i;
    }
    if (s - CursorX < CursorX - (s - w)) {
        CursorColumn = i;
        CursorX = s;
    } else {
        CursorColumn = i - 1;
        CursorX = s - w;
    }
    cursorPosition_ = line.Start + CursorColumn;
}

// ---------------------------------------------------------------------------------------
// Editing

void TQelMemo::DeleteAtCursor()
{
    if (cursorPosition_ >= Length())
        return;
    // A marker is removed whole, so a break is never half erased. The layout is not redone here;
    // callers wrap and locate afterwards.
    text_.erase(static_cast<size_t>(cursorPosition_), MarkerAt(cursorPosition_) ? kMarkerLength : 1);
}

void TQelMemo::SelectAll()
{
    // With 1-based bounds, 1 to Length()+1 covers every character.
    SelStart = 1;
    SelEnd = Length() + 1;
    cursorPosition_ = Length();
    LocateCursor();
}

void TQelMemo::DeleteSelection()
{
    ClampPositions();
    // lo is at least 1, so lo - 1 is a valid 0-based offset, and after the clamp hi is at most
    // Length()+1. Example: SelStart 3 and SelEnd 6 erase offsets 2 to 4, put the cursor at 2 and
    // leave an empty selection at 3.
    const int32_t lo = std::max(std::min(SelStart, SelEnd), 1);
    const int32_t hi = std::max(SelStart, SelEnd);
    if (lo < hi) {
        text_.erase(static_cast<size_t>(lo - 1), static_cast<size_t>(hi - lo));
        cursorPosition_ = lo - 1;
        SelStart = SelEnd = lo;
    }
    WrapLines();
    LocateCursor();
}

void TQelMemo::CopySelection()
{
    // While either limit is 0 or below, the memo neither copies, cuts nor pastes.
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0)
        return;
    ClampPositions();
    const int32_t lo = std::max(std::min(SelStart, SelEnd), 1);
    const int32_t hi = std::max(SelStart, SelEnd);
    if (lo < hi)
        ToClipboard(text_.substr(static_cast<size_t>(lo - 1), static_cast<size_t>(hi - lo)));
}

void TQelMemo::CutSelection()
{
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0)
        return;
    // The copy must come first, because DeleteSelection collapses the selection bounds.
    CopySelection();
    DeleteSelection();
}

void TQelMemo::PasteText()
{
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0 || Length() == MaxCharsCount)
        return;
    std::optional<std::u16string> pasted = ClipboardText();
    if (!pasted)
        return;
    std::u16string paste = std::move(*pasted);
    // The pasted text is cut to fit the character limit. Example: with a limit of 10 and a length
    // of 7, only the first 3 pasted characters go in.
    const int32_t free = MaxCharsCount - Length();
    if (free <= 0)
        return;
    if (static_cast<int64_t>(paste.size()) > free)
        paste.resize(static_cast<size_t>(free));
    ClampPositions();
    text_.insert(static_cast<size_t>(cursorPosition_), paste);
    cursorPosition_ += static_cast<int32_t>(paste.size());
    WrapLines();
    LocateCursor();
    // The selection collapses to the 1-based place just after the pasted text.
    SelStart = SelEnd = cursorPosition_ + 1;
}

void TQelMemo::KeyDown(uint16_t& key, uint32_t shift)
{
    TQelFocusedObject::KeyDown(key, shift);
    // The base sees the key first; a read-only or unfocused memo then ignores it.
    if (ReadOnly || !focused_)
        return;
    // The clamp keeps CursorLine and CursorColumn inside the layout before they index MemoLines
    // below.
    ClampPositions();
    const bool ctrl = shift & QelShift::kCtrl;
    bool moved = false;
    switch (key) {
    case QelKey::kBackspace:
        if (HasSelection()) {
            DeleteSelection();
        } else if (CursorLine != 0 || CursorColumn != 0) {
            // A marker that ends just before the cursor is stepped over whole, and the forward
            // delete then removes all of it, so a line break goes in one press.
            cursorPosition_ -= MarkerAt(cursorPosition_ - kMarkerLength) ? kMarkerLength : 1;
            cursorPosition_ = std::max(cursorPosition_, 0);
            DeleteAtCursor();
            WrapLines();
            LocateCursor();
        }
        break;
    case kKeyDelete:
        if (HasSelection())
            DeleteSelection();
        else
            DeleteAtCursor();
        WrapLines();
        // The layout may have moved under the cursor.
        LocateCursor();
        break;
    case QelKey::kEnter: {
        // A limit of 0 means no limit. Example: with a limit of 20, Enter is refused once the text
        // has 18 characters.
        if (MaxCharsCount != 0 && Length() >= MaxCharsCount - kMarkerLength)
            break;
        // The old text and offset are kept so that a break exceeding the line limit is undone
        // entirely, including any selection it deleted.
        const std::u16string oldText = text_;
        const int32_t oldPosition = cursorPosition_;
        DeleteSelection();
        text_.insert(static_cast<size_t>(cursorPosition_), kMarker);
        cursorPosition_ += kMarkerLength;
        // These line, column and Y values are provisional; LocateCursor below settles them from
        // the new layout.
        ++CursorLine;
        CursorColumn = CursorX = 0;
        CursorY += FontHeight();
        WrapLines();
        if (TooManyLines()) {
            text_ = oldText;
            WrapLines();
            cursorPosition_ = oldPosition;
            LocateCursor();
        } else {
            // A break at the start of a wrapped line joins the line above: the layout
            // decides where the cursor is.
            LocateCursor();
            SelStart = SelEnd = cursorPosition_ + 1;
        }
        break;
    }
    case kKeyHome:
        // Ctrl+Home goes to offset 0. Plain Home goes to the start of the cursor's line and leaves
        // CursorY as it is.
        if (ctrl) {
            cursorPosition_ = CursorLine = CursorColumn = CursorX = CursorY = 0;
        } else if (!MemoLines.empty()) {
            cursorPosition_ = MemoLines[static_cast<size_t>(CursorLine)].Start;
            CursorColumn = CursorX = 0;
        }
        moved = true;
        break;
    case kKeyEnd:
        // Plain End goes to the end of the cursor's line, which at a wrap point is the same offset
        // as the next line's start.
        if (ctrl) {
            if (!MemoLines.empty())
                CursorToEnd();
        } else if (!MemoLines.empty()) {
            const TMemoString& line = MemoLines[static_cast<size_t>(CursorLine)];
            cursorPosition_ = line.Start + static_cast<int32_t>(line.Text.size());
            CursorColumn = static_cast<int32_t>(line.Text.size());
            CursorX = WidthOf(line.Text);
        }
        moved = true;
        break;
    case kKeyLeft:
        StepLeft();
        moved = true;
        break;
    case kKeyRight:
        StepRight();
        moved = true;
        break;
    case kKeyUp:
        if (CursorLine > 0 && !MemoLines.empty())
            StepToLine(CursorLine - 1);
        moved = true;
        break;
    case kKeyDown:
        if (CursorLine + 1 < LineCount())
            StepToLine(CursorLine + 1);
        moved = true;
        break;
    default: break;
    }
    // With Shift held, SelStart stays as the anchor and the selection grows to the new place;
    // without Shift the selection collapses there. SelEnd is the offset + 1 because selection
    // bounds are 1-based.
    if (moved) {
        SelEnd = cursorPosition_ + 1;
        if (!(shift & QelShift::kShift))
            SelStart = SelEnd;
    }
    ClampPositions();
    Invalidate();
}

void TQelMemo::KeyPress(char16_t& ch)
{
    // A limit of 0 means no limit. At the limit, this return also skips the clipboard keys handled
    // below.
    if (ReadOnly || !focused_ || (MaxCharsCount != 0 && Length() >= MaxCharsCount))
        return;
    ClampPositions();
    IQelTextFont* font = Font();
    // Only characters the font can draw go in, replacing the selection. If the insert would wrap
    // past the line limit, the character is removed again, but the deleted selection stays
    // deleted.
    if (IsTextChar(ch) && font && font->IsCharPresent(ch)) {
        DeleteSelection();
        const std::u16string oldText = text_;
        text_.insert(static_cast<size_t>(cursorPosition_), 1, ch);
        WrapLines();
        if (TooManyLines()) {
            text_ = oldText;
            WrapLines();
        } else {
            ++cursorPosition_;
            LocateCursor();
            SelStart = SelEnd = cursorPosition_ + 1;
        }
        Invalidate();
        return;
    }
    // Any other character goes to ClipboardKey.
    ClipboardKey(ch);
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Mouse

void TQelMemo::MouseDown(TQelMouseButton button, uint32_t shift, int32_t x, int32_t y)
{
    TQelFocusedObject::MouseDown(button, shift, x, y);
    // Every press, inside the widget or not, resets the selection to empty at 1 before the checks.
    SelStart = SelEnd = 1;
    if (!Inside(x, y) || !(shift & QelShift::kLeft))
        return;
    // DoubleClicked stops MouseMove from dragging a selection after the select-all.
    if (shift & QelShift::kDouble) {
        DoubleClicked = true;
        SelectAll();
    } else {
        // The coordinates are made relative to the text origin. With Shift held, SelStart is kept,
        // so a shift-click extends the selection.
        PlaceCursorAt(x - AbsLeft - TextShiftLeft, y - AbsTop - TextShiftTop);
        SelEnd = cursorPosition_ + 1;
        if (!(shift & QelShift::kShift))
            SelStart = SelEnd;
    }
    Invalidate();
}

void TQelMemo::MouseMove(uint32_t shift, int32_t x, int32_t y)
{
    TQelFocusedObject::MouseMove(shift, x, y);
    // A drag moves only SelEnd, so the selection grows from where the press put SelStart.
    if (!focused_ || !Pressed || !(shift & QelShift::kLeft) || DoubleClicked)
        return;
    PlaceCursorAt(x - AbsLeft - TextShiftLeft, y - AbsTop - TextShiftTop);
    SelEnd = cursorPosition_ + 1;
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Cursor and drawing

void TQelMemo::Draw()
{
    IQelGraphic4* host = Host();
    if (!host)
        return;
    // The picture is drawn first, as the background under the text.
    if (!picture_.empty())
        host->Draw(picture_, BumpMapPicture(), BlendingMode, AbsLeft, AbsTop, PictureAlpha(), nullptr);
    IQelTextFont* font = Font();
    if (!font)
        return;
    // lo and hi are 1-based bounds. Character j of a line has the 0-based offset line.Start + j -
    // 1, so at is its 1-based index, and the half-open test matches DeleteSelection and
    // CopySelection.
    const int32_t lo = std::min(SelStart, SelEnd);
    const int32_t hi = std::max(SelStart, SelEnd);
    const int32_t h = font->Height();
    for (size_t i = 0; i < MemoLines.size(); ++i) {
        const TMemoString& line = MemoLines[i];
        const int32_t top = AbsTop + TextShiftTop + static_cast<int32_t>(i) * h;
        int32_t x = 0;
        for (size_t j = 1; j <= line.Text.size(); ++j) {
            const std::u16string_view c = std::u16string_view(line.Text).substr(j - 1, 1);
            const int32_t w = font->GetTextWidth(c);
            const int32_t at = line.Start + static_cast<int32_t>(j);
            const int32_t colour = lo <= at && at < hi ? SelectColor : Color;
            const int32_t left = AbsLeft + TextShiftLeft + x;
            // The selection's background rectangle goes under the glyph, so it is drawn first.
            if (colour == SelectColor)
                host->DrawRect({}, {left, top, left + w, top + h}, SelectBackColor, Alpha, true);
            font->DrawText(left, top, colour, Alpha, c, 0);
            x += w;
        }
    }
    // The cursor picture is drawn only while focused, 2 pixels left of CursorX, at the top of its
    // line.
    if (focused_ && !CurrentCursor.empty())
        host->Draw(CurrentCursor, BumpMapPicture(), BlendingMode, AbsLeft + CursorX + TextShiftLeft - 2,
                   AbsTop + CursorY + TextShiftTop, PictureAlpha(), nullptr);
}
