// The unattended player at the game's window.
#include "app/UnattendedPlayer.h"

#include "app/InputScript.h"
#include "app/QelGameEngine.h"
#include "foundation/Clock.h"
#include "foundation/QelBaseClasses.h"
#include "gameplay/LevelBots.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/ScreenMode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// What each window is answered with, the first visible button winning. The windows a day
// is played under (before the day, the pixel day's penalty) are the level bot's; the
// bonus day's skip question is declined, the replay of a finished shop too.
struct TAnswer {
    const char* Window;
    std::array<const char*, 3> Buttons;
};
constexpr TAnswer kAnswers[] = {
    {"WYourName", {"WYourName_BOk"}},
    {"WNewPlayer", {"WNewPlayer_BOk"}},
    {"WPlayerExist", {"WPlayerExist_BOk"}},
    {"WContinue", {"WContinue_BPlaySaved"}},
    {"WMap", {"WMap_BPlay"}},
    {"WHintBeforeLevel", {"WHintBeforeLevel_BOk"}},
    {"WHintBeforeBonusLevel", {"WHintBeforeBonusLevel_BPlay"}},
    {"WInstructions", {"WInstructions_TFPlay_BPlay", "WInstructions_TFOk_BOk"}},
    {"WLevelComplete", {"WLevelComplete_BOk"}},
    {"WGameOver", {"WGameOver_BOk"}},
    {"WBonusLevelComplete", {"WBonusLevelComplete_BOk"}},
    {"WBonusLevelFailed", {"WBonusLevelFailed_BOk", "WBonusLevelFaled_BOk"}},
    {"WUnlockItem", {"WUnlockItem_BOK"}},
    {"WShopComplete", {"WShopComplete_BOk"}},
    {"WGameComplete", {"WGameComplete_BOk"}},
    {"WHighScores", {"WHighScores_BOk"}},
    {"WSkip", {"WSkip_BCancel"}},
    {"WReplayShop", {"WReplayShop_BCancel"}},
    {"WQuit", {"WQuit_BOk", "WQuit_BQuit"}},
};

// The windows that ask for a name, and their fields.
constexpr std::pair<const char*, const char*> kNameEdits[] = {
    {"WYourName", "WYourName_EYourName"},
    {"WGameComplete", "WGameComplete_EName"},
};

// The stories' buttons: a reader waits for Next, a hurried player skips.
constexpr std::array<const char*, 3> kNextButtons = {"WMap_BNext", "WShop_BNext", "WGame_BNext"};
constexpr std::array<const char*, 2> kSkipButtons = {"WMap_BSkip", "WGame_BSkip"};

constexpr const char* kCatalogue = "WShop";
constexpr const char* kBuyQuestion = "WBuyQuestion";
constexpr const char* kMoney = "WShop_LTotalMoneyCount";


std::string WearWidget(const char* part, int32_t slot)
{
    return std::string("WShop_TFWear_") + part + std::to_string(slot);
}

// A person looks at a window for about two of their clicks and reads a line of a story in
// about four; the numbers are the profile's median click.
constexpr int64_t kLookClicks = 2;
constexpr int64_t kReadClicks = 4;
constexpr int64_t kRetryClicks = 2;
constexpr int64_t kCatalogueLookMs = 1500;

}  // namespace

TWindowPace WindowPaceOf(const TPersonProfile* person)
{
    TWindowPace pace;
    if (!person)
        return pace;
    pace.LookMs = person->ClickMs * kLookClicks;
    pace.ReadMs = person->ClickMs * kReadClicks;
    pace.RetryMs = person->ClickMs * kRetryClicks;
    return pace;
}

std::optional<int64_t> CaptionNumber(const std::string& caption)
{
    std::optional<int64_t> number;
    for (char ch : caption) {
        if (ch < '0' || ch > '9')
            continue;
        const int64_t digit = ch - '0';
        // A caption of more digits than any sum of money is no price.
        if (number && *number > (INT64_MAX - digit) / 10)
            return std::nullopt;
        number = number.value_or(0) * 10 + digit;
    }
    return number;
}

std::optional<int32_t> CheapestAffordableSlot(int64_t money,
                                              const std::function<std::optional<int64_t>(int32_t)>& price)
{
    std::optional<int32_t> best;
    std::optional<int64_t> bestPrice;
    for (int32_t slot = 1; slot <= kWearSlots; ++slot) {
        const std::optional<int64_t> p = price(slot);
        if (!p || *p > money)
            continue;
        if (!bestPrice || *p < *bestPrice) {
            best = slot;
            bestPrice = p;
        }
    }
    return best;
}

TUnattendedPlayer::TUnattendedPlayer(TQelGameEngine& engine, const IWidgetLocator& widgets, const IClock& clock,
                                     TWindowPace pace, std::string name,
                                     std::function<void(const TInputEvent&)> send)
    : engine_(engine),
      widgets_(widgets),
      clock_(clock),
      pace_(pace),
      name_(std::move(name)),
      send_(std::move(send))
{
}

bool TUnattendedPlayer::Visible(const std::string& widget) const
{
    return widgets_.VisibleWidgetCentre(widget).has_value();
}

std::string TUnattendedPlayer::Caption(const std::string& widget) const
{
    const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
    return ui ? VariantToString(ui->GetObjectValue(widget, "Caption")) : std::string();
}

