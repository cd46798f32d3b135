// The catalogue's purchase question: a slot or a furniture clicked opens it, Buy pays
// for the item and shows it bought.
#include "screens/ShopScreen.h"

#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "gameplay/GameTables.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Player.h"
#include "metagame/Shop.h"
#include "metagame/ShopCaptions.h"
#include "screens/ScreenLayout.h"
#include "screens/ShopSlots.h"

#include <optional>

namespace {

constexpr const char* kQuestion = "WBuyQuestion";
constexpr const char* kQuestionPicture = "WBuyQuestionPicture";
// Added to the label's horizontal centre when the second stage's unlock effect is placed.
constexpr int32_t kCursorShiftX = 11;  // the unlock effect's centre on a wear slot
constexpr int64_t kSecondStageDelay = 1900;  // a bought first stage reveals the second then

}  // namespace

// Slots are numbered from 1 while the player's arrays start at 0. A card with no picture or a
// disabled label (bought or locked) opens nothing.
void TShopScreen::WearClick(int32_t slot)
{
    const std::string label = Slot(kWear, "LPic", slot);
    if (VariantToString(widgets_.GetObjectValue(label, "Picture")).empty() ||
        VariantToString(widgets_.GetObjectValue(label, "Enabled")) == "False")
        return;
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    const int32_t type = c_.Player.ShopWearTypes[static_cast<size_t>(slot - 1)];
    const std::optional<TPieceTypeInfo> info = c_.Tables.FishkaType(type);
    SetCaption(widgets_, "WBuyQuestion_LDescription",
               info ? WearDescription(widgets_, info->Name, info->PieceCount) : std::string());
    SetCaption(widgets_, "WBuyQuestion_LOutfits",
               GetCaption(widgets_, Slot(kWear, "LValue", slot)) + "   " +
                   GetCaption(widgets_, Slot(kWear, "LValueCount", slot)));
    // One item is in question at a time: a choice left on the other page must not be
    // bought with this one.
    visit_.SelectedUpgradeSlot = -1;
    visit_.SelectedWearSlot = slot - 1;
    const int32_t price = WearSlotPrice(c_.Player, c_.Tables.Shop, c_.Tables, slot - 1);
    SetEnabled(widgets_, "WBuyQuestion_BBuy", c_.Player.CurrentScore >= price);
    // The composed outfit picture is shown when every part loads; otherwise the card's own picture
    // stands in.
    const std::string picture = BuildOutfitPicture(kQuestionPicture, slot)
                                    ? std::string(kQuestionPicture)
                                    : VariantToString(widgets_.GetObjectValue(label, "Picture"));
    SetSlotPicture("WBuyQuestion_LPic", picture);
    SetCaption(widgets_, "WBuyQuestion_LPriceCount", GetCaption(widgets_, Slot(kWear, "LPriceCount", slot)));
    // The question line is only filled by FurnitureClick; wear and interior questions hide it.
    SetVisible("WBuyQuestion_LQuestion", false);
    c_.Interface.ShowModal(kQuestion);
}

void TShopScreen::InteriorClick(int32_t slot)
{
    const std::string label = Slot(kInterior, "LPic", slot);
    // Slots past the upgrades the plan showed, and disabled (bought or locked) cards, open
    // nothing.
    if (slot < 1 || slot > static_cast<int32_t>(visit_.ShownUpgrades.size()) ||
        VariantToString(widgets_.GetObjectValue(label, "Enabled")) == "False")
        return;
    const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(visit_.ShownUpgrades[static_cast<size_t>(slot - 1)]);
    if (!upgrade)
        return;
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    SetCaption(widgets_, "WBuyQuestion_LDescription", GetCaption(widgets_, "WResource2_" + upgrade->ID));
    SetEnabled(widgets_, "WBuyQuestion_BBuy", c_.Player.CurrentScore >= upgrade->Cost);
    SetCaption(widgets_, "WBuyQuestion_LOutfits", GetCaption(widgets_, Slot(kInterior, "LOutfits", slot)));
    // Restores the hovered card's plain picture and caption colour before the modal covers it, as
    // no mouse-out would arrive otherwise.
    WShop_MouseGetOut_FromLabel();
    visit_.SelectedWearSlot = -1;
    visit_.SelectedUpgradeSlot = slot - 1;
    SetSlotPicture("WBuyQuestion_LPic", upgrade->FileName);
    SetCaption(widgets_, "WBuyQuestion_LPriceCount", GetCaption(widgets_, Slot(kInterior, "LPriceCount", slot)));
    SetVisible("WBuyQuestion_LQuestion", false);
    c_.Interface.ShowModal(kQuestion);
}

