// The text, font, focus, cursor and clipboard rules the edit and the memo share.
#include "interface/QelTextInput.h"

#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "interface/QelInterfaceEngine.h"

namespace {

// The cursor shows for this long, then hides for as long.
constexpr int64_t kBlinkHalfPeriodMs = 500;

} // namespace

bool IsTextChar(char16_t c)
{
    // Space (32) counts as text, and so does every unit from 0xA0 up, surrogate halves included;
    // only the units below 32 and the block 0x7F to 0x9F are refused.
    return c >= 32 && !(c >= 0x7f && c <= 0x9f);
}

std::u16string PastableText(std::string_view clipboard)
{
    // Whatever follows a NUL is not text; a NUL kept in a player's name would end the
    // profile file there on the next load.
    const std::string_view text = clipboard.substr(0, clipboard.find('\0'));
    std::u16string out;
    // NormalizeSpaces runs on the UTF-8 text before conversion, so whatever it turns into spaces
    // passes the filter below; any control character left after it is dropped on its own rather
    // than ending the text.
    for (char16_t c : Utf8ToUtf16(NormalizeSpaces(text)))
        if (IsTextChar(c))
            out += c;
    return out;
}

void TQelTextInput::SetFontName(const std::string& value)
{
    fontName_ = value;
    // The new name may be missing as well, so clearing the flag lets Font report it once more.
    fontReported_ = false;
    // Called after the name is stored, so an override that lays the text out again measures with
    // the new font.
    FontChanged();
}

void TQelTextInput::SetFocused(bool value)
{
    TQelFocusedObject::SetFocused(value);
    // Read after the base call, so the selection follows the focus state the base left, not the
    // value asked for.
    if (focused_)
        SelectAll();
    else
        SelStart = SelEnd = 0;
    Invalidate();
}

void TQelTextInput::Assign(const TQelObject& source)
{
    TQelFocusedObject::Assign(source);
    const auto* s = dynamic_cast<const TQelTextInput*>(&source);
    // A source of another kind only has the base's fields copied.
    if (!s)
        return;
    CursorPicture = s->CursorPicture;
    fontName_ = s->fontName_;
    // text_ is assigned directly, so no caption setter and no FontChanged run here.
    text_ = s->text_;
    Alpha = s->Alpha;
    Color = s->Color;
    SelectColor = s->SelectColor;
    TextShiftLeft = s->TextShiftLeft;
    TextShiftTop = s->TextShiftTop;
    ReadOnly = s->ReadOnly;
}

std::vector<std::string> TQelTextInput::GetPictures() const
{
    // The background picture first, then the cursor picture, which may be empty.
    return { picture_, CursorPicture };
}

void TQelTextInput::MouseUp(TQelMouseButton, uint32_t, int32_t, int32_t)
{
    // Any button released anywhere ends both the press and the double-click state.
    DoubleClicked = false;
    Pressed = false;
}

void TQelTextInput::BlinkCursor(int64_t time)
{
    if (!focused_)
        return;
    // At 1250 ms, 1250 / 500 = 2 is even, so the cursor shows; at 1600 ms, 3 is odd, so it hides,
    // unless the input is pressed.
    const bool visible = (time / kBlinkHalfPeriodMs) % 2 == 0 || Pressed;
    // Invalidate only when the visibility flips, so steady ticks cause no redraw.
    if (visible && CurrentCursor.empty()) {
        CurrentCursor = CursorPicture;
        Invalidate();
    } else if (!visible && !CurrentCursor.empty()) {
        CurrentCursor.clear();
        Invalidate();
    }
}

IQelTextFont* TQelTextInput::Font() const
{
    IQelTextFont* font = FindFont(fontName_);
    // Reported only for a non-empty name on an object inside an engine; the mutable flag lets this
    // const getter remember that it reported.
    if (!font && !fontName_.empty() && !fontReported_ && InterfaceEngine()) {
        fontReported_ = true;
        if (TQelLog* log = EngineLog())
            log->Add(
                std::string("Error ") + ClassName() + " [Name:" + Name() + "]: no font named \"" + fontName_ + "\"");
    }
    return font;
}

int32_t TQelTextInput::WidthOf(std::u16string_view text) const
{
    IQelTextFont* font = Font();
    return font ? font->GetTextWidth(text) : 0;
}

bool TQelTextInput::HasClipboard() const
{
    TQelInterfaceEngine* engine = InterfaceEngine();
    return engine && engine->Clipboard;
}

std::optional<std::u16string> TQelTextInput::ClipboardText() const
{
    // The font is only looked up when a clipboard exists, and HasClipboard also ensures
    // InterfaceEngine() is not null below.
    IQelTextFont* font = HasClipboard() ? Font() : nullptr;
    if (!font)
        return std::nullopt;
    std::u16string text;
    for (char16_t c : PastableText(InterfaceEngine()->Clipboard->GetText()))
        if (font->IsCharPresent(c))
            text += c;
    return text;
}

void TQelTextInput::ToClipboard(const std::u16string& text) const
{
    // An empty text leaves the clipboard as it was.
    if (!text.empty() && HasClipboard())
        InterfaceEngine()->Clipboard->SetText(Utf16ToUtf8(text));
}

bool TQelTextInput::ClipboardKey(char16_t ch)
{
    switch (ch) {
    case kCtrlA:
        SelectAll();
        return true;
    case kCtrlC:
        CopySelection();
        return true;
    case kCtrlV:
        // The selection goes first, so the pasted text replaces it.
        DeleteSelection();
        PasteText();
        return true;
    case kCtrlX:
        CutSelection();
        return true;
    default:
        return false;
    }
}
