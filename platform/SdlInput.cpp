// Translating SDL's mouse, keyboard, game controller, touch and window events.
#include "platform/SdlInput.h"

#include "foundation/Geometry.h"
#include "foundation/Text.h"
#include "platform/KeyCodes.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One row of the table below: an SDL keycode and the KeyCodes.h code it stands for.
struct TSdlKeyRow {
    SDL_Keycode Sdl;
    int32_t Code;
};

// Keys that need a row of their own: left and right Shift, Ctrl and Alt share one code each, and
// keypad Enter is plain Enter. Digits, letters and F1 to F12 are not listed because KeyCodeFromSdl
// maps them by range.
constexpr std::array kSdlKeys{
    TSdlKeyRow{SDLK_BACKSPACE, KeyCode::Backspace}, TSdlKeyRow{SDLK_TAB, KeyCode::Tab},
    TSdlKeyRow{SDLK_RETURN, KeyCode::Enter},        TSdlKeyRow{SDLK_KP_ENTER, KeyCode::Enter},
    TSdlKeyRow{SDLK_LSHIFT, KeyCode::Shift},        TSdlKeyRow{SDLK_RSHIFT, KeyCode::Shift},
    TSdlKeyRow{SDLK_LCTRL, KeyCode::Ctrl},          TSdlKeyRow{SDLK_RCTRL, KeyCode::Ctrl},
    TSdlKeyRow{SDLK_LALT, KeyCode::Alt},            TSdlKeyRow{SDLK_RALT, KeyCode::Alt},
    TSdlKeyRow{SDLK_ESCAPE, KeyCode::Esc},          TSdlKeyRow{SDLK_SPACE, KeyCode::Space},
    TSdlKeyRow{SDLK_PAGEUP, KeyCode::PageUp},       TSdlKeyRow{SDLK_PAGEDOWN, KeyCode::PageDown},
    TSdlKeyRow{SDLK_END, KeyCode::End},             TSdlKeyRow{SDLK_HOME, KeyCode::Home},
    TSdlKeyRow{SDLK_LEFT, KeyCode::Left},           TSdlKeyRow{SDLK_UP, KeyCode::Up},
    TSdlKeyRow{SDLK_RIGHT, KeyCode::Right},         TSdlKeyRow{SDLK_DOWN, KeyCode::Down},
    TSdlKeyRow{SDLK_INSERT, KeyCode::Insert},       TSdlKeyRow{SDLK_DELETE, KeyCode::Delete},
    TSdlKeyRow{SDLK_KP_0, KeyCode::Numpad0},        TSdlKeyRow{SDLK_KP_1, KeyCode::Numpad0 + 1},
    TSdlKeyRow{SDLK_KP_2, KeyCode::Numpad0 + 2},    TSdlKeyRow{SDLK_KP_3, KeyCode::Numpad0 + 3},
    TSdlKeyRow{SDLK_KP_4, KeyCode::Numpad0 + 4},    TSdlKeyRow{SDLK_KP_5, KeyCode::Numpad0 + 5},
    TSdlKeyRow{SDLK_KP_6, KeyCode::Numpad0 + 6},    TSdlKeyRow{SDLK_KP_7, KeyCode::Numpad0 + 7},
    TSdlKeyRow{SDLK_KP_8, KeyCode::Numpad0 + 8},    TSdlKeyRow{SDLK_KP_9, KeyCode::Numpad0 + 9},
};

// KMOD_SHIFT, KMOD_ALT and KMOD_CTRL each cover both sides, so left and right collapse into one
// bit; every other modifier bit is dropped.
uint32_t ModifierBits(Uint16 mod)
{
    return ((mod & KMOD_SHIFT) ? ShiftState::Shift : 0u) | ((mod & KMOD_ALT) ? ShiftState::Alt : 0u) |
           ((mod & KMOD_CTRL) ? ShiftState::Ctrl : 0u);
}

