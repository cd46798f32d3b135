// The simulated player's way from day to day.
#include "gameplay/SimulatedJourney.h"

#include "gameplay/GameTables.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Player.h"
#include "metagame/ShopRules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The wear slots on sale in a row of the wear page (0: the lower stage, 1: the higher).
std::vector<int32_t> RowOnSale(const TPlayer& player, int32_t row)
{
    // Slots are visited in column order, so the result keeps that order, and the slot index is row
    // * kWearColumns + column; a slot counts only when the shop rules offer it and its wear type
    // is not negative.
    std::vector<int32_t> slots;
    for (int32_t column = 0; column < kWearColumns; ++column) {
        const int32_t slot = row * kWearColumns + column;
        if (WearSlotForSale(player, slot) && player.ShopWearTypes[static_cast<size_t>(slot)] >= 0)
            slots.push_back(slot);
    }
    return slots;
}

// The cheapest of the slots whose price the money reaches.
std::optional<int32_t> CheapestOf(const TPlayer& player, const TGameTables& tables, const std::vector<int32_t>& slots)
{
    // bestPrice is read only once best holds a slot; the strict < keeps the earlier slot on a tie
    // of prices.
    std::optional<int32_t> best;
    int32_t bestPrice = 0;
    for (int32_t slot : slots) {
        const int32_t price = WearSlotPrice(player, tables.Shop, tables, slot);
        // Prices above CurrentScore are skipped, so an empty list or an unaffordable one gives an
        // empty optional.
        if (price <= player.CurrentScore && (!best || price < bestPrice)) {
            best = slot;
            bestPrice = price;
        }
    }
    return best;
}

// The wear slots to buy on this visit.
std::vector<int32_t> WearToBuy(const TPlayer& player, const TGameTables& tables, TShopPolicy policy)
{
    // Both rows are pooled and at most one slot is bought, whatever the money left after it.
    if (policy == TShopPolicy::Cheapest) {
        std::vector<int32_t> all = RowOnSale(player, 0);
        for (int32_t slot : RowOnSale(player, 1))
            all.push_back(slot);
        if (auto slot = CheapestOf(player, tables, all))
            return {*slot};
        return {};
    }
    // Rows are tried lower first, and the first row with anything on sale decides the visit; an
    // empty row passes to the next.
    for (int32_t row = 0; row < 2; ++row) {
        const std::vector<int32_t> slots = RowOnSale(player, row);
        if (slots.empty())
            continue;
        // The stage a purchase in this row makes the one bought last.
        if (row + WearBase(player) + 1 <= player.Cur) {
            if (auto slot = CheapestOf(player, tables, slots))
                return {*slot};
            // Nothing affordable in a row already reached lets the higher row be tried.
            continue;
        }
        // The sum is kept in 64 bits so that several large prices cannot overflow before the
        // comparison.
        int64_t total = 0;
        for (int32_t slot : slots)
            total += WearSlotPrice(player, tables.Shop, tables, slot);
        // The row is bought only when every column is on sale and the total is affordable;
        // otherwise nothing is bought, and the higher row is not tried.
        if (static_cast<int32_t>(slots.size()) == kWearColumns && total <= player.CurrentScore)
            return slots;
        return {};
    }
    return {};
}

// The cheapest upgrade on sale in the visit whose price the money reaches (its slot index).
std::optional<int32_t> CheapestUpgrade(const TPlayer& player, const TGameTables& tables, const TShopVisit& visit)
{
    const TEpisod* episod = tables.Episods.Episod(player.CurrentEpisod);
    std::optional<int32_t> best;
    int32_t bestPrice = 0;
    for (const TInteriorSlot& slot : PlanCatalogue(player, episod, tables.Shop).Interior) {
        const TShopUpgrade* upgrade = tables.Shop.Upgrade(slot.Upgrade);
        // Interior slot numbers start at 1; the index into ShownUpgrades starts at 0, and indexes
        // outside the shown list are skipped.
        const int32_t index = slot.Slot - 1;
        if (slot.State != TSlotState::ForSale || !upgrade || upgrade->Cost > player.CurrentScore || index < 0
            || index >= static_cast<int32_t>(visit.ShownUpgrades.size()))
            continue;
        if (!best || upgrade->Cost < bestPrice) {
            best = index;
            bestPrice = upgrade->Cost;
        }
    }
    return best;
}

}  // namespace

