/*
 * Runs the catalogue shown between days, with a wear page of outfit cards and an interior page of
 * furniture upgrades. CreateAndShowShop draws the coming day's scene, has PlanCatalogue decide
 * every slot's state and fills the slot widgets; the handlers in kMethods, bound through methods_,
 * open the purchase question, buy, switch pages and light hovered cards. The play button plays the
 * bought furniture's effects and schedules the next day. Timed steps are kept as millisecond
 * deadlines (dialogAt_, hintAt_, nextDayAt_), 0 meaning none, which Tick runs once each and
 * clears. visit_ holds the shown upgrades, the selection and this visit's purchases, and players_
 * saves the record after each buy and on leaving.
 */
#include "screens/ShopScreen.h"

#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/GameParams.h"
#include "gameplay/GarmentSymbols.h"
#include "gameplay/GameTables.h"
#include "gameplay/LevelFile.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "interface/QelInterfaceObject.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "metagame/Shop.h"
#include "metagame/ShopCaptions.h"
#include "screens/DialogScreen.h"
#include "screens/Journey.h"
#include "screens/ScreenLayout.h"
#include "screens/ShopSlots.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <utility>

namespace {

// The catalogue's modal; HideModalList closes it again on leaving.
constexpr const char* kShopWindow = "WShop";
// Drawn with its alpha over the day's scene in the background, so the scene shows through.
constexpr const char* kCatalogue = "Catalogue.png";
constexpr const char* kCatalogueScript = "Script_Dialog_Catalog.xml";
constexpr const char* kUpgradeScript = "Script_Dialog_Upgrade.xml";
// Used for both fade arguments of ChangeMusic when the catalogue's music starts.
constexpr int32_t kMusicFadeMs = 1000;
// After the catalogue is built the shell redraws the whole screen for this long, so no part of the
// old screen is left.
constexpr int64_t kFullRedrawMs = 1000;
constexpr int64_t kSkipDelay = 500;        // the next day after a catalogue with nothing to offer
// The loading window's bar as the catalogue starts to load and once it is ready.
constexpr int32_t kLoadStarted = 10;
constexpr int32_t kLoadDone = 100;
constexpr int64_t kLeaveDelay = 200;       // the next day after the play button
constexpr int64_t kNewFurnitureDelay = 2200;  // more when the new furniture appears first
constexpr int64_t kEffectStep = 100;       // between two appearing upgrades or opening boxes
// The first catalogue's dialog starts this long after the catalogue appears.
constexpr int64_t kDialogDelay = 500;
// The hint pointing at the interior page appears this long after opening.
constexpr int64_t kHintDelay = 2000;
// A newly unlocked slot's label returns this long after its box effect starts.
constexpr int64_t kBoxOpening = 1500;
// Passed as PictureAlpha for the locked cards of both pages.
constexpr int32_t kLockedAlpha = 250;
constexpr int32_t kOutfitGap = 8;      // between the parts of an outfit on the question
// A four-piece outfit makes nine images (four parts, three plus signs, the equals sign and the
// whole outfit) with eight gaps, so 2 px instead of 8 saves 48 px of width.
constexpr int32_t kFourPieceGap = 2;

// Every widget of a slot on either page, hidden together when a slot is emptied; the interior page
// also has LOutfits, hidden separately.
constexpr std::array kCompanions{"LPic", "LTick", "LCursor", "LPrice", "LPriceCount", "LPieces",
                                 "LPiecesCount", "LValue", "LValueCount", "LItem"};
// Loaded before each efUnlockBox effect is created.
constexpr std::array kBoxPictures{"BoxTopSide.png", "BoxLeftSide.png", "BoxRightSide.png", "LockedBox.png"};

// Each slot's picture and its cursor overlay go to the same handler, so a click on either opens
// the same card; the template argument is the slot's number from 1.
constexpr std::array<TScreenMethod<TShopScreen>, 34> kMethods{{
    {"WShop_TFWear_LPic1_MouseUp", &TShopScreen::WearPicture<1>},
    {"WShop_TFWear_LPic2_MouseUp", &TShopScreen::WearPicture<2>},
    {"WShop_TFWear_LPic3_MouseUp", &TShopScreen::WearPicture<3>},
    {"WShop_TFWear_LPic4_MouseUp", &TShopScreen::WearPicture<4>},
    {"WShop_TFWear_LPic5_MouseUp", &TShopScreen::WearPicture<5>},
    {"WShop_TFWear_LPic6_MouseUp", &TShopScreen::WearPicture<6>},
    {"WShop_TFWear_LCursor1_MouseUp", &TShopScreen::WearPicture<1>},
    {"WShop_TFWear_LCursor2_MouseUp", &TShopScreen::WearPicture<2>},
    {"WShop_TFWear_LCursor3_MouseUp", &TShopScreen::WearPicture<3>},
    {"WShop_TFWear_LCursor4_MouseUp", &TShopScreen::WearPicture<4>},
    {"WShop_TFWear_LCursor5_MouseUp", &TShopScreen::WearPicture<5>},
    {"WShop_TFWear_LCursor6_MouseUp", &TShopScreen::WearPicture<6>},
    {"WShop_TFInterior_LPic1_MouseUp", &TShopScreen::InteriorPicture<1>},
    {"WShop_TFInterior_LPic2_MouseUp", &TShopScreen::InteriorPicture<2>},
    {"WShop_TFInterior_LPic3_MouseUp", &TShopScreen::InteriorPicture<3>},
    {"WShop_TFInterior_LPic4_MouseUp", &TShopScreen::InteriorPicture<4>},
    {"WShop_TFInterior_LPic5_MouseUp", &TShopScreen::InteriorPicture<5>},
    {"WShop_TFInterior_LPic6_MouseUp", &TShopScreen::InteriorPicture<6>},
    {"WShop_TFInterior_LCursor1_MouseUp", &TShopScreen::InteriorPicture<1>},
    {"WShop_TFInterior_LCursor2_MouseUp", &TShopScreen::InteriorPicture<2>},
    {"WShop_TFInterior_LCursor3_MouseUp", &TShopScreen::InteriorPicture<3>},
    {"WShop_TFInterior_LCursor4_MouseUp", &TShopScreen::InteriorPicture<4>},
    {"WShop_TFInterior_LCursor5_MouseUp", &TShopScreen::InteriorPicture<5>},
    {"WShop_TFInterior_LCursor6_MouseUp", &TShopScreen::InteriorPicture<6>},
    {"WShop_LFurniture1_MouseUp", &TShopScreen::Furniture<1>},
    {"WShop_LFurniture2_MouseUp", &TShopScreen::Furniture<2>},
    {"WShop_LFurniture3_MouseUp", &TShopScreen::Furniture<3>},
    {"WBuyQuestion_BBuy_MouseUp", &TShopScreen::WBuyQuestion_BBuy_MouseUp},
    {"WBuyQuestion_BCancel_MouseUp", &TShopScreen::WBuyQuestion_BCancel_MouseUp},
    {"WShop_BPlay_MouseUp", &TShopScreen::WShop_BPlay_MouseUp},
    {"WShop_TFWear_BInteriorPage_MouseUp", &TShopScreen::WShop_TFWear_BInteriorPage_MouseUp},
    {"WShop_TFInterior_BWearPage_MouseUp", &TShopScreen::WShop_TFInterior_BWearPage_MouseUp},
    {"WShop_MouseMove_OnLabel", &TShopScreen::WShop_MouseMove_OnLabel},
    {"WShop_MouseGetOut_FromLabel", &TShopScreen::WShop_MouseGetOut_FromLabel},
}};

// The picture itself when it fits the box, else a copy scaled down to fit, keeping its
// proportions; the copy is made once and kept under its own name.
std::string FittedPicture(TSurfEngine& surfaces, const std::string& picture, int32_t boxWidth, int32_t boxHeight)
{
    // The picture is returned unchanged when the box has no size, its own size is unknown, or it
    // already fits.
    int32_t width = 0, height = 0;
    if (boxWidth <= 0 || boxHeight <= 0 || !surfaces.GetSurfaceSize(picture, width, height) ||
        (width <= boxWidth && height <= boxHeight))
        return picture;
    // One scale for both sides keeps the proportions: 200×100 into an 80×80 box gives min(0.4,
    // 0.8) = 0.4, so 80×40, kept as "name@80x40".
    const double scale = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    // A very thin picture still gets at least one pixel per side.
    const int32_t fitWidth = std::max(1, static_cast<int32_t>(width * scale));
    const int32_t fitHeight = std::max(1, static_cast<int32_t>(height * scale));
    const std::string fitted = picture + "@" + IntToStr(fitWidth) + "x" + IntToStr(fitHeight);
    // The name includes the size, so a copy made once is reused by every later call for the same
    // picture and box.
    if (surfaces.IndexOfSurface(fitted) < 0) {
        // The copy is made at full size and only then scaled down to the fitted size.
        surfaces.NewSurface(fitted, width, height);
        surfaces.CopySurfaceWithAlpha(picture, fitted, std::nullopt, 0, 0);
        surfaces.ResizeSurface(fitted, fitWidth, fitHeight, false);
    }
    return fitted;
}

// A copy of the card's picture with the outfit's symbol, made once per picture and symbol;
// the picture itself when there is no symbol or no picture.
std::string WithSymbol(TSurfEngine& surfaces, const TDataSource& data, const std::string& picture,
                       TGarmentSymbol symbol)
{
    int32_t width = 0, height = 0;
    // Without a symbol, or when the picture cannot be loaded or measured, the plain picture is
    // used.
    if (symbol == TGarmentSymbol::None || !surfaces.LoadSurfFromFileOrFileFolder(data, picture) ||
        !surfaces.GetSurfaceSize(picture, width, height))
        return picture;
    // The symbol's name is part of the copy's name, so each symbol gets its own copy of the same
    // picture.
    const std::string marked = picture + "#" + std::string(GarmentSymbolName(symbol));
    if (surfaces.IndexOfSurface(marked) < 0) {
        surfaces.NewSurface(marked, width, height);
        surfaces.CopySurfaceWithAlpha(picture, marked, std::nullopt, 0, 0);
        StampGarmentSymbol(surfaces, marked, symbol);
    }
    return marked;
}

// Two to four pieces give the suffix naming all the parts; any other count gives an empty suffix,
// which WearSlotPicture turns into no picture.
std::string OutfitSuffix(int32_t pieceCount)
{
    switch (pieceCount) {
    case 2:
        return "_12";
    case 3:
        return "_123";
    case 4:
        return "_1234";
    default:
        return {};
    }
}

}  // namespace

