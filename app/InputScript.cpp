// Reading input scripts.
#include "app/InputScript.h"

#include "foundation/Text.h"
#include "graphics/Display.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Splits on runs of blanks and tabs and never yields an empty word, so " 5  key\tA" gives "5",
// "key" and "A". The views point into line and are only valid while that text lives.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > pos)
            words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// The state a script run carries from line to line: the buttons it holds down and where
// the mouse is, so events carry the same shift bits and positions as the window's.
struct TScriptState {
    // The buttons pressed by earlier down/rdown lines and not yet released by up/rup lines. Their
    // bits go into the Shift of every later mouse, wheel and key event.
    TMouseButtons Buttons;
    // The point set by the last mouse or button line, starting at 0,0. Wheel lines reuse it, while
    // touch lines and the player's clicks leave it alone.
    int32_t X = 0, Y = 0;
};

using TLineReader = std::function<bool(std::string_view rest, const std::vector<std::string_view>& words,
                                       TScriptState& state, std::vector<TInputEvent>& out, std::string& error)>;

// Needs exactly four words (frame, verb, X, Y), with both numbers inside the frame. The state
// moves only on success, so a rejected line leaves it unchanged. words[1] always exists because
// the caller has already required two words.
bool ReadPoint(const std::vector<std::string_view>& words, TScriptState& state, std::string& error)
{
    if (words.size() != 4) {
        error = "expected \"" + std::string(words[1]) + " X Y\"";
        return false;
    }
    auto x = StrictInt(words[2]);
    auto y = StrictInt(words[3]);
    if (!x || !y || *x < 0 || *x >= kScreenWidth || *y < 0 || *y >= kScreenHeight) {
        error = "X Y must be whole numbers inside the 800 x 600 frame";
        return false;
    }
    state.X = static_cast<int32_t>(*x);
    state.Y = static_cast<int32_t>(*y);
    return true;
}

// The button is pressed or released in state before Shift is read. A down event therefore carries
// its own button's bit, and an up event no longer does.
TLineReader Button(TInputKind kind, TMouseButton button)
{
    return [kind, button](std::string_view, const std::vector<std::string_view>& words, TScriptState& state,
                          std::vector<TInputEvent>& out, std::string& error) {
        if (!ReadPoint(words, state, error))
            return false;
        if (kind == TInputKind::MouseDown)
            state.Buttons.Press(button);
        else
            state.Buttons.Release(button);
        TInputEvent e;
        e.Kind = kind;
        e.Button = button;
        e.X = state.X;
        e.Y = state.Y;
        e.Shift = state.Buttons.Held();
        out.push_back(e);
        return true;
    };
}

// Held buttons stay in Shift, so a move between a down and an up line reads as a drag.
bool ReadMove(std::string_view, const std::vector<std::string_view>& words, TScriptState& state,
              std::vector<TInputEvent>& out, std::string& error)
{
    if (!ReadPoint(words, state, error))
        return false;
    TInputEvent e;
    e.Kind = TInputKind::MouseMove;
    e.X = state.X;
    e.Y = state.Y;
    e.Shift = state.Buttons.Held();
    out.push_back(e);
    return true;
}

bool ReadWheel(std::string_view, const std::vector<std::string_view>& words, TScriptState& state,
               std::vector<TInputEvent>& out, std::string& error)
{
    // Each notch is worth 120 of WheelDelta, so "wheel -3" gives -360.
    constexpr int32_t kWheelNotch = 120;
    // At most 100 notches either way, which keeps the product at or below 12000 and far inside
    // int32.
    constexpr int64_t kMostNotches = 100;
    // Any word count other than three fails here without parsing a number.
    auto notches = words.size() == 3 ? StrictInt(words[2]) : std::nullopt;
    if (!notches || *notches == 0 || *notches < -kMostNotches || *notches > kMostNotches) {
        error = "expected \"wheel D\" with D a whole number of notches other than 0";
        return false;
    }
    TInputEvent e;
    e.Kind = TInputKind::MouseWheel;
    e.WheelDelta = static_cast<int32_t>(*notches) * kWheelNotch;
    e.X = state.X;
    e.Y = state.Y;
    e.Shift = state.Buttons.Held();
    out.push_back(e);
    return true;
}

