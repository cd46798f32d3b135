// The window of an upgrade unlocked on a day.
#include "screens/level/UnlockWindow.h"

#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "gameplay/GameTables.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/Shop.h"

namespace {

// The form's name: Free checks the top modal against it, and Open and Close show and hide it.
constexpr const char* kWindow = "WUnlockItem";
// The opening box of the upgrade.
constexpr const char* kBoxEffect = "efUnlockBox.xml";
constexpr TPoint kBoxPos{516, 280};
// In milliseconds: the box effect starts this long after Open, once the window is shown.
constexpr int64_t kBoxDelay = 300;

}  // namespace

// Slots count from 1, so slot 3 reads the episode's Upgrades[2]; slot 0 turns into the largest
// size_t index and fails the size check, giving null.
const TShopUpgrade* TUnlockWindow::UpgradeOf(int32_t slot) const
{
    const TEpisod* episod = c_.Tables.Episods.Episod(c_.Player.CurrentEpisod);
    const size_t index = static_cast<size_t>(slot - 1);
    return episod && index < episod->Upgrades.size() ? c_.Tables.Shop.Upgrade(episod->Upgrades[index]) : nullptr;
}

// Only an unlock window already on top makes the slot wait; any other modal leaves it free. A slot
// that waits goes back to the caller from Close.
bool TUnlockWindow::Free(int32_t slot)
{
    const TQelForm* top = c_.Interface.TopModal();
    if (top && top->Name() == kWindow) {
        waiting_.push_back(slot);
        return false;
    }
    return true;
}

void TUnlockWindow::Open(int32_t slot, const TShopUpgrade& upgrade)
{
    c_.Interface.ShowModal(kWindow);
    c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, upgrade.FileName);
    c_.Interface.SetObjectProperty("WUnlockItem_LPic", "Picture", upgrade.FileName);
    c_.Interface.SetObjectProperty("WUnlockItem_LDescription", "Caption",
                                   VariantToString(c_.Interface.GetObjectValue("WResource2_" + upgrade.ID, "Caption")));
    c_.Sounds.AddSoundEffect("UnlockItem");
    c_.Player.NewlyUnlocked[static_cast<size_t>(slot - 1)] = true;
    for (const char* picture :
         {"HintItemUnlocked.png", "BoxTopSide.png", "BoxLeftSide.png", "BoxRightSide.png", "LockedBox.png"})
        c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, picture);
    TQelEffectParams box;
    box.File = kBoxEffect;
    box.X = kBoxPos.X;
    box.Y = kBoxPos.Y;
    box.StartTime = c_.Clock.NowMs() + kBoxDelay;
    box.Picture = upgrade.FileName;
    c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, kBoxEffect, box);
}

std::optional<int32_t> TUnlockWindow::Close()
{
    // Every effect with the box's name goes, so a waiting upgrade opened next starts without the
    // old box.
    c_.Effects.DeleteAllScreenEffectByName(c_.Effects.Main, kBoxEffect);
    c_.Interface.HideModal(kWindow);
    if (waiting_.empty())
        return std::nullopt;
    // First in, first out: slots open in the order Free queued them.
    const int32_t next = waiting_.front();
    waiting_.erase(waiting_.begin());
    return next;
}
