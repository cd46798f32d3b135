// The bot at the game's window.
#include "app/LevelBotPlayer.h"

#include "app/InputScript.h"
#include "app/QelGameEngine.h"
#include "app/ScreenSet.h"
#include "gameplay/LevelSession.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/level/LevelScreen.h"

namespace {

constexpr const char* kBeforeLevelWindow = "WBeforeLevel";
constexpr const char* kPlayButton = "WBeforeLevel_BPlay";
// The pixel day's penalty note is read and closed like the window before a day.
constexpr const char* kPenaltyWindow = "WPenalty";
constexpr const char* kPenaltyButton = "WPenalty_BOk";

// Maps the bot's buttons to the window's; Middle, and any value outside the three cases, reaches
// the final return and becomes the middle button.
TMouseButton WindowButton(TLevelMouseButton button)
{
    switch (button) {
    case TLevelMouseButton::Left:
        return TMouseButton::Left;
    case TLevelMouseButton::Right:
        return TMouseButton::Right;
    case TLevelMouseButton::Middle:
        break;
    }
    return TMouseButton::Middle;
}

}  // namespace

// Turns the bot's mouse actions into window input events for send_, with buttons_ tracking which
// buttons are held so every event's Shift carries that held set.
class TLevelBotPlayer::TWindowMouse final : public ILevelMouse {
public:
    explicit TWindowMouse(std::function<void(const TInputEvent&)> send) : send_(std::move(send)) {}

    void Move(int32_t x, int32_t y) override
    {
        TInputEvent event;
        event.Kind = TInputKind::MouseMove;
        event.X = x;
        event.Y = y;
        event.Shift = buttons_.Held();
        send_(event);
    }
    // A press is a whole click at one point: a down event, then an up event. Shift is read after
    // buttons_ changes each time, so the down event counts the button as held and the up event no
    // longer does.
    void Press(TLevelMouseButton button, int32_t x, int32_t y) override
    {
        TInputEvent event;
        event.X = x;
        event.Y = y;
        event.Button = WindowButton(button);
        event.Kind = TInputKind::MouseDown;
        buttons_.Press(event.Button);
        event.Shift = buttons_.Held();
        send_(event);
        event.Kind = TInputKind::MouseUp;
        buttons_.Release(event.Button);
        event.Shift = buttons_.Held();
        send_(event);
    }

private:
    std::function<void(const TInputEvent&)> send_;
    TMouseButtons buttons_;
};

TLevelBotPlayer::TLevelBotPlayer(TQelGameEngine& engine, const IWidgetLocator& widgets, std::unique_ptr<TLevelBot> bot,
                                 std::function<void(const TInputEvent&)> send)
    : engine_(engine), widgets_(widgets), bot_(std::move(bot)), mouse_(std::make_unique<TWindowMouse>(std::move(send)))
{
}

TLevelBotPlayer::~TLevelBotPlayer() = default;

void TLevelBotPlayer::Frame()
{
    TScreenSet* screens = engine_.Engines().Screens.get();
    TLevelSession* day = screens ? screens->Level.Session() : nullptr;
    // Without a bot or a level session there is nothing to play, so the frame does nothing.
    if (!bot_ || !day)
        return;
    const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
    const TQelForm* top = ui ? ui->TopModal() : nullptr;
    const bool penalty = top && top->Name() == kPenaltyWindow;
    // The before-day window or the penalty note on top is cleared first by moving to its button's
    // centre and clicking there. When that button is not visible, nothing is clicked, and the bot
    // still does not act this frame.
    if (top && (top->Name() == kBeforeLevelWindow || penalty)) {
        if (std::optional<TPoint> play = widgets_.VisibleWidgetCentre(penalty ? kPenaltyButton : kPlayButton)) {
            mouse_->Move(play->X, play->Y);
            mouse_->Press(TLevelMouseButton::Left, play->X, play->Y);
        }
        return;
    }
    const TScreenMode mode = engine_.Shared().Shell.ScreenMode;
    const bool played =
        mode == TScreenMode::smLevel || mode == TScreenMode::smBonusLevel || mode == TScreenMode::smPixelLevel;
    // The bot acts only in the three played modes, while the session is Running and not paused,
    // and it is given the session's own clock.
    if (played && day->Phase() == TLevelPhase::Running && !day->Paused())
        bot_->Act(*day, *mouse_, day->Now());
}