// The method table receives this screen with kMethods, so the script's events reach these members.
TShopScreen::TShopScreen(TScreenContext& context, TPlayersFile& players)
    : c_(context),
      players_(players),
      widgets_(context.Interface),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TShopScreen>>(kMethods))
{
}

// Written as "True" or "False"; the checks of "Enabled" elsewhere compare against the same
// spelling.
void TShopScreen::SetVisible(const std::string& name, bool visible)
{
    widgets_.SetObjectProperty(name, "Visible", visible ? "True" : "False");
}

bool TShopScreen::HasPicture(const std::string& name) const
{
    // Only looks among surfaces already loaded; nothing is read from disk here.
    return !name.empty() && c_.Surfaces.IndexOfSurface(name) >= 0;
}

void TShopScreen::SavePlayer(TSaveMode mode)
{
    // Only a save that reports Done leaves a trace line.
    if (players_.SavePlayerState(c_.Player, mode) == TProfileResult::Done)
        c_.Trace.Event("save", TPlayersFile::kFileName);
}

void TShopScreen::SetSlotPicture(const std::string& label, const std::string& picture, int32_t alpha)
{
    // A picture that loads is fitted to the label's own rectangle; one that cannot be loaded, or
    // an empty name, is set on the label as given.
    std::string shown = picture;
    if (!picture.empty() && c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, picture)) {
        const TRect slot = WidgetRect(c_.Interface, label);
        shown = FittedPicture(c_.Surfaces, picture, slot.Right - slot.Left, slot.Bottom - slot.Top);
    }
    widgets_.SetObjectProperty(label, "Picture", shown);
    // A label under the pointer draws its mouse-over picture: the item stays in view.
    widgets_.SetObjectProperty(label, "MouseOverPicture", shown);
    // The pressed picture is set too, so a click does not swap the item for another picture.
    widgets_.SetObjectProperty(label, "MouseDownPicture", shown);
    widgets_.SetObjectProperty(label, "PictureAlpha", IntToStr(alpha));
}