void TShopScreen::FurnitureClick(int32_t furniture)
{
    const std::string picture = VariantToString(widgets_.GetObjectValue("WShop_LPicFurniture" + IntToStr(furniture), "Picture"));
    if (picture.empty())
        return;
    SetSlotPicture("WBuyQuestion_LPic", picture);
    SetCaption(widgets_, "WBuyQuestion_LQuestion", GetCaption(widgets_, "WShop_LFurniture" + IntToStr(furniture)));
    visit_.SelectedWearSlot = -1;
    // A furniture is kept as an upgrade selection, so Buy takes the upgrade branch for it.
    visit_.SelectedUpgradeSlot = furniture - 1;
    // Whether the money reaches the item is decided again by the buy itself.
    SetEnabled(widgets_, "WBuyQuestion_BBuy", false);
    c_.Interface.ShowModal(kQuestion);
}

// ---- Buying ------------------------------------------------------------------------------

void TShopScreen::WBuyQuestion_BBuy_MouseUp()
{
    // Both selections are read before the modal is hidden and cleared at the end, whatever the
    // buy's outcome.
    TPlayer& player = c_.Player;
    const int64_t now = c_.Clock.NowMs();
    const int32_t upgradeSlot = visit_.SelectedUpgradeSlot;
    const int32_t wearSlot = visit_.SelectedWearSlot;
    c_.Interface.HideModal(kQuestion);
    if (upgradeSlot >= 0) {
        // The code takes the last entry of BoughtThisVisit as the upgrade just bought and shows it
        // ticked in its slot.
        if (BuyUpgrade(player, visit_, c_.Tables.Shop)) {
            c_.Sounds.AddSoundEffect("BuyItem");
            const int32_t number = visit_.BoughtThisVisit.back();
            ShowUpgradeBought(upgradeSlot + 1, number);
            // An upgrade that adds to outfit values changes every wear card's value, so all of
            // them are refreshed.
            if (const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(number); upgrade && upgrade->IsValueBonus())
                for (int32_t slot = 1; slot <= kWearSlots; ++slot)
                    RefreshWearValue(slot);
            SavePlayer(TSaveMode::Full);
        }
    } else if (wearSlot >= 0) {
        if (BuyWear(player, visit_, c_.Tables.Shop, c_.Tables)) {
            c_.Sounds.AddSoundEffect("BuyItem");
            ShowWearBought(wearSlot + 1);
            // A wear purchase saves only the outfits, an upgrade the full record.
            SavePlayer(TSaveMode::Outfits);
            // Only a purchase in the first row reveals a second stage: index i there reveals the
            // card with 1-based number i + kWearColumns + 1, directly below it.
            if (wearSlot < kWearColumns) {
                // The column's second stage comes out of a box a moment later.
                const int32_t next = wearSlot + kWearColumns + 1;
                ShowWearSlot(next);
                const std::string label = Slot(kWear, "LPic", next);
                const TRect area = WidgetRect(c_.Interface, label);
                // Case.png is loaded into the surface engine before the effect is created.
                c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, "Case.png");
                TQelEffectParams params;
                params.File = "efUnlockItem.xml";
                params.X = area.Left + kCursorShiftX + (area.Right - area.Left) / 2;
                params.Y = area.Top + (area.Bottom - area.Top) / 2;
                params.Picture = WearSlotPicture(next);
                c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, "efUnlockItem.xml", params);
                // The revealed card stays hidden while the effect plays; the shell shows it again
                // by name 1900 ms later.
                SetVisible(label, false);
                c_.Shell.DelayedLabels.push_back({label, now + kSecondStageDelay});
            }
        }
    }
    visit_.SelectedUpgradeSlot = -1;
    visit_.SelectedWearSlot = -1;
    // The money caption is redrawn even when nothing was bought.
    ShowMoney();
}

void TShopScreen::WBuyQuestion_BCancel_MouseUp()
{
    // Both selections are cleared so a later Buy cannot act on this abandoned choice.
    visit_.SelectedUpgradeSlot = -1;
    visit_.SelectedWearSlot = -1;
    c_.Interface.HideModal(kQuestion);
}