struct TSdlPadRow {
    SDL_GameControllerButton Sdl;
    TPadButton Pad;
};

// Only these buttons reach the game: Controller ignores the rest, and ReleasePad walks this same
// table, so a row added here is also released when its pad goes.
constexpr std::array kSdlPadButtons{
    TSdlPadRow{SDL_CONTROLLER_BUTTON_A, TPadButton::A},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_B, TPadButton::B},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_X, TPadButton::X},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_Y, TPadButton::Y},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_BACK, TPadButton::Back},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_START, TPadButton::Start},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TPadButton::LeftShoulder},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TPadButton::RightShoulder},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_DPAD_UP, TPadButton::DPadUp},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_DPAD_DOWN, TPadButton::DPadDown},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_DPAD_LEFT, TPadButton::DPadLeft},
    TSdlPadRow{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TPadButton::DPadRight},
};

// An axis value of SDL (-32768..32767) on the stick scale of the game's events.
int32_t StickFromSdl(Sint16 value)
{
    // 32767 maps to kPadStickFull, 16384 gives 1638400 / 32767 = 50, and -32768 truncates toward
    // zero to -100; the clamp keeps any result inside -kPadStickFull..kPadStickFull.
    constexpr int32_t kSdlAxisFull = 32767;
    return std::clamp(value * kPadStickFull / kSdlAxisFull, -kPadStickFull, kPadStickFull);
}

// Where a finger is on the frame. With the renderer's logical size SDL gives finger
// positions as fractions of the 800 x 600 frame (outside 0..1 in the bars around it).
TPoint FramePoint(float x, float y)
{
    // floor rather than a cast, so a point just outside the frame stays outside: x = -0.001 gives
    // floor(-0.8) = -1, where truncation would give 0; x = 0.5 gives 400.
    constexpr float kFrameWidth = 800.0f, kFrameHeight = 600.0f;
    return {static_cast<int32_t>(std::floor(x * kFrameWidth)), static_cast<int32_t>(std::floor(y * kFrameHeight))};
}

// One bit of padHeld_ per TPadButton value, so every value in kSdlPadButtons must be below 32.
uint32_t PadBit(TPadButton b)
{
    return 1u << static_cast<uint32_t>(b);
}

// Any other SDL button gives nullopt, and Translate drops its events.
std::optional<TMouseButton> ButtonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return TMouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return TMouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}

}  // namespace

// The table is searched first, then the ranges: SDL keycodes for digits and lower-case letters are
// their characters and F1 to F12 are consecutive, so 'c' gives LetterA + 2. A key in none of these
// gives 0, which Translate drops.
int32_t KeyCodeFromSdl(int32_t sdlKey)
{
    for (const TSdlKeyRow& row : kSdlKeys)
        if (row.Sdl == sdlKey)
            return row.Code;
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return KeyCode::Digit0 + (sdlKey - SDLK_0);
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return KeyCode::LetterA + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return KeyCode::F1 + (sdlKey - SDLK_F1);
    return 0;
}

TSdlInput::~TSdlInput()
{
    CloseControllers();
}

// controllers_ holds instance IDs, not handles, so each handle is looked up again; an ID SDL no
// longer knows is skipped and the list is emptied all the same.
void TSdlInput::CloseControllers()
{
    for (int32_t id : controllers_)
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id))
            SDL_GameControllerClose(pad);
    controllers_.clear();
}

// The game gets a PadUp for each held button of the table and, if the stick stood off centre, one
// PadStick at 0 0, so a consumer such as TPadCursor does not keep a pressed button or a moving
// cursor after the pad is gone.
void TSdlInput::ReleasePad(std::vector<TInputEvent>& out)
{
    for (const TSdlPadRow& row : kSdlPadButtons)
        if (padHeld_ & PadBit(row.Pad)) {
            TInputEvent up;
            up.Kind = TInputKind::PadUp;
            up.Pad = row.Pad;
            out.push_back(up);
        }
    padHeld_ = 0;
    if (stickX_ != 0 || stickY_ != 0) {
        stickX_ = stickY_ = 0;
        TInputEvent rest;
        rest.Kind = TInputKind::PadStick;
        out.push_back(rest);
    }
}