void TShopScreen::ShowMoney() { SetCaption(widgets_, "WShop_LTotalMoneyCount", MoneyText(widgets_, c_.Player.CurrentScore)); }

// ---- Opening ---------------------------------------------------------------------------

void TShopScreen::CreateAndShowShop(bool withDialog)
{
    LogAndCarryOn(c_.Log, "Error CreateAndShowShop", [&] {
        TPlayer& player = c_.Player;
        const int64_t now = c_.Clock.NowMs();
        SetVisible("WShop_TFDialog", false);
        SetVisible("WShop_LDialog1_1", false);
        c_.Effects.DeleteAllEffects(c_.Effects.Main);
        // The loading window's bar starts at kLoadStarted here and is set to kLoadDone once every
        // slot is filled.
        loadWindow_.Open(TLoadingWhat::Catalog, false);
        loadWindow_.SetPercent(kLoadStarted);
        c_.Sounds.StopMusic(false);
        // Deadlines left over from an earlier visit are cleared so none of them fires during this
        // one.
        nextDayAt_ = dialogAt_ = hintAt_ = 0;
        ShowMoney();

        // The catalogue's music changes only when one is set; otherwise it stays stopped.
        const TScreenMusic& music = c_.Params.MusicInCatalog;
        if (!music.Music.empty())
            c_.Sounds.ChangeMusic(music.Music, kMusicFadeMs, 0,
                                  c_.Sounds.MusicStartOrder(music.Music, music.StartPattern), kMusicFadeMs);
        // The scene is drawn first so the catalogue is later drawn over it.
        DrawDayScene();

        // The wear page offers the stages of the player's current episode, whatever
        // changed since the profile was read.
        RefreshPlayerDerived(player, c_.Tables.Episods, c_.Tables.Shop);
        const TEpisod* episod = c_.Tables.Episods.Episod(player.CurrentEpisod);
        // The plan decides each slot's state on both pages; visit_ starts from it, so the clicks
        // later know what is shown.
        const TCataloguePlan plan = PlanCatalogue(player, episod, c_.Tables.Shop);
        visit_.Begin(player, plan);
        // Every slot is emptied first, so a slot the plan leaves Hidden shows nothing from an
        // earlier visit.
        for (int32_t slot = 1; slot <= kWearSlots; ++slot) {
            HideWearSlot(slot);
            HideUpgradeSlot(slot);
        }
        // The interior plan lists only the slots it fills, each with its own slot number and
        // upgrade.
        for (const TInteriorSlot& shown : plan.Interior) {
            switch (shown.State) {
            case TSlotState::Bought:
                ShowUpgradeBought(shown.Slot, shown.Upgrade);
                break;
            case TSlotState::ForSale:
                ShowUpgradeForSale(shown.Slot, shown.Upgrade);
                break;
            case TSlotState::Locked:
                ShowUpgradeLocked(shown.Slot, shown.Upgrade, shown.Reason);
                break;
            case TSlotState::Hidden:
                break;
            }
        }
        // The wear plan has one state per slot, indexed from 0.
        for (int32_t slot = 1; slot <= kWearSlots; ++slot) {
            switch (plan.Wear[static_cast<size_t>(slot - 1)]) {
            case TSlotState::ForSale:
                ShowWearSlot(slot);
                break;
            case TSlotState::Bought:
                ShowWearBought(slot);
                break;
            case TSlotState::Locked:
                ShowWearLocked(slot);
                break;
            case TSlotState::Hidden:
                break;
            }
        }

        c_.Shell.FullRedrawUntil = now + kFullRedrawMs;
        loadWindow_.SetPercent(kLoadDone);
        c_.Interface.HideModalList();
        // With nothing to offer, the screen still switches to the shop but the catalogue is never
        // shown; Tick then reports it closed after kSkipDelay.
        if (plan.SkipShop) {
            StartNextDay(kSkipDelay);
            c_.Switch.Request(TScreenMode::smShop);
            return;
        }
        if (c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kCatalogue))
            c_.Surfaces.DrawWithAlphaChannel(kCatalogue, kBackground, 0, 0);
        c_.Switch.Request(TScreenMode::smShop);
        c_.Interface.ShowModal(kShopWindow);
        // The catalogue always opens on the wear page with the hint hidden.
        SetVisible("WShop_TFWear", true);
        SetVisible("WShop_TFInterior", false);
        SetVisible("WShop_LHint", false);
        c_.Commands.MarkWholeScreen();
        // The dialog only comes with the first catalogue of the game (episode 0, level 1), and
        // only when asked for.
        if (withDialog && player.CurrentEpisod == 0 && player.CurrentLevel == 1)
            dialogAt_ = now + kDialogDelay;
        const bool firstCatalogue = player.CurrentEpisod == 0 && player.CurrentLevel == 1;
        // A player who has never opened the interior page gets the hint, except in the first
        // catalogue where the dialog runs instead.
        if (player.ChooseInterior == 0 && !firstCatalogue)
            hintAt_ = now + kHintDelay;
    });
}

