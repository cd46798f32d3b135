// The shop-finished window and its celebration.
#include "screens/ShopFinishedWindow.h"

#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/WidgetAccess.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

// The modal's name, used both to show it in Open and to hide it on OK, so the two always act on
// the same window.
constexpr const char* kWindow = "WShopComplete";
// The confetti of a won day, over the whole screen behind the window.
constexpr const char* kConfetti = "efLevelComplete.xml";
constexpr const char* kFanfare = "shop_finished.ogg";

// Binds the script's event name for the OK button to the member; the table is handed to methods_
// together with this window in the constructor.
constexpr std::array<TScreenMethod<TShopFinishedWindow>, 1> kMethods{{
    {"WShopComplete_BOk_MouseUp", &TShopFinishedWindow::WShopComplete_BOk_MouseUp},
}};

}  // namespace

TShopFinishedWindow::TShopFinishedWindow(TScreenContext& context)
    : c_(context), methods_(context.Methods, *this, std::span<const TScreenMethod<TShopFinishedWindow>>(kMethods))
{
}

void TShopFinishedWindow::Open(int32_t episod, std::function<void()> then)
{
    // Stored before the body runs, so IsOpen reports true and OK can still close the window even
    // if a step inside the body does not complete.
    then_ = std::move(then);
    LogAndCarryOn(c_.Log, "Error ShopFinished", [&] {
        TEngineWidgetAccess widgets(c_.Interface);
        const TPlayer& player = c_.Player;
        // An episode outside EpisodeScore counts as 0 takings, and a negative score is shown as 0:
        // with two scores recorded, episode 3 shows 0.
        const int32_t takings =
            episod >= 0 && static_cast<size_t>(episod) < player.EpisodeScore.size() ? player.EpisodeScore[episod] : 0;
        SetCaption(widgets, "WShopComplete_LShopName", GetShopName(widgets, episod));
        SetCaption(widgets, "WShopComplete_LTakingsCount",
                   GetCaption(widgets, "WResource_LCurrency") + IntToStr(std::max(0, takings)));
        c_.Interface.ShowModal(kWindow);
        TQelEffectParams confetti;
        confetti.File = kConfetti;
        // Created under the kConfetti name because OK removes it by that same name.
        c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, kConfetti, confetti);
        c_.Sounds.PlaySound(kFanfare);
    });
}

void TShopFinishedWindow::WShopComplete_BOk_MouseUp()
{
    c_.Interface.HideModal(kWindow);
    c_.Effects.DeleteAllScreenEffectByName(c_.Effects.Main, kConfetti);
    // then_ is emptied before it runs, so IsOpen turns false, a second OK finds nothing to call,
    // and a callback that opens the window again keeps its new then_.
    if (auto then = std::exchange(then_, {}))
        then();
}