void TSdlInput::Controller(const SDL_Event& event, std::vector<TInputEvent>& out)
{
    switch (event.type) {
    // In this event which is a device index, while removal, button and axis events carry an
    // instance ID, so the opened pad's instance ID is stored; a pad that fails to open is not
    // stored and its removal is ignored below.
    case SDL_CONTROLLERDEVICEADDED:
        // Every pad plugged in plays: a second player's pad moves the same cursor.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            controllers_.push_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
        return;
    case SDL_CONTROLLERDEVICEREMOVED: {
        const auto it = std::find(controllers_.begin(), controllers_.end(), event.cdevice.which);
        if (it == controllers_.end())
            return;
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(*it))
            SDL_GameControllerClose(pad);
        controllers_.erase(it);
        // padHeld_ and the stick values are shared by all pads, so removing one releases whatever
        // any pad holds.
        ReleasePad(out);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // A button missing from kSdlPadButtons produces no event.
        const auto row = std::find_if(kSdlPadButtons.begin(), kSdlPadButtons.end(),
                                      [&](const TSdlPadRow& r) { return r.Sdl == event.cbutton.button; });
        if (row == kSdlPadButtons.end())
            return;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (down)
            padHeld_ |= PadBit(row->Pad);
        else
            padHeld_ &= ~PadBit(row->Pad);
        TInputEvent e;
        e.Kind = down ? TInputKind::PadDown : TInputKind::PadUp;
        e.Pad = row->Pad;
        out.push_back(e);
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // Each event carries both axes, so the other axis keeps its last value; axes other than
        // the left stick's return before any state changes.
        const int32_t value = StickFromSdl(event.caxis.value);
        int32_t x = stickX_, y = stickY_;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            x = value;
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            y = value;
        else
            return;
        // The stick trembles in the last bits: only a change on the game's scale counts.
        if (x == stickX_ && y == stickY_)
            return;
        // On the scale above, SDL values 100 and 300 both give 0, so that tremble sends nothing,
        // while a move from 300 to 400 (0 to 1) does.
        stickX_ = x;
        stickY_ = y;
        TInputEvent e;
        e.Kind = TInputKind::PadStick;
        e.X = x;
        e.Y = y;
        out.push_back(e);
        return;
    }
    default:
        return;
    }
}