// The coming day's scene with the furniture bought for it, under the catalogue.
void TShopScreen::DrawDayScene()
{
    const TPlayer& player = c_.Player;
    // Without a level, a scene name or a loadable scene, nothing is drawn and the background keeps
    // what it had.
    const TLevelInEpisod* day = c_.Tables.Episods.Level(player.CurrentEpisod, player.CurrentLevel);
    const std::string scene = day ? LevelScenePicture(c_.Data, day->Name) : std::string();
    if (scene.empty() || !c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, scene))
        return;
    c_.Surfaces.DrawSurface(scene, kBackground, 0, 0);
    // An episode with no furniture list shows the bare scene.
    if (player.CurrentEpisod < 0 || static_cast<size_t>(player.CurrentEpisod) >= player.UpdateObjects.size())
        return;
    // Each owned upgrade is drawn at its own position in list order, so a later one covers an
    // earlier one where they overlap.
    for (int32_t number : player.UpdateObjects[static_cast<size_t>(player.CurrentEpisod)]) {
        const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(number);
        if (upgrade && c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, upgrade->FileName))
            c_.Surfaces.DrawWithAlphaChannel(upgrade->FileName, kBackground, upgrade->Pos.X, upgrade->Pos.Y);
    }
}

// ---- The wear page -------------------------------------------------------------------------

