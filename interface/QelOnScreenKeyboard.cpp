// The on-screen keyboard: the key caps, what they type, the case and the drawing in the
// game's colours (a cream card in a raspberry and gold rim, plum letters).
#include "interface/QelOnScreenKeyboard.h"

#include "interface/QelEdit.h"
#include "interface/QelInterfaceEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

const std::vector<std::string> kKeyCapActionNames = {"kaType", "kaSpace", "kaBackspace", "kaShift", "kaOk"};

namespace {

// The palette, 0xBBGGRR.
constexpr int32_t kPlum = 0x45234E;       // #4E2345: letters and icons
constexpr int32_t kPlumSoft = 0x6E4A7A;   // #7A4A6E: the keys' outline
constexpr int32_t kCream = 0xEEF7FF;      // #FFF7EE: the card
constexpr int32_t kKeyFace = 0xF8FCFF;    // #FFFCF8: a key at rest
constexpr int32_t kShell = 0xDAE6FC;      // #FCE6DA: the keys' lower lip
constexpr int32_t kHoney = 0x8AE0FF;      // #FFE08A: the key pointed at, shift held
constexpr int32_t kGold = 0x2EA5E7;       // #E7A52E: the key pressed, the card's gold line
constexpr int32_t kRaspberry = 0x7C51E0;  // #E0517C: the card's rim, the OK key
constexpr int32_t kRaspberryLight = 0x936AF3;
constexpr int32_t kRaspberryDeep = 0x5E2EB4;
constexpr uint8_t kShadowOpacity = 70;
// The card: rim and gold line widths, corner radius and the drop shadow's offset.
constexpr int32_t kRimWidth = 5;
constexpr int32_t kGoldWidth = 2;
constexpr int32_t kCardRadius = 16;
constexpr int32_t kShadowDrop = 4;
// A key: corner radius, the lower lip that makes it look pressable, the icons' stroke.
constexpr int32_t kKeyRadius = 6;
constexpr int32_t kLipHeight = 3;
constexpr int32_t kStroke = 2;
// The End key's code, as the edit reads it.
constexpr uint16_t kEndKey = 35;

// A filled rectangle with round corners of the radius, row by row where the corners are.
void FillRounded(IQelGraphic4& host, const TRect& r, int32_t radius, int32_t colour, uint8_t opacity)
{
    radius = std::min({radius, r.Width() / 2, r.Height() / 2});
    if (r.IsEmpty())
        return;
    for (int32_t y = 0; y < radius; ++y) {
        const double dy = radius - y - 0.5;
        const int32_t inset = radius - static_cast<int32_t>(std::lround(std::sqrt(radius * radius - dy * dy)));
        host.DrawRect({}, {r.Left + inset, r.Top + y, r.Right - inset, r.Top + y + 1}, colour, opacity, true);
        host.DrawRect({}, {r.Left + inset, r.Bottom - y - 1, r.Right - inset, r.Bottom - y}, colour, opacity, true);
    }
    host.DrawRect({}, {r.Left, r.Top + radius, r.Right, r.Bottom - radius}, colour, opacity, true);
}

TRect Inset(const TRect& r, int32_t by)
{
    return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

// A triangle pointing left (dx -1) or up (dy -1) with its tip at (x, y), `size` long.
void FillArrowHead(IQelGraphic4& host, int32_t x, int32_t y, int32_t size, bool up, int32_t colour)
{
    for (int32_t i = 0; i < size; ++i) {
        if (up)
            host.DrawRect({}, {x - i, y + i, x + i + 1, y + i + 1}, colour, 255, true);
        else
            host.DrawRect({}, {x + i, y - i, x + i + 1, y + i + 1}, colour, 255, true);
    }
}

// The icons of the keys that type no letter, centred in r.
void DrawIcon(IQelGraphic4& host, TKeyCapAction action, const TRect& r, int32_t colour)
{
    const int32_t cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    switch (action) {
    case TKeyCapAction::kaSpace: {
        // A bracket open upwards: the blank it types.
        constexpr int32_t kHalfWidth = 18, kDepth = 7;
        host.DrawRect({}, {cx - kHalfWidth, cy + kDepth / 2 - kStroke, cx + kHalfWidth, cy + kDepth / 2}, colour, 255,
                      true);
        host.DrawRect({}, {cx - kHalfWidth, cy - kDepth / 2, cx - kHalfWidth + kStroke, cy + kDepth / 2}, colour, 255,
                      true);
        host.DrawRect({}, {cx + kHalfWidth - kStroke, cy - kDepth / 2, cx + kHalfWidth, cy + kDepth / 2}, colour, 255,
                      true);
        return;
    }
    case TKeyCapAction::kaBackspace: {
        // An arrow pointing left: the letter before the caret goes.
        constexpr int32_t kHead = 7, kLength = 20;
        FillArrowHead(host, cx - kLength / 2, cy, kHead, false, colour);
        host.DrawRect({}, {cx - kLength / 2 + kHead - 1, cy - 1, cx + kLength / 2, cy + kStroke - 1}, colour, 255,
                      true);
        return;
    }
    case TKeyCapAction::kaShift: {
        // An arrow pointing up: the next letter in the other case.
        constexpr int32_t kHead = 8, kStem = 8;
        FillArrowHead(host, cx, cy - kHead, kHead, true, colour);
        host.DrawRect({}, {cx - 3, cy, cx + 4, cy + kStem}, colour, 255, true);
        return;
    }
    case TKeyCapAction::kaType:
    case TKeyCapAction::kaOk:
        return;
    }
}

TQelOnScreenKeyboard* BoardOf(const TQelInterfaceObject& key)
{
    return dynamic_cast<TQelOnScreenKeyboard*>(key.ParentInterfaceObject());
}

}  // namespace

char16_t UpperLetter(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)  // à..þ, not ÷
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F)  // а..я
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)  // ѐ..џ, ё among them
        return static_cast<char16_t>(c - 0x50);
    return c;
}