bool ReadKey(std::string_view, const std::vector<std::string_view>& words, TScriptState& state,
             std::vector<TInputEvent>& out, std::string& error)
{
    if (words.size() != 3) {
        error = "expected \"key NAME\"";
        return false;
    }
    struct TPrefix {
        std::string_view Text;
        uint32_t Bit;
    };
    constexpr std::array kPrefixes{TPrefix{"ctrl+", ShiftState::Ctrl}, TPrefix{"alt+", ShiftState::Alt},
                                   TPrefix{"shift+", ShiftState::Shift}};
    std::string_view name = words[2];
    uint32_t shift = 0;
    // Strips modifier prefixes in any order and repeats until none is left. "shift+ctrl+a" sets
    // both bits and leaves the name "a", and a repeated prefix only sets the same bit again. A
    // prefix with nothing after it, such as "ctrl+" alone, is not stripped and is looked up as the
    // key name itself.
    for (bool found = true; found;) {
        found = false;
        for (const TPrefix& prefix : kPrefixes)
            if (StartsWithNoCase(name, prefix.Text) && name.size() > prefix.Text.size()) {
                shift |= prefix.Bit;
                name.remove_prefix(prefix.Text.size());
                found = true;
            }
    }
    auto code = KeyCodeFromName(name);
    if (!code) {
        error = "unknown key \"" + std::string(name) + "\"";
        return false;
    }
    TInputEvent down;
    down.Kind = TInputKind::KeyDown;
    down.Key = *code;
    // The KeyDown carries both the held mouse buttons and the modifiers. The KeyPress below
    // carries only the modifiers.
    down.Shift = shift | state.Buttons.Held();
    out.push_back(down);
    // A KeyPress is added only when ControlCharacterOfKey gives a nonzero character for this key
    // and these modifiers.
    if (char16_t c = ControlCharacterOfKey(*code, shift)) {
        TInputEvent press;
        press.Kind = TInputKind::KeyPress;
        press.Char = c;
        press.Shift = shift;
        out.push_back(press);
    }
    return true;
}

bool ReadChar(std::string_view rest, const std::vector<std::string_view>&, TScriptState&,
              std::vector<TInputEvent>& out, std::string& error)
{
    // Everything after the one blank that follows "char", so a blank can be typed too.
    std::u16string units = Utf8ToUtf16(rest);
    // Needs exactly one UTF-16 unit, so an empty rest, a character that needs two units, or extra
    // text all fail. "char a " with a trailing blank is two units and fails. The replacement
    // character U+FFFD is refused as well.
    if (units.size() != 1 || units[0] == 0xFFFD) {
        error = "expected \"char C\" with exactly one character";
        return false;
    }
    TInputEvent press;
    press.Kind = TInputKind::KeyPress;
    press.Char = units[0];
    out.push_back(press);
    return true;
}

struct TPadName {
    std::string_view Name;
    TPadButton Button;
};

// Matched without regard to case in this order, so "lb" and "LB" name the same button.
constexpr std::array kPadNames{
    TPadName{"A", TPadButton::A},           TPadName{"B", TPadButton::B},
    TPadName{"X", TPadButton::X},           TPadName{"Y", TPadButton::Y},
    TPadName{"Back", TPadButton::Back},     TPadName{"Start", TPadButton::Start},
    TPadName{"LB", TPadButton::LeftShoulder}, TPadName{"RB", TPadButton::RightShoulder},
    TPadName{"Up", TPadButton::DPadUp},     TPadName{"Down", TPadButton::DPadDown},
    TPadName{"Left", TPadButton::DPadLeft}, TPadName{"Right", TPadButton::DPadRight},
};

std::optional<TPadButton> PadButtonFromName(std::string_view name)
{
    for (const TPadName& row : kPadNames)
        if (EqualsNoCase(row.Name, name))
            return row.Button;
    return std::nullopt;
}

TInputEvent PadEvent(TInputKind kind, TPadButton button)
{
    TInputEvent e;
    e.Kind = kind;
    e.Pad = button;
    return e;
}