std::string TShopScreen::WearSlotPicture(int32_t slot) const
{
    // For example, a type named Hat with three pieces gives "SmallInShopHat_123.png"; an unknown
    // type or a piece count outside two to four gives no picture.
    const int32_t type = c_.Player.ShopWearTypes[static_cast<size_t>(slot - 1)];
    const std::optional<TPieceTypeInfo> info = c_.Tables.FishkaType(type);
    if (!info)
        return {};
    const std::string suffix = OutfitSuffix(info->PieceCount);
    return suffix.empty() ? std::string() : "SmallInShop" + info->Name + suffix + ".png";
}

void TShopScreen::HideWearSlot(int32_t slot)
{
    for (const char* companion : kCompanions)
        SetVisible(Slot(kWear, companion, slot), false);
}

void TShopScreen::ShowWearSlot(int32_t slot)
{
    std::string picture = WearSlotPicture(slot);
    // With the option on, the card shows a copy marked with the symbol assigned to this outfit
    // type.
    if (c_.Options.GarmentSymbols && !picture.empty()) {
        const int32_t type = c_.Player.ShopWearTypes[static_cast<size_t>(slot - 1)];
        picture = WithSymbol(c_.Surfaces, c_.Data, picture,
                             AssignGarmentSymbols(c_.Tables.FishkaTypes, c_.Tables.Episods).Of(type));
    }
    const std::string label = Slot(kWear, "LPic", slot);
    SetSlotPicture(label, picture);
    // Enables the card and its cursor and hides the tick and the locked caption, which an earlier
    // state may have shown.
    SetEnabled(widgets_, label, true);
    SetVisible(label, true);
    SetVisible(Slot(kWear, "LCursor", slot), true);
    SetVisible(Slot(kWear, "LTick", slot), false);
    SetVisible(Slot(kWear, "LItem", slot), false);
    const int32_t type = c_.Player.ShopWearTypes[static_cast<size_t>(slot - 1)];
    // An unknown type shows 0 pieces.
    const int32_t pieces = c_.Tables.FishkaType(type) ? c_.Tables.FishkaType(type)->PieceCount : 0;
    SetCaption(widgets_, Slot(kWear, "LPriceCount", slot),
               MoneyText(widgets_, WearSlotPrice(c_.Player, c_.Tables.Shop, c_.Tables, slot - 1)));
    SetCaption(widgets_, Slot(kWear, "LPiecesCount", slot), IntToStr(pieces));
    for (const char* companion : {"LPrice", "LPriceCount", "LPieces", "LPiecesCount", "LValue", "LValueCount"})
        SetVisible(Slot(kWear, companion, slot), true);
    RefreshWearValue(slot);
}

void TShopScreen::ShowWearBought(int32_t slot)
{
    // A bought card shows the same captions as one for sale but disabled, so neither a click nor
    // the hover reacts to it.
    ShowWearSlot(slot);
    SetEnabled(widgets_, Slot(kWear, "LPic", slot), false);
    SetVisible(Slot(kWear, "LCursor", slot), false);
    const std::string tick = Slot(kWear, "LTick", slot);
    // The tick picture is loaded before the label is pointed at it.
    c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, "GreenTick.png");
    widgets_.SetObjectProperty(tick, "Picture", "GreenTick.png");
    SetVisible(tick, true);
}

void TShopScreen::ShowWearLocked(int32_t slot)
{
    // A locked card hides all its captions and shows only the faded lock picture and the unlock
    // text.
    HideWearSlot(slot);
    const std::string label = Slot(kWear, "LPic", slot);
    SetSlotPicture(label, "Locked.png", kLockedAlpha);
    SetEnabled(widgets_, label, false);
    SetVisible(label, true);
    const std::string item = Slot(kWear, "LItem", slot);
    SetCaption(widgets_, item, GetCaption(widgets_, "WResource_LUnlockItem"));
    SetVisible(item, true);
}

void TShopScreen::RefreshWearValue(int32_t slot)
{
    // A card showing CatalogueQuestion.png keeps its value caption unchanged.
    if (VariantToString(widgets_.GetObjectValue(Slot(kWear, "LPic", slot), "Picture")) == "CatalogueQuestion.png")
        return;
    // The value is computed for the slot's index from 0 and shown with the player's shop bonus.
    const int32_t value = WearSlotValue(c_.Player, c_.Tables.Shop, c_.Tables, slot - 1);
    SetCaption(widgets_, Slot(kWear, "LValueCount", slot), WearValueText(widgets_, value, c_.Player.ShopBonus));
}