char16_t LowerLetter(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // À..Þ, not ×
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    return c;
}

// ---------------------------------------------------------------------------------------
// The key caps

const TQelPropTable& TQelKeyCap::StaticProperties()
{
    using C = TQelKeyCap;
    static const TQelPropTable table = [] {
        TQelPropTable t(&TQelLabel::StaticProperties());
        TQelPropsOf<C>(t).Field("Action", &C::Action, kKeyCapActionNames).Field("Letter", &C::Letter);
        return t;
    }();
    return table;
}

void TQelKeyCap::MouseUp(TQelMouseButton button, uint32_t shift, int32_t x, int32_t y)
{
    // The same test as the label's own click, made before the label forgets the press.
    const bool click = Enabled && button == TQelMouseButton::Left && pressed_ && Inside(x, y);
    TQelLabel::MouseUp(button, shift, x, y);
    if (click)
        if (TQelOnScreenKeyboard* board = BoardOf(*this))
            board->Press(*this);
}

void TQelKeyCap::Draw()
{
    IQelGraphic4* host = Host();
    if (!host)
        return;
    const TQelOnScreenKeyboard* board = BoardOf(*this);
    const bool ok = Action == TKeyCapAction::kaOk;
    const bool lit = Action == TKeyCapAction::kaShift && board && board->Capitals();
    const bool down = mouseOver_ && pressed_;
    int32_t face = ok ? kRaspberry : kKeyFace;
    if (down)
        face = ok ? kRaspberryDeep : kGold;
    else if (mouseOver_)
        face = ok ? kRaspberryLight : kHoney;
    else if (lit)
        face = kHoney;
    const int32_t ink = ok ? kCream : kPlum;
    // Pressed, the key sinks onto its lip.
    const int32_t sink = down ? kLipHeight - 1 : 0;
    const TRect r = ScreenRect();
    FillRounded(*host, r, kKeyRadius, ok ? kRaspberryDeep : kPlumSoft, 255);
    FillRounded(*host, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, kKeyRadius - 1, ok ? kRaspberryDeep : kShell,
                255);
    const TRect top{r.Left + 1, r.Top + 1 + sink, r.Right - 1, r.Bottom - 1 - kLipHeight + sink};
    FillRounded(*host, top, kKeyRadius - 1, face, 255);
    DrawIcon(*host, Action, top, ink);
    DrawLines(ink, 0, sink - kLipHeight / 2, false);
}