// Window events come back as the result and input events are appended to out: one SDL event adds
// none, one, two (KeyDown and KeyPress) or several (text input, a removed pad's releases).
std::optional<TWindowEvent> TSdlInput::Translate(const SDL_Event& event, std::vector<TInputEvent>& out)
{
    TInputEvent input;
    switch (event.type) {
    case SDL_QUIT:
        return TWindowEvent::Close;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return TWindowEvent::Close;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return TWindowEvent::FocusGained;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return TWindowEvent::FocusLost;
        case SDL_WINDOWEVENT_EXPOSED:
        // A size change is answered as Exposed, so the frame is shown again after it.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return TWindowEvent::Exposed;
        case SDL_WINDOWEVENT_MOVED:
            return TWindowEvent::Moved;
        default:
            return std::nullopt;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture may have lost the frame: show it whole again.
        return TWindowEvent::Exposed;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The game tells taps, drags and long presses apart on its own clock, so a script's
        // touch lines and a real finger go through the same gestures.
        const TPoint at = FramePoint(event.tfinger.x, event.tfinger.y);
        // Finger IDs pass through unchanged, so the game can follow each finger from TouchDown to
        // TouchUp.
        input.Kind = event.type == SDL_FINGERDOWN     ? TInputKind::TouchDown
                     : event.type == SDL_FINGERMOTION ? TInputKind::TouchMove
                                                      : TInputKind::TouchUp;
        input.X = at.X;
        input.Y = at.Y;
        input.Finger = event.tfinger.fingerId;
        out.push_back(input);
        return std::nullopt;
    }
    case SDL_MOUSEMOTION:
        // SDL also sends mouse events made from touches, with which set to SDL_TOUCH_MOUSEID;
        // these are dropped here and for buttons and the wheel, so a touch reaches the game only
        // once, as touch events.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        // The last position is kept because wheel events are placed where the mouse last was.
        lastX_ = event.motion.x;
        lastY_ = event.motion.y;
        input.Kind = TInputKind::MouseMove;
        input.X = lastX_;
        input.Y = lastY_;
        // Shift carries the keyboard modifiers from SDL_GetModState together with the bits of the
        // mouse buttons held.
        input.Shift = ModifierBits(SDL_GetModState()) | buttons_.Held();
        out.push_back(input);
        return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        auto button = ButtonFromSdl(event.button.button);
        if (!button)
            return std::nullopt;
        // The held set changes before Shift is built, so a MouseDown includes its own button's bit
        // and a MouseUp leaves it out.
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down)
            buttons_.Press(*button);
        else
            buttons_.Release(*button);
        lastX_ = event.button.x;
        lastY_ = event.button.y;
        input.Kind = down ? TInputKind::MouseDown : TInputKind::MouseUp;
        input.Button = *button;
        input.X = lastX_;
        input.Y = lastY_;
        // Only a press with clicks of 2 or more carries Double; a release never does.
        input.Shift = ModifierBits(SDL_GetModState()) | buttons_.Held() |
                      (down && event.button.clicks >= 2 ? ShiftState::Double : 0u);
        out.push_back(input);
        return std::nullopt;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        constexpr int32_t kWheelNotch = 120;
        // SDL_MOUSEWHEEL_FLIPPED inverts the reading, so positive always means away from the
        // player: y = -1 flipped gives 1 notch and WheelDelta 120. A purely sideways scroll has y
        // = 0 and sends nothing.
        int32_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            return std::nullopt;
        input.Kind = TInputKind::MouseWheel;
        input.WheelDelta = notches * kWheelNotch;
        input.X = lastX_;
        input.Y = lastY_;
        input.Shift = ModifierBits(SDL_GetModState()) | buttons_.Held();
        out.push_back(input);
        return std::nullopt;
    }
    case SDL_KEYDOWN: {
        const int32_t code = KeyCodeFromSdl(event.key.keysym.sym);
        if (code == 0)
            return std::nullopt;
        // The modifiers come from the key event itself, not from SDL_GetModState as for the mouse.
        const uint32_t mods = ModifierBits(event.key.keysym.mod);
        input.Kind = TInputKind::KeyDown;
        input.Key = code;
        input.Shift = mods;
        out.push_back(input);
        // A KeyPress follows its KeyDown only when ControlCharacterOfKey gives a character for
        // this key and these modifiers; ordinary text arrives through SDL_TEXTINPUT below.
        if (char16_t c = ControlCharacterOfKey(code, mods)) {
            TInputEvent press;
            press.Kind = TInputKind::KeyPress;
            press.Char = c;
            press.Shift = mods;
            out.push_back(press);
        }
        return std::nullopt;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        // Controller keeps pad state of its own and may append several events for one SDL event.
        Controller(event, out);
        return std::nullopt;
    case SDL_TEXTINPUT:
        // Each UTF-16 code unit becomes its own KeyPress with Shift 0, so a character outside the
        // Basic Multilingual Plane sends two, a surrogate pair.
        for (char16_t c : Utf8ToUtf16(event.text.text)) {
            TInputEvent press;
            press.Kind = TInputKind::KeyPress;
            press.Char = c;
            out.push_back(press);
        }
        return std::nullopt;
    // Every other event, key releases among them, sends nothing.
    default:
        return std::nullopt;
    }
}