// Lays the parts side by side with plus signs between them, then the equals sign and the whole
// outfit: three pieces give _1, +, _2, +, _3, =, _123.
bool TShopScreen::BuildOutfitPicture(const std::string& surface, int32_t slot)
{
    const int32_t type = c_.Player.ShopWearTypes[static_cast<size_t>(slot - 1)];
    const std::optional<TPieceTypeInfo> info = c_.Tables.FishkaType(type);
    if (!info || info->PieceCount < 2 || info->PieceCount > 4)
        return false;
    const std::string stem = "SmallInShop" + info->Name;
    std::vector<std::string> parts;
    for (int32_t part = 1; part <= info->PieceCount; ++part) {
        if (part > 1)
            parts.push_back("signPlus.png");
        parts.push_back(stem + "_" + IntToStr(part) + ".png");
    }
    parts.push_back("ravno.png");
    parts.push_back(stem + OutfitSuffix(info->PieceCount) + ".png");
    const int32_t gap = info->PieceCount == 4 ? kFourPieceGap : kOutfitGap;
    int32_t width = 0, height = 0;
    for (const std::string& part : parts) {
        int32_t w = 0, h = 0;
        // A part that fails to load or measure returns false before the target surface is touched,
        // so the caller falls back to the card's picture.
        if (!c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, part) || !c_.Surfaces.GetSurfaceSize(part, w, h))
            return false;
        width += w + gap;
        height = std::max(height, h);
    }
    // The loop adds a gap after every part; removing the last one leaves n − 1 gaps for n images.
    width -= gap;
    // The previous composition is deleted so the new one gets its own size.
    c_.Surfaces.DeleteSurface(surface);
    c_.Surfaces.NewSurface(surface, width, height);
    c_.Surfaces.CreateAlphaChannel(surface, 0);
    int32_t x = 0;
    for (const std::string& part : parts) {
        int32_t w = 0, h = 0;
        c_.Surfaces.GetSurfaceSize(part, w, h);
        // Each part is centred vertically: a 40 px part in a 60 px row starts at y = 10.
        c_.Surfaces.CopySurfaceWithAlpha(part, surface, std::nullopt, x, (height - h) / 2);
        x += w + gap;
    }
    return true;
}

// ---- The interior page ---------------------------------------------------------------------

void TShopScreen::HideUpgradeSlot(int32_t slot)
{
    // The interior page's slot also has its outfits caption to hide.
    for (const char* companion : kCompanions)
        SetVisible(Slot(kInterior, companion, slot), false);
    SetVisible(Slot(kInterior, "LOutfits", slot), false);
}

// An unknown upgrade number leaves the slot as it was; enabled also decides whether the cursor
// shows.
void TShopScreen::ShowUpgradePicture(int32_t slot, int32_t number, bool enabled)
{
    const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(number);
    if (!upgrade)
        return;
    const std::string label = Slot(kInterior, "LPic", slot);
    SetSlotPicture(label, upgrade->FileName);
    SetEnabled(widgets_, label, enabled);
    SetVisible(label, true);
    SetVisible(Slot(kInterior, "LCursor", slot), enabled);
    // The price's backing picture is loaded before the label is pointed at it.
    c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, "CatalogueUnderPrice.png");
    widgets_.SetObjectProperty(Slot(kInterior, "LPrice", slot), "Picture", "CatalogueUnderPrice.png");
    SetCaption(widgets_, Slot(kInterior, "LPriceCount", slot), MoneyText(widgets_, upgrade->Cost));
    SetCaption(widgets_, Slot(kInterior, "LOutfits", slot), UpgradeEffectText(widgets_, *upgrade));
    for (const char* companion : {"LPrice", "LPriceCount", "LOutfits"})
        SetVisible(Slot(kInterior, companion, slot), true);
    // LItem is only shown by the locked state.
    SetVisible(Slot(kInterior, "LItem", slot), false);
}

void TShopScreen::ShowUpgradeForSale(int32_t slot, int32_t upgrade)
{
    ShowUpgradePicture(slot, upgrade, true);
    // Hides a tick an earlier bought state may have left.
    SetVisible(Slot(kInterior, "LTick", slot), false);
}

void TShopScreen::ShowUpgradeBought(int32_t slot, int32_t upgrade)
{
    ShowUpgradePicture(slot, upgrade, false);
    const std::string tick = Slot(kInterior, "LTick", slot);
    c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, "GreenTick.png");
    widgets_.SetObjectProperty(tick, "Picture", "GreenTick.png");
    SetVisible(tick, true);
}