// ---------------------------------------------------------------------------------------
// The board

const TQelPropTable& TQelOnScreenKeyboard::StaticProperties()
{
    using C = TQelOnScreenKeyboard;
    static const TQelPropTable table = [] {
        TQelPropTable t(&TQelForm::StaticProperties());
        TQelPropsOf<C>(t).Field("Target", &C::Target);
        return t;
    }();
    return table;
}

bool TQelOnScreenKeyboard::Capitals() const
{
    const TQelInterfaceEngine* engine = InterfaceEngine();
    const auto* edit = engine ? dynamic_cast<const TQelEdit*>(engine->GetObjectByName(Target)) : nullptr;
    const std::u16string& text = edit ? edit->Caption() : std::u16string();
    const bool wordStart = text.empty() || text.back() == u' ';
    return wordStart != shifted_;
}

void TQelOnScreenKeyboard::ShowCase()
{
    const bool capitals = Capitals();
    for (TQelInterfaceObject* child : Childs)
        if (auto* key = dynamic_cast<TQelKeyCap*>(child)) {
            if (key->Action == TKeyCapAction::kaType) {
                std::u16string shown = key->Letter;
                for (char16_t& c : shown)
                    c = capitals ? UpperLetter(c) : LowerLetter(c);
                if (shown != key->Caption())
                    key->SetCaption(shown);
            }
            if (key->Action == TKeyCapAction::kaShift)
                key->Invalidate();
        }
}

void TQelOnScreenKeyboard::SetVisible(bool value)
{
    TQelForm::SetVisible(value);
    if (value)
        ShowCase();
}

void TQelOnScreenKeyboard::Press(const TQelKeyCap& key)
{
    TQelInterfaceEngine* engine = InterfaceEngine();
    auto* edit = engine ? dynamic_cast<TQelEdit*>(engine->GetObjectByName(Target)) : nullptr;
    if (!edit)
        return;
    // The edit loses its focus to the keyboard's mark when the mark steps onto a key; it
    // takes it back with the caret at the end, where the keys type.
    if (!edit->Focused()) {
        edit->SetFocused(true);
        uint16_t end = kEndKey;
        edit->KeyDown(end, 0);
    }
    switch (key.Action) {
    case TKeyCapAction::kaType:
        for (char16_t c : key.Letter) {
            char16_t typed = Capitals() ? UpperLetter(c) : LowerLetter(c);
            edit->KeyPress(typed);
        }
        shifted_ = false;
        break;
    case TKeyCapAction::kaSpace: {
        char16_t blank = u' ';
        edit->KeyPress(blank);
        shifted_ = false;
        break;
    }
    case TKeyCapAction::kaBackspace: {
        uint16_t back = QelKey::kBackspace;
        edit->KeyDown(back, 0);
        break;
    }
    case TKeyCapAction::kaShift:
        shifted_ = !shifted_;
        break;
    case TKeyCapAction::kaOk:
        break;
    }
    ShowCase();
}

void TQelOnScreenKeyboard::Draw()
{
    if (IQelGraphic4* host = Host()) {
        // The shadow within the board's own rectangle, so a redraw of the board covers it.
        const TRect whole = ScreenRect();
        const TRect r{whole.Left, whole.Top, whole.Right, whole.Bottom - kShadowDrop};
        FillRounded(*host, {r.Left, r.Top + kShadowDrop, r.Right, whole.Bottom}, kCardRadius, kPlum, kShadowOpacity);
        FillRounded(*host, r, kCardRadius, kRaspberry, 255);
        FillRounded(*host, Inset(r, kRimWidth), kCardRadius - kRimWidth, kGold, 255);
        FillRounded(*host, Inset(r, kRimWidth + kGoldWidth), kCardRadius - kRimWidth - kGoldWidth, kCream, 255);
    }
    TQelForm::Draw();
}