void TUnattendedPlayer::Send(TInputKind kind, int32_t x, int32_t y)
{
    TInputEvent event;
    event.Kind = kind;
    event.X = x;
    event.Y = y;
    event.Button = TMouseButton::Left;
    event.Shift = kind == TInputKind::MouseDown ? 1u : 0u;
    send_(event);
}

void TUnattendedPlayer::Click(const std::string& widget)
{
    const std::optional<TPoint> at = widgets_.VisibleWidgetCentre(widget);
    if (!at)
        return;
    Send(TInputKind::MouseMove, at->X, at->Y);
    Send(TInputKind::MouseDown, at->X, at->Y);
    Send(TInputKind::MouseUp, at->X, at->Y);
}

void TUnattendedPlayer::Type(const std::string& text)
{
    for (char ch : text) {
        TInputEvent event;
        event.Kind = TInputKind::KeyPress;
        event.Char = static_cast<char16_t>(static_cast<unsigned char>(ch));
        send_(event);
    }
}

std::string TUnattendedPlayer::ChooseInStory() const
{
    if (pace_.ReadMs == 0)
        for (const char* skip : kSkipButtons)
            if (Visible(skip))
                return skip;
    for (const char* next : kNextButtons)
        if (Visible(next))
            return next;
    return {};
}

std::string TUnattendedPlayer::ChooseInCatalogue()
{
    if (!boughtThisVisit_) {
        const std::optional<int64_t> money = CaptionNumber(Caption(kMoney));
        const auto price = [this](int32_t slot) -> std::optional<int64_t> {
            const std::string picture = WearWidget("LPic", slot);
            const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
            if (!Visible(picture) || Visible(WearWidget("LTick", slot)) || !Visible(WearWidget("LPriceCount", slot)) ||
                (ui && VariantToString(ui->GetObjectValue(picture, "Enabled")) == "False"))
                return std::nullopt;
            return CaptionNumber(Caption(WearWidget("LPriceCount", slot)));
        };
        if (money)
            if (std::optional<int32_t> slot = CheapestAffordableSlot(*money, price))
                return WearWidget("LPic", *slot);
    }
    return "WShop_BPlay";
}

std::string TUnattendedPlayer::ChooseButton()
{
    const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
    const TQelForm* top = ui ? ui->TopModal() : nullptr;
    const std::string window = top ? top->Name() : std::string();
    const TScreenMode mode = engine_.Shared().Shell.ScreenMode;

    if (mode == TScreenMode::smDialog)
        return ChooseInStory();
    if (window == kBuyQuestion) {
        // The buy button is greyed when the money does not reach: then the question is
        // closed and the visit ends.
        const bool enabled = VariantToString(ui->GetObjectValue("WBuyQuestion_BBuy", "Enabled")) != "False";
        boughtThisVisit_ = true;
        return enabled ? "WBuyQuestion_BBuy" : "WBuyQuestion_BCancel";
    }
    if (window == kCatalogue && mode == TScreenMode::smShop)
        return ChooseInCatalogue();
    if (window == "WTitle") {
        if (gameFinished_ && scoresSeen_)
            return "WTitle_BQuit";
        return "WTitle_BPlay";
    }
    // A name window's OK does nothing while its field is empty: the name is typed first.
    for (const auto& [named, edit] : kNameEdits)
        if (window == named && Caption(edit).empty() && !typed_) {
            Type(name_);
            typed_ = true;
            return {};
        }
    for (const TAnswer& answer : kAnswers) {
        if (window != answer.Window)
            continue;
        for (const char* button : answer.Buttons)
            if (button && Visible(button))
                return button;
    }
    return {};
}

void TUnattendedPlayer::Frame()
{
    const TQelInterfaceEngine* ui = engine_.Engines().Interface.get();
    if (!ui)
        return;
    const int64_t now = clock_.NowMs();
    const TQelForm* top = ui->TopModal();
    const TScreenMode mode = engine_.Shared().Shell.ScreenMode;
    if (mode != TScreenMode::smShop)
        boughtThisVisit_ = false;
    if (!top || (top->Name() != "WYourName" && top->Name() != "WGameComplete"))
        typed_ = false;

    // The look starts again whenever the screen or its top window changes, and in a story
    // whenever its Next button comes or goes.
    std::string seen = std::string(ScreenModeName(mode)) + " " + (top ? top->Name() : std::string());
    if (mode == TScreenMode::smDialog)
        seen += ChooseInStory();
    if (seen != seen_) {
        seen_ = seen;
        changedAt_ = now;
        nextPressAt_ = 0;
    }
    int64_t wait = mode == TScreenMode::smDialog && pace_.ReadMs > 0 ? pace_.ReadMs : pace_.LookMs;
    // The catalogue's page is looked over before anything is bought: its introduction,
    // when it has one, starts meanwhile.
    if (mode == TScreenMode::smShop && top && top->Name() == kCatalogue)
        wait = std::max(wait, kCatalogueLookMs);
    if (now < changedAt_ + wait || now < nextPressAt_)
        return;

    const std::string button = ChooseButton();
    nextPressAt_ = now + pace_.RetryMs;
    if (button.empty())
        return;
    if (button == "WGameComplete_BOk")
        gameFinished_ = true;
    if (button == "WHighScores_BOk" && gameFinished_)
        scoresSeen_ = true;
    Click(button);
}

std::string UnattendedName(const std::string& bot)
{
    std::string name = bot.empty() ? std::string("Bot") : bot;
    if (name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}