void TShopScreen::ShowUpgradeLocked(int32_t slot, int32_t number, TLockReason reason)
{
    // The slot is emptied first, so with an unknown upgrade it stays empty.
    HideUpgradeSlot(slot);
    const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(number);
    if (!upgrade)
        return;
    const std::string label = Slot(kInterior, "LPic", slot);
    SetSlotPicture(label, "LockedBox.png", kLockedAlpha);
    SetEnabled(widgets_, label, false);
    SetVisible(label, true);
    // Fills the reason the slot is locked for this upgrade.
    ShowLockReason(widgets_, slot, *upgrade, reason);
    SetVisible(Slot(kInterior, "LItem", slot), true);
}

// ---- Leaving -----------------------------------------------------------------------------

void TShopScreen::WShop_BPlay_MouseUp()
{
    // The scene is redrawn without the catalogue, then each furniture bought this visit gets an
    // efUpgrade effect at its centre, one every 100 ms: three purchases start at 100, 200 and 300
    // ms.
    LogAndCarryOn(c_.Log, "Error WShop_BPlay_MouseUp", [&] {
        const int64_t now = c_.Clock.NowMs();
        c_.Effects.DeleteAllEffects(c_.Effects.Main);
        DrawDayScene();
        int64_t at = now + kEffectStep;
        for (int32_t number : visit_.BoughtThisVisit) {
            const TShopUpgrade* upgrade = c_.Tables.Shop.Upgrade(number);
            int32_t width = 0, height = 0;
            if (!upgrade || !c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, upgrade->FileName) ||
                !c_.Surfaces.GetSurfaceSize(upgrade->FileName, width, height))
                continue;
            TQelEffectParams params;
            params.File = "efUpgrade.xml";
            params.X = upgrade->Pos.X + width / 2;
            params.Y = upgrade->Pos.Y + height / 2;
            params.StartTime = at;
            params.Picture = upgrade->FileName;
            c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, "efUpgrade.xml", params);
            at += kEffectStep;
        }
        const bool bought = !visit_.BoughtThisVisit.empty();
        if (bought)
            c_.Effects.QueueSound("NewElement", now + kEffectStep);
        // The first furniture of the game is introduced on the day that shows it.
        size_t owned = 0;
        for (const std::vector<int32_t>& episod : c_.Player.UpdateObjects)
            owned += episod.size();
        // Owned items across every episode equal to this visit's purchases means nothing was owned
        // before: owning 2 after buying 2 starts the introduction.
        if (bought && owned == visit_.BoughtThisVisit.size())
            introduction_ = kUpgradeScript;
        c_.Interface.HideModalList();
        c_.Commands.MarkWholeScreen();
        // The next day comes 200 ms after the click, or 2400 ms when furniture was bought so its
        // effects can play.
        StartNextDay(kLeaveDelay + (bought ? kNewFurnitureDelay : 0));
        LeaveShop(c_.Player);
        // Saved after LeaveShop so the full record includes leaving.
        SavePlayer(TSaveMode::Full);
    });
}

// A deadline of 0 means none, which is how Tick tells a pending step from an idle one.
void TShopScreen::StartNextDay(int64_t after) { nextDayAt_ = c_.Clock.NowMs() + after; }

void TShopScreen::Tick(int64_t now)
{
    // Each deadline is cleared before its step runs, so it acts once.
    if (dialogAt_ != 0 && dialogAt_ <= now) {
        dialogAt_ = 0;
        // Without a dialog screen, the dialog is skipped.
        if (dialogs_)
            dialogs_->StartStory(kCatalogueScript, kDialogInShop, TScreenMode::smShop, this);
    }
    if (hintAt_ != 0 && hintAt_ <= now) {
        hintAt_ = 0;
        // Checked again on time: a player who opened the interior page meanwhile gets no hint.
        if (c_.Player.ChooseInterior == 0)
            SetVisible("WShop_LHint", true);
    }
    if (nextDayAt_ != 0 && nextDayAt_ <= now) {
        nextDayAt_ = 0;
        TJourneyReport closed{TJourneyEvent::CatalogueClosed};
        // The introduction goes with this report and is cleared, so a later visit does not repeat
        // it.
        closed.Introduction = std::exchange(introduction_, {});
        c_.Journey.Report(closed);
    }
}

// ---- Pages and hover ---------------------------------------------------------------------