TShopping VisitCatalogue(TPlayer& player, const TGameTables& tables, TShopPolicy policy)
{
    TShopping shopping;
    RefreshPlayerDerived(player, tables.Episods, tables.Shop);
    // Derived values are refreshed first, so the plan sees the current money and stage.
    const TCataloguePlan plan = PlanCatalogue(player, tables.Episods.Episod(player.CurrentEpisod), tables.Shop);
    TShopVisit visit;
    // The visit is begun before the skip test, so even a passed-by catalogue has begun its visit.
    visit.Begin(player, plan);
    if (plan.SkipShop)
        return shopping;
    shopping.Opened = true;
    // The money on entry; Spent is its difference from the money after every purchase.
    const int32_t money = player.CurrentScore;
    // The wear list is chosen once from the money on entry; each purchase is made through
    // SelectedWearSlot, and only successful ones count.
    for (int32_t slot : WearToBuy(player, tables, policy)) {
        visit.SelectedWearSlot = slot;
        if (BuyWear(player, visit, tables.Shop, tables))
            ++shopping.Outfits;
    }
    // The cheapest upgrade is looked up again after each purchase, since the money has dropped; a
    // failed purchase ends the loop so that it cannot repeat forever.
    while (auto slot = CheapestUpgrade(player, tables, visit)) {
        visit.SelectedUpgradeSlot = *slot;
        if (!BuyUpgrade(player, visit, tables.Shop))
            break;
        ++shopping.Upgrades;
    }
    shopping.Spent = money - player.CurrentScore;
    LeaveShop(player);
    return shopping;
}

void BeginNewGame(TPlayer& player, TSessionFlags& flags, const TGameTables& tables)
{
    // Episode and level both go to 0 and the outfits are reset before the derived values are
    // computed from them.
    ResetPlayerState(player, false);
    player.CurrentEpisod = player.MaxEpisod = 0;
    player.CurrentLevel = 0;
    ResetOutfits(player);
    RefreshPlayerDerived(player, tables.Episods, tables.Shop);
    flags = TSessionFlags{};
    flags.WonOrNewGame = true;
}

TJourneyNext AfterDay(TPlayer& player, const TGameTables& tables, bool standardDay, bool won, TShopping* shopping,
                      TShopPolicy policy)
{
    TShopping none;
    // With no shopping given, the results go to a local that is thrown away; either way they start
    // at zero.
    TShopping& bought = shopping ? *shopping : none;
    bought = {};
    if (standardDay && !won) {
        bought = VisitCatalogue(player, tables, policy);
        return TJourneyNext::SameDay;
    }
    // Only a standard next level of the same episode goes through the catalogue; any other case
    // moves on without shopping.
    const TLevelInEpisod* next = tables.Episods.Level(player.CurrentEpisod, player.CurrentLevel + 1);
    if (next && next->IsStandard()) {
        player.CurrentLevel += 1;
        bought = VisitCatalogue(player, tables, policy);
        return TJourneyNext::NextDay;
    }
    switch (AdvanceAfterLevel(player, tables.Episods)) {
    case TProgress::NextLevel:
        return TJourneyNext::NextDay;
    case TProgress::NextEpisode:
        // The map's play button starts the new shop with its first outfits.
        ResetOutfits(player);
        return TJourneyNext::NextDay;
    case TProgress::GameComplete:
        return TJourneyNext::GameOver;
    }
    // Reached only by a progress value outside the three cases.
    return TJourneyNext::GameOver;
}