// "pad BUTTON" lets go on the next frame, which only the line's own reader knows: it
// leaves that release in later.
bool ReadPad(const std::vector<std::string_view>& words, std::vector<TInputEvent>& out,
             std::vector<TInputEvent>& later, std::string& error)
{
    const std::string usage = "expected \"pad BUTTON\", \"pad hold BUTTON\", \"pad release BUTTON\" or "
                              "\"pad stick X Y\"";
    // The stick form needs five words (frame, pad, stick, X, Y), each number within plus or minus
    // kPadStickFull. It sends one PadStick event and schedules nothing to undo it.
    if (words.size() == 5 && EqualsNoCase(words[2], "stick")) {
        auto x = StrictInt(words[3]);
        auto y = StrictInt(words[4]);
        if (!x || !y || *x < -kPadStickFull || *x > kPadStickFull || *y < -kPadStickFull || *y > kPadStickFull) {
            error = "the stick's X Y must be whole numbers from -100 to 100";
            return false;
        }
        TInputEvent e;
        e.Kind = TInputKind::PadStick;
        e.X = static_cast<int32_t>(*x);
        e.Y = static_cast<int32_t>(*y);
        out.push_back(e);
        return true;
    }
    // "hold" and "release" need four words. "pad stick 5" has four words but neither keyword, so
    // it gets the usage message.
    const bool hold = words.size() == 4 && EqualsNoCase(words[2], "hold");
    const bool release = words.size() == 4 && EqualsNoCase(words[2], "release");
    if (words.size() != 3 && !hold && !release) {
        error = usage;
        return false;
    }
    // The button is the last word in both the three-word and four-word forms. "pad hold" with no
    // button gets here with three words and fails as an unknown button named "hold".
    auto button = PadButtonFromName(words.back());
    if (!button) {
        error = "unknown pad button \"" + std::string(words.back()) + "\"";
        return false;
    }
    // A plain press goes down now and puts its PadUp in later, which the player schedules for the
    // frame after the line runs. "hold" only presses, and "release" only lets go.
    if (!release)
        out.push_back(PadEvent(TInputKind::PadDown, *button));
    if (release)
        out.push_back(PadEvent(TInputKind::PadUp, *button));
    else if (!hold)
        later.push_back(PadEvent(TInputKind::PadUp, *button));
    return true;
}

// The script's one finger.
constexpr int64_t kScriptFinger = 1;

// Every script touch uses the same finger id, so down, move and up lines continue one touch.
TInputEvent TouchEvent(TInputKind kind, int32_t x, int32_t y)
{
    TInputEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Finger = kScriptFinger;
    return e;
}

// "touch down|move|up X Y"; "touch tap WIDGET" is the caller's.
bool ReadTouch(const std::vector<std::string_view>& words, std::vector<TInputEvent>& out, std::string& error)
{
    struct TTouchWord {
        std::string_view Name;
        TInputKind Kind;
    };
    constexpr std::array kTouchWords{TTouchWord{"down", TInputKind::TouchDown},
                                     TTouchWord{"move", TInputKind::TouchMove}, TTouchWord{"up", TInputKind::TouchUp}};
    // Only five-word lines are looked up. Any other touch form fails with the usage message.
    const auto row = words.size() == 5 ? std::find_if(kTouchWords.begin(), kTouchWords.end(),
                                                      [&](const TTouchWord& w) { return EqualsNoCase(w.Name, words[2]); })
                                       : kTouchWords.end();
    if (row == kTouchWords.end()) {
        error = "expected \"touch down X Y\", \"touch move X Y\", \"touch up X Y\" or \"touch tap WIDGET\"";
        return false;
    }
    auto x = StrictInt(words[3]);
    auto y = StrictInt(words[4]);
    // These are the same bounds ReadPoint checks, but touch lines never update the script's mouse
    // point.
    if (!x || !y || *x < 0 || *x >= kScreenWidth || *y < 0 || *y >= kScreenHeight) {
        error = "X Y must be whole numbers inside the 800 x 600 frame";
        return false;
    }
    out.push_back(TouchEvent(row->Kind, static_cast<int32_t>(*x), static_cast<int32_t>(*y)));
    return true;
}