void TShopScreen::WShop_TFWear_BInteriorPage_MouseUp()
{
    const int64_t now = c_.Clock.NowMs();
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    // Opening the interior page once stops the hint for good and cancels any pending one.
    c_.Player.ChooseInterior = 1;
    SetVisible("WShop_LHint", false);
    hintAt_ = 0;
    SetVisible("WShop_TFWear", false);
    SetVisible("WShop_TFInterior", true);
    // Each newly unlocked slot opens its box once, staggered by slot: slot 2's effect starts at
    // 200 ms and its label returns at 1700 ms.
    for (int32_t slot = 1; slot <= kUpgradeSlots; ++slot) {
        bool& unlocked = c_.Player.NewlyUnlocked[static_cast<size_t>(slot - 1)];
        if (!unlocked)
            continue;
        unlocked = false;
        for (const char* picture : kBoxPictures)
            c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, picture);
        const std::string label = Slot(kInterior, "LPic", slot);
        TQelEffectParams params;
        params.File = "efUnlockBox.xml";
        const TRect area = WidgetRect(c_.Interface, label);
        params.X = (area.Left + area.Right) / 2;
        params.Y = (area.Top + area.Bottom) / 2;
        params.StartTime = now + kEffectStep * slot;
        // The effect carries the slot's current picture.
        params.Picture = VariantToString(widgets_.GetObjectValue(label, "Picture"));
        c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, "efUnlockBox.xml", params);
        SetVisible(label, false);
        c_.Shell.DelayedLabels.push_back({label, now + kEffectStep * slot + kBoxOpening});
        c_.Effects.QueueSound("BoxOpen", now + kEffectStep * slot);
    }
}

void TShopScreen::WShop_TFInterior_BWearPage_MouseUp()
{
    // Leaving the interior page stops any box effects still playing.
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    SetVisible("WShop_TFInterior", false);
    SetVisible("WShop_TFWear", true);
}

namespace {

// A hovered card lights its caption names in the price's raspberry and gives them back
// their plum as the pointer leaves (the colours the catalogue's captions are drawn in).
constexpr const char* kCaptionColor = "4531022";
constexpr const char* kHoveredCaptionColor = "6172340";
// The captions recoloured on hover, by page.
constexpr const char* kWearCaptions[] = {"LPrice", "LValue", "LPieces"};
constexpr const char* kInteriorCaptions[] = {"LOutfits", "LValue", "LPieces"};

// The slot of a label under the pointer: its page's widget prefix and its number; nothing
// for a label that is not a numbered slot widget.
std::optional<std::pair<std::string, std::string>> HoveredSlot(const std::string& name)
{
    // Takes the part up to the last "_L" as the page prefix and the final digit as the slot:
    // "WShop_TFWear_LPrice3" gives "WShop_TFWear_" and "3"; a name not ending in a digit gives
    // nothing.
    const size_t label = name.rfind("_L");
    if (name.empty() || label == std::string::npos || !std::isdigit(static_cast<unsigned char>(name.back())))
        return std::nullopt;
    return std::pair{name.substr(0, label + 1), std::string(1, name.back())};
}

}  // namespace

void TShopScreen::WShop_MouseMove_OnLabel()
{
    LogAndCarryOn(c_.Log, "Error WShop_MouseMove_OnLabel", [&] {
        const auto slot = HoveredSlot(c_.Interface.ScriptSenderName());
        if (!slot)
            return;
        const std::string label = slot->first + "LPic" + slot->second;
        // Disabled cards (bought or locked) do not light up.
        if (VariantToString(widgets_.GetObjectValue(label, "Enabled")) == "False")
            return;
        const std::string picture = VariantToString(widgets_.GetObjectValue(label, "Picture"));
        // A card lights by switching to the picture named with an "L" appended, only when that
        // surface is loaded; a picture already ending in "L" is not extended again.
        if (!picture.empty() && picture.back() != 'L' && HasPicture(picture + "L"))
            for (const char* property : {"Picture", "MouseOverPicture"})
                widgets_.SetObjectProperty(label, property, picture + "L");
        SetCaptionsColor(slot->first, slot->second, kHoveredCaptionColor);
    });
}

void TShopScreen::WShop_MouseGetOut_FromLabel()
{
    LogAndCarryOn(c_.Log, "Error WShop_MouseGetOut_FromLabel", [&] {
        const auto slot = HoveredSlot(c_.Interface.ScriptSenderName());
        if (!slot)
            return;
        const std::string label = slot->first + "LPic" + slot->second;
        const std::string picture = VariantToString(widgets_.GetObjectValue(label, "Picture"));
        // The trailing "L" is dropped only when the plain picture is loaded, so a picture not
        // switched by the hover is left as it is.
        if (picture.size() > 1 && picture.back() == 'L' && HasPicture(picture.substr(0, picture.size() - 1)))
            for (const char* property : {"Picture", "MouseOverPicture"})
                widgets_.SetObjectProperty(label, property, picture.substr(0, picture.size() - 1));
        SetCaptionsColor(slot->first, slot->second, kCaptionColor);
    });
}

void TShopScreen::SetCaptionsColor(const std::string& page, const std::string& number, const char* color)
{
    // Any prefix other than kWear is treated as the interior page.
    const std::span<const char* const> names =
        page == kWear ? std::span<const char* const>(kWearCaptions) : std::span<const char* const>(kInteriorCaptions);
    for (const char* name : names)
        widgets_.SetObjectProperty(page + name + number, "Color", color);
}