// A verb name paired with the reader that turns the rest of its line into events.
struct TVerb {
    std::string_view Name;
    TLineReader Read;
};

// Built once, on the first call. Touch, pad, click and wait are handled in ParseInputScript before
// this table is searched.
const std::vector<TVerb>& Verbs()
{
    static const std::vector<TVerb> verbs{
        {"mouse", ReadMove},
        {"down", Button(TInputKind::MouseDown, TMouseButton::Left)},
        {"up", Button(TInputKind::MouseUp, TMouseButton::Left)},
        {"rdown", Button(TInputKind::MouseDown, TMouseButton::Right)},
        {"rup", Button(TInputKind::MouseUp, TMouseButton::Right)},
        {"wheel", ReadWheel},
        {"key", ReadKey},
        {"char", ReadChar},
    };
    return verbs;
}

}  // namespace

// Clears lines first, so a failure leaves in it every line parsed before the bad one; error is set
// only on failure. Button and pointer state follows file order at parse time. Click and tap lines
// never enter it, so a wheel after a click still uses the last scripted mouse point.
bool ParseInputScript(std::string_view text, std::vector<TScriptedInput>& lines, TInputScriptError& error)
{
    lines.clear();
    TScriptState state;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On the last line pos passes text.size() and the loop ends, so a trailing newline adds no
        // empty line.
        pos = end + 1;
        ++lineNumber;
        // A CR before the LF is dropped, so files with CRLF endings parse the same.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view trimmed = TrimView(line);
        // A line is a comment only when "#" is its first non-blank character.
        if (trimmed.empty() || trimmed.starts_with("#"))
            continue;

        auto fail = [&](std::string message) {
            error = {lineNumber, std::move(message)};
            return false;
        };
        auto words = SplitWords(trimmed);
        if (words.size() < 2)
            return fail("expected a frame number and an event");
        TScriptedInput parsed;
        parsed.Line = lineNumber;
        std::string_view frameText = words[0];
        // A leading "+" makes the line relative: "+5" is due five frames after the frame the
        // previous line actually ran on.
        if (frameText.starts_with("+")) {
            parsed.Relative = true;
            frameText.remove_prefix(1);
        }
        auto frame = StrictInt(frameText);
        // The digit check rejects what StrictInt alone might accept. "-1", "+" alone (empty after
        // the strip) and "++3" (still "+3" after one strip) all fail.
        if (!frame || *frame < 0 || frameText.empty() ||
            frameText.find_first_not_of("0123456789") != std::string_view::npos)
            return fail("\"" + std::string(words[0]) + "\" is not a frame number");
        parsed.Frame = *frame;

        // Click and wait take exactly one widget name. The name is checked against the game only
        // when the line plays.
        if (EqualsNoCase(words[1], "click") || EqualsNoCase(words[1], "wait")) {
            if (words.size() != 3)
                return fail("expected \"" + std::string(words[1]) + " WIDGET\"");
            parsed.Action = EqualsNoCase(words[1], "click") ? TScriptAction::Click : TScriptAction::Wait;
            parsed.Widget = std::string(words[2]);
            lines.push_back(std::move(parsed));
            continue;
        }
        if (EqualsNoCase(words[1], "touch")) {
            // Only the four-word "touch tap W" becomes a widget action. Every other touch line
            // goes to ReadTouch.
            if (words.size() == 4 && EqualsNoCase(words[2], "tap")) {
                parsed.Action = TScriptAction::Tap;
                parsed.Widget = std::string(words[3]);
                lines.push_back(std::move(parsed));
                continue;
            }
            std::string message;
            if (!ReadTouch(words, parsed.Events, message))
                return fail(message);
            lines.push_back(std::move(parsed));
            continue;
        }
        if (EqualsNoCase(words[1], "pad")) {
            std::string message;
            if (!ReadPad(words, parsed.Events, parsed.Later, message))
                return fail(message);
            lines.push_back(std::move(parsed));
            continue;
        }
        auto verb = std::find_if(Verbs().begin(), Verbs().end(),
                                 [&](const TVerb& v) { return EqualsNoCase(v.Name, words[1]); });
        if (verb == Verbs().end())
            return fail("unknown event \"" + std::string(words[1]) + "\"");
        // What follows the verb and the one blank behind it, untrimmed, so "char" can type
        // a blank too.
        const size_t afterVerb = static_cast<size_t>(words[1].data() - line.data()) + words[1].size();
        // When the verb ends the line, rest is empty.
        std::string_view rest = afterVerb + 1 <= line.size() ? line.substr(afterVerb + 1) : std::string_view();

        std::string message;
        if (!verb->Read(rest, words, state, parsed.Events, message))
            return fail(message);
        lines.push_back(std::move(parsed));
    }
    return true;
}

// Clears events, plays the due releases, then plays the due lines in order.
bool TInputScriptPlayer::EventsFor(int64_t frame, std::vector<TInputEvent>& events, std::string& failure)
{
    events.clear();
    // Releases due on or before this frame come first, in the order they were scheduled. A click's
    // release from the previous frame therefore precedes any new press on this frame.
    for (size_t i = 0; i < releases_.size();) {
        if (releases_[i].first <= frame) {
            events.push_back(releases_[i].second);
            releases_.erase(releases_.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    auto where = [&](const TScriptedInput& line, const std::string& what) {
        return "line " + std::to_string(line.Line) + ": " + what + " " + line.Widget + " at frame " +
               std::to_string(frame);
    };
    // Lines run strictly in file order. A line whose absolute frame is already past when its turn
    // comes runs at once.
    while (next_ < lines_.size()) {
        const TScriptedInput& line = lines_[next_];
        // If the previous line ran on frame 40, "+5" is due on 45. If a wait held that line until
        // 60, the same "+5" is due on 65.
        const int64_t due = line.Relative ? anchor_ + line.Frame : line.Frame;
        if (frame < due)
            break;
        std::optional<TPoint> centre;
        // Without a locator, centre stays empty, so click and tap fail at once and wait waits
        // until its limit.
        if (line.Action != TScriptAction::Input && locator_)
            centre = locator_->VisibleWidgetCentre(line.Widget);
        // An unmet wait stops the loop without advancing next_, so every line behind it waits too.
        // The limit counts from the frame the wait was due, not from when its turn came.
        if (line.Action == TScriptAction::Wait && !centre) {
            if (frame - due > kLongestWaitFrames) {
                failure = where(line, "waited " + std::to_string(kLongestWaitFrames) + " frames for");
                return false;
            }
            break;
        }
        // Unlike wait, click and tap on a hidden widget fail on their first try.
        if ((line.Action == TScriptAction::Click || line.Action == TScriptAction::Tap) && !centre) {
            failure = where(line, line.Action == TScriptAction::Tap ? "cannot tap the hidden widget"
                                                                    : "cannot click the hidden widget");
            return false;
        }
        if (line.Action == TScriptAction::Tap) {
            events.push_back(TouchEvent(TInputKind::TouchDown, centre->X, centre->Y));
            releases_.emplace_back(frame + 1, TouchEvent(TInputKind::TouchUp, centre->X, centre->Y));
        }
        // The down carries the left-button shift bit and the up scheduled for the next frame
        // carries none. These events leave the script's button state untouched.
        if (line.Action == TScriptAction::Click) {
            TInputEvent move;
            move.Kind = TInputKind::MouseMove;
            move.X = centre->X;
            move.Y = centre->Y;
            TInputEvent down = move;
            down.Kind = TInputKind::MouseDown;
            down.Button = TMouseButton::Left;
            down.Shift = ShiftState::Left;
            TInputEvent up = move;
            up.Kind = TInputKind::MouseUp;
            up.Button = TMouseButton::Left;
            events.push_back(move);
            events.push_back(down);
            releases_.emplace_back(frame + 1, up);
        }
        for (const TInputEvent& e : line.Events)
            events.push_back(e);
        // Pad releases from Later are scheduled for the frame after the one this line actually ran
        // on.
        for (const TInputEvent& e : line.Later)
            releases_.emplace_back(frame + 1, e);
        // The anchor is the frame the line ran on, not the frame it was due, which is how "+N"
        // after a wait counts from when the widget appeared.
        anchor_ = frame;
        ++next_;
    }
    return true;
}
