/*
 * Runs the town map screen. OpenMap resets the player to the furthest shop, builds the scenery
 * effects, draws the map and the shop pictures onto the background, and with full loading also
 * prepares the zoom frames. Tick then plays the current episode's story dialogs one after another.
 * When they run out it shows the play panel. A click on a shop sets nextDayAt_. From then on Draw
 * shows the zoom frames cut around the shop, BringInDayScene fades the day's scene in, and Tick
 * reports ShopEntered once nextDayAt_ passes. DrawMapBackground must run before ShopAt and
 * CreateMapEffectSurface, since it records each shop picture's size in its episode.
 */
#include "screens/MapScreen.h"

#include "effects/QelFXParticles.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/GameParams.h"
#include "gameplay/GameTables.h"
#include "gameplay/LevelFile.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/EpisodProgress.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "screens/DialogScreen.h"
#include "screens/Journey.h"
#include "audio/SoundEngine.h"
#include "screens/ScreenLayout.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kMapWindow = "WMap";
constexpr const char* kPlayPanel = "WMap_TFPlay";
constexpr const char* kMapPicture = "map.jpg";
constexpr const char* kMapTop = "MapTop.png";
constexpr const char* kCursorEffect = "efCursorOnMap.xml";
constexpr const char* kCursorPicture = "CursorOnMap.png";
// A finished shop wears a rosette on its top right corner, half over its roof's edge, so
// the town shows how far the player has come.
constexpr const char* kShopDoneBadge = "MapShopDone.png";
// Pixels the badge reaches past the shop picture's right edge and above its top edge.
constexpr int32_t kBadgeOverhang = 8;
constexpr const char* kWalker = "anime_women2.xml";
constexpr double kWalkerScale = 2.5;
constexpr const char* kClickEffect = "efMap_ClickOnShop.xml";
constexpr const char* kShowEffect = "efShow.xml";
constexpr int32_t kMusicFadeMs = 1000;
constexpr int64_t kFullRedrawMs = 1000;
// The day's show effect is timed from the zoom's end, so it starts while the last zoom frames
// still play.
constexpr int64_t kShowBeforeZoomEnds = 150;  // the day's scene starts to show this early
constexpr int64_t kDayAfterZoom = 1750;       // the day starts this long after the zoom
constexpr int64_t kReplayShowEarly = 100;
constexpr int64_t kZoomWithoutEffect = 600;   // when the click effect tells no length
// Draw picks among these frames by elapsed time, and CreateMapEffectSurface builds them; the two
// must agree on this count.
constexpr int32_t kZoomSteps = 8;             // frames "maptest2.png" to "maptest9.png"
// Marks every cell this screen touches in the redraw grid, both for zoom frames and for the
// walker.
constexpr uint8_t kRedrawMark = 2;

// The map's own decorations, drawn for every visit wherever the shops stand.
constexpr std::array kSkyEffects{"efMap_Samolet.xml", "efMap-Oblaka.xml", "efMap_Bee.xml", "efMap_Svetofor.xml",
                                 "efMap_Bird.xml",    "efMap_Birds.xml",  "efMap_ManWithBalloons.xml"};
constexpr std::array kStreetEffects{"efMap_Car.xml", "efMap_Fontan.xml"};

// Binds the interface's event names to their handlers; the constructor registers this table
// through methods_.
constexpr std::array<TScreenMethod<TMapScreen>, 8> kMethods{{
    {"WMap_BPlay_MouseUp", &TMapScreen::WMap_BPlay_MouseUp},
    {"WMap_BQuit_MouseUp", &TMapScreen::WMap_BQuit_MouseUp},
    {"WMap_TFOk_BOk_MouseUp", &TMapScreen::WMap_TFOk_BOk_MouseUp},
    {"WReplayShop_BOk_MouseUp", &TMapScreen::WReplayShop_BOk_MouseUp},
    {"WReplayShop_BCancel_MouseUp", &TMapScreen::WReplayShop_BCancel_MouseUp},
    {"WHintGreenArrow_BOk_MouseUp", &TMapScreen::WHintGreenArrow_BOk_MouseUp},
    {"WSelectMode_BCancel_MouseUp", &TMapScreen::WSelectMode_BCancel_MouseUp},
    {"WPractice_BQuitToMainMenu_MouseUp", &TMapScreen::WPractice_BQuitToMainMenu_MouseUp},
}};

// Episode indexes start at 0, but picture names start at 1: episode 0 uses map_shop1.png.
std::string ShopPicture(int32_t episod) { return "map_shop" + std::to_string(episod + 1) + ".png"; }
// maptest1 is the full-screen composite, and maptest2 to maptest9 are the zoom frames from widest
// to tightest.
std::string ZoomPicture(int32_t n) { return "maptest" + std::to_string(n) + ".png"; }

// A startTime of -1 is passed through unchanged as the effect's start time.
void CreateEffectAt(TScreenContext& c, TScreenEffects& list, const std::string& file, TPoint at,
                    int64_t startTime = -1)
{
    TQelEffectParams params;
    params.File = file;
    params.X = at.X;
    params.Y = at.Y;
    params.StartTime = startTime;
    c.Effects.CreateQelEffectFromFile(list, file, params);
}

}  // namespace

// The loop stops at the first missing episode. A shop whose picture failed to load has a zero size
// and can never match. Where pictures overlap, the lower index wins.
std::optional<int32_t> ShopAt(const TEpisods& episods, int32_t maxEpisod, TPoint point)
{
    for (int32_t i = 0; i <= maxEpisod; ++i) {
        const TEpisod* episod = episods.Episod(i);
        if (!episod)
            break;
        const TPoint pos = episod->PosEpisodInMap;
        const TPoint size = episod->ShopPictureSize;
        if (point.X >= pos.X && point.X < pos.X + size.X && point.Y >= pos.Y && point.Y < pos.Y + size.Y)
            return i;
    }
    return std::nullopt;
}

// Each step widens the cut by one eighth of the gap between the shop and each screen edge. Example
// on an 800-wide screen: a shop at X 400 of width 80 has gaps of 400 and 320, so each step adds 50
// on the left and 40 on the right. At step 0 the cut spans 400 to 480; at step 7 it spans 50 to
// 760.
TRect ZoomCut(TPoint pos, TPoint size, int32_t step)
{
    const int32_t centerX = pos.X + size.X / 2;
    const int32_t centerY = pos.Y + size.Y / 2;
    const int32_t left = pos.X / kZoomSteps;
    const int32_t top = pos.Y / kZoomSteps;
    const int32_t right = (kScreenWidth - pos.X - size.X) / kZoomSteps;
    const int32_t bottom = (kScreenHeight - pos.Y - size.Y) / kZoomSteps;
    return TRect{centerX - size.X / 2 - step * left, centerY - size.Y / 2 - step * top,
                 centerX + size.X / 2 + step * right, centerY + size.Y / 2 + step * bottom};
}

TMapScreen::TMapScreen(TScreenContext& context, TPlayersFile& players)
    : c_(context),
      players_(players),
      widgets_(context.Interface),
      methods_(context.Methods, *this, std::span<const TScreenMethod<TMapScreen>>(kMethods))
{
}

const TEpisod* TMapScreen::Episod(int32_t index) const { return c_.Tables.Episods.Episod(index); }

void TMapScreen::SavePlayer()
{
    if (players_.SavePlayerState(c_.Player, TSaveMode::Full) == TProfileResult::Done)
        c_.Trace.Event("save", TPlayersFile::kFileName);
}

// ---- Opening ---------------------------------------------------------------------------

void TMapScreen::OpenMap(bool full, bool fromFirstDialog)
{
    // Any exception is logged under this label, and the screen carries on in whatever state it
    // reached.
    LogAndCarryOn(c_.Log, "Error OpenMap", [&] {
        TPlayer& player = c_.Player;
        // The map always opens on the furthest shop, so a replayed shop does not stay selected.
        player.CurrentEpisod = player.MaxEpisod;
        episodToPlay_ = player.MaxEpisod;
        zoomStart_ = zoomEnd_ = 0;
        c_.Effects.DeleteAllEffects(c_.Effects.Main);
        c_.Effects.DeleteAllEffects(c_.Effects.Second);
        if (TEpisod* episod = c_.Tables.Episods.Episod(player.CurrentEpisod))
            episod->DialogCounter = fromFirstDialog ? 0 : 1;

        const TScreenMusic& music = c_.Params.MusicInMap;
        if (!music.Music.empty())
            c_.Sounds.ChangeMusic(music.Music, kMusicFadeMs, 0,
                                  c_.Sounds.MusicStartOrder(music.Music, music.StartPattern), kMusicFadeMs);

        c_.Switch.Call(TScreenMode::smMap);
        // For one second every frame is redrawn in full, so no part of the previous screen
        // lingers.
        c_.Shell.FullRedrawUntil = c_.Clock.NowMs() + kFullRedrawMs;
        c_.Interface.HideModalList();
        c_.Interface.ShowModal(kMapWindow);
        const TEpisod* current = Episod(player.CurrentEpisod);
        const bool story = current && static_cast<size_t>(current->DialogCounter) < current->DialogList.size();
        // The play panel stays hidden while story dialogs remain and a dialog screen is attached
        // to play them.
        widgets_.SetObjectProperty(kPlayPanel, "Visible", story && dialogs_ ? "False" : "True");

        CreateMapEffects(full);
        walker_.clear();
        walkerFrame_ = 0;
        walkerFrameEnds_ = 0;
        dayScene_.clear();
        if (full) {
            loadWindow_.Open(TLoadingWhat::Map, true);
            walker_ = LoadAnime(c_.Surfaces, c_.Data, kWalker, true,
                                [this](int percent) { loadWindow_.SetPercent(percent); }, kWalkerScale);
            // The scene must be loaded before a click, because BringInDayScene draws it only if
            // its surface already exists.
            PreloadDayScene();
            loadWindow_.Close();
        }
        // This also records ShopPictureSize, which the zoom frames below and later clicks both
        // depend on.
        DrawMapBackground();
        if (full)
            CreateMapEffectSurface();
        // Zero lets Tick start the story dialogs again.
        nextDayAt_ = 0;
        c_.Commands.MarkWholeScreen();
    });
}

void TMapScreen::CreateMapEffects(bool full)
{
    // The town's life (sky, street, the shops' own animations) and the pin over the next
    // shop are scenery: they live in the list the map draws under its windows, so no car,
    // cloud or pin crosses a question or the story.
    for (const char* file : kSkyEffects)
        CreateEffectAt(c_, c_.Effects.Second, file, {0, 0});
    cursorShown_ = false;
    const int32_t maxEpisod = c_.Player.MaxEpisod;
    if (full) {
        if (const TEpisod* furthest = Episod(maxEpisod)) {
            c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kCursorPicture);
            // The pin's animation starts at the current frame time rather than at the effect's
            // default start.
            CreateEffectAt(c_, c_.Effects.Second, kCursorEffect, furthest->CursorInMap, c_.Shell.FrameTime);
            cursorShown_ = true;
        }
    }
    // Unlike ShopAt, this loop skips a missing episode and goes on with the later ones.
    for (int32_t i = 0; i <= maxEpisod; ++i)
        if (const TEpisod* episod = Episod(i))
            for (const TEpisodEffect& effect : episod->Effects)
                CreateEffectAt(c_, c_.Effects.Second, effect.FileName, effect.Pos);
    for (const char* file : kStreetEffects)
        CreateEffectAt(c_, c_.Effects.Second, file, {0, 0});
}

void TMapScreen::PreloadDayScene()
{
    const TLevelInEpisod* day = c_.Tables.Episods.Level(c_.Player.CurrentEpisod, c_.Player.CurrentLevel);
    if (!day)
        return;
    dayScene_ = LevelScenePicture(c_.Data, day->Name);
    // If the picture fails to load, the name is cleared so that BringInDayScene draws nothing in
    // its place.
    if (!dayScene_.empty() && !c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, dayScene_))
        dayScene_.clear();
}

void TMapScreen::DrawMapBackground()
{
    if (!c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kMapPicture))
        return;
    c_.Surfaces.DrawSurface(kMapPicture, kBackground, 0, 0);
    // CurrentEpisod equals MaxEpisod here, because OpenMap sets it that way before drawing.
    for (int32_t i = 0; i <= c_.Player.CurrentEpisod; ++i) {
        TEpisod* episod = c_.Tables.Episods.Episod(i);
        if (!episod)
            break;
        const std::string picture = ShopPicture(i);
        int32_t width = 0, height = 0;
        if (!c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, picture) ||
            !c_.Surfaces.GetSurfaceSize(picture, width, height)) {
            episod->ShopPictureSize = {};
            continue;
        }
        c_.Surfaces.DrawWithAlphaChannel(picture, kBackground, episod->PosEpisodInMap.X, episod->PosEpisodInMap.Y);
        episod->ShopPictureSize = {width, height};
        // Every shop before the furthest one gets a badge. Once the game is won, the furthest shop
        // gets one too.
        if (i < c_.Player.MaxEpisod || c_.Player.WinGame)
            DrawShopDoneBadge(*episod);
    }
}

void TMapScreen::DrawShopDoneBadge(const TEpisod& episod)
{
    int32_t width = 0, height = 0;
    if (!c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kShopDoneBadge) ||
        !c_.Surfaces.GetSurfaceSize(kShopDoneBadge, width, height))
        return;
    // Example: a shop at (100, 200) of width 120 with a badge 40 wide puts the badge at (188,
    // 192), which is 8 pixels past the right edge and 8 pixels above the top.
    const TPoint at{episod.PosEpisodInMap.X + episod.ShopPictureSize.X - width + kBadgeOverhang,
                    episod.PosEpisodInMap.Y - kBadgeOverhang};
    c_.Surfaces.DrawWithAlphaChannel(kShopDoneBadge, kBackground, at.X, at.Y);
}

void TMapScreen::CreateMapEffectSurface()
{
    LogAndCarryOn(c_.Log, "Error CreateMapEffectSurface", [&] {
        const TEpisod* episod = Episod(c_.Player.CurrentEpisod);
        if (!episod)
            return;
        const std::string whole = ZoomPicture(1);
        c_.Surfaces.DeleteSurface(whole);
        // Composes the whole map, background plus the top layer, into a single surface so that
        // every zoom frame is cut from the same image.
        c_.Surfaces.NewSurface(whole, kScreenWidth, kScreenHeight);
        c_.Surfaces.DrawSurface(kBackground, whole, 0, 0);
        if (c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, kMapTop))
            c_.Surfaces.DrawWithAlphaChannel(kMapTop, whole, 0, 0);
        for (int32_t step = 0; step < kZoomSteps; ++step) {
            const std::string frame = ZoomPicture(9 - step);
            c_.Surfaces.DeleteSurface(frame);
            TRect cut = ZoomCut(episod->PosEpisodInMap, episod->ShopPictureSize, step);
            // Clamping keeps the cut on screen. Frames are then stretched back to full screen
            // size, so a tighter cut shows as a bigger zoom.
            cut.Left = std::max(cut.Left, 0);
            cut.Top = std::max(cut.Top, 0);
            cut.Right = std::min(cut.Right, kScreenWidth);
            cut.Bottom = std::min(cut.Bottom, kScreenHeight);
            // A shop without its picture has nothing to zoom into.
            if (cut.Right <= cut.Left || cut.Bottom <= cut.Top)
                continue;
            c_.Surfaces.NewSurface(frame, cut.Right - cut.Left, cut.Bottom - cut.Top);
            c_.Surfaces.DrawSurface(whole, frame, 0, 0, cut);
            // Each frame is stretched to the full screen, so Draw can blit it at (0, 0).
            c_.Surfaces.ResizeSurface(frame, kScreenWidth, kScreenHeight, false);
        }
    });
}

// ---- The frame ---------------------------------------------------------------------------

void TMapScreen::Tick(int64_t now)
{
    LogAndCarryOn(c_.Log, "Error TickMap", [&] {
        TickWalker(now);
        // While no day is pending, each tick tries the next dialog. StartNextDialog returns at
        // once if a dialog is still running.
        if (nextDayAt_ == 0)
            StartNextDialog();
        if (nextDayAt_ != 0 && nextDayAt_ <= now) {
            // Cleared before reporting, so the event is sent only once.
            nextDayAt_ = 0;
            c_.Journey.Report({TJourneyEvent::ShopEntered});
        }
    });
}

void TMapScreen::StartNextDialog()
{
    TEpisod* episod = c_.Tables.Episods.Episod(c_.Player.CurrentEpisod);
    if (!episod || (dialogs_ && dialogs_->Running()))
        return;
    // All dialogs are played, so the player can now press play.
    if (static_cast<size_t>(episod->DialogCounter) >= episod->DialogList.size()) {
        widgets_.SetObjectProperty(kPlayPanel, "Visible", "True");
        return;
    }
    const std::string script = episod->DialogList[static_cast<size_t>(episod->DialogCounter)].FileName;
    // The counter advances before the script starts, so a script that fails is not tried again.
    ++episod->DialogCounter;
    // A script that cannot play ends at once: the next one (or the play button) follows.
    if (dialogs_)
        dialogs_->StartStory(script, kDialogOnMap, TScreenMode::smMap, this);
}

void TMapScreen::TickWalker(int64_t now)
{
    if (walker_.empty())
        return;
    if (walkerFrameEnds_ == 0) {
        // The first tick only schedules the end of frame 0; frames start advancing from the next
        // tick on.
        walkerFrameEnds_ = now + walker_[walkerFrame_].Time;
        return;
    }
    // One frame per tick at most: a long stall shows the next frame, not a skipped run.
    if (now >= walkerFrameEnds_) {
        walkerFrame_ = (walkerFrame_ + 1) % walker_.size();
        // After the first frame, each frame lasts at least 1 ms, so a zero time cannot stall the
        // animation.
        walkerFrameEnds_ = now + std::max(1, walker_[walkerFrame_].Time);
    }
}

void TMapScreen::Draw()
{
    const int64_t now = c_.Shell.FrameTime;
    if (zoomEnd_ != 0 && now >= zoomStart_ && now < zoomEnd_) {
        // Elapsed time is mapped to a step from 0 to 7. Example: 300 ms into a 600 ms zoom gives
        // step 4, which is maptest6. A frame that was skipped when it was built simply draws
        // nothing.
        const int64_t step = (now - zoomStart_) * kZoomSteps / std::max<int64_t>(1, zoomEnd_ - zoomStart_);
        const std::string frame = ZoomPicture(2 + static_cast<int32_t>(std::clamp<int64_t>(step, 0, kZoomSteps - 1)));
        if (c_.Surfaces.IndexOfSurface(frame) >= 0) {
            c_.Surfaces.DrawSurface(frame, kFrame, 0, 0);
            c_.Grid.SetRedrawGrid(kRedrawMark);
        }
        // While the zoom runs, the zoom frame replaces the map's effects and the walker.
        return;
    }
    // Once the zoom ends and until the day starts, nothing of the map is drawn over the incoming
    // scene.
    if (nextDayAt_ != 0)
        return;
    c_.Effects.DrawQelScreenEffects(kFrame, c_.Effects.Second);
    if (walker_.empty())
        return;
    const TEpisod* furthest = Episod(c_.Player.MaxEpisod);
    const std::string& picture = walker_[walkerFrame_].Picture;
    int32_t width = 0, height = 0;
    if (!furthest || !c_.Surfaces.GetSurfaceSize(picture, width, height))
        return;
    // The figure stands centred on PosJInMap, with its feet on that point.
    const int32_t x = furthest->PosJInMap.X - width / 2;
    const int32_t y = furthest->PosJInMap.Y - height;
    c_.Surfaces.DrawWithAlphaChannel(picture, kFrame, x, y);
    c_.Grid.FillRedrawGrid(x, y, x + width - 1, y + height - 1, kRedrawMark);
}

// ---- Clicks ------------------------------------------------------------------------------

void TMapScreen::MouseUp(const TQelMouseEvent& event)
{
    const TQelForm* top = c_.Interface.TopModal();
    // Clicks count only when the map itself is the top window and no day is already on its way.
    if (!top || top->Name() != kMapWindow || nextDayAt_ != 0)
        return;
    const std::optional<int32_t> shop = ShopAt(c_.Tables.Episods, c_.Player.MaxEpisod, {event.X, event.Y});
    if (!shop)
        return;
    episodToPlay_ = *shop;
    // The furthest shop plays at once; an earlier shop first asks for confirmation, keeping
    // episodToPlay_ for the answer.
    if (*shop == c_.Player.MaxEpisod)
        WMap_BPlay_MouseUp();
    else
        c_.Interface.ShowModal("WReplayShop");
}

void TMapScreen::WMap_BPlay_MouseUp()
{
    // Ignores a second press while a day is already pending.
    if (nextDayAt_ != 0)
        return;
    LogAndCarryOn(c_.Log, "Error WMap_BPlay_MouseUp", [&] {
        TPlayer& player = c_.Player;
        const int64_t now = c_.Clock.NowMs();
        player.CurrentEpisod = episodToPlay_;
        widgets_.SetObjectProperty(kPlayPanel, "Visible", "False");
        c_.Effects.DeleteAllEffects(c_.Effects.Main);
        cursorShown_ = false;
        walker_.clear();
        ResetOutfits(player);

        if (episodToPlay_ == player.MaxEpisod) {
            // The zoom lasts as long as the click effect's lifetime, or 600 ms without one.
            // Example with an 800 ms lifetime at time T: the zoom runs from T to T+800, the show
            // effect starts at T+650 and the day at T+2550.
            int64_t zoom = kZoomWithoutEffect;
            if (const TEpisod* episod = Episod(episodToPlay_)) {
                TQelEffectParams params;
                params.File = kClickEffect;
                params.X = episod->CursorInMap.X;
                params.Y = episod->CursorInMap.Y;
                if (TPartEffect* click = c_.Effects.CreateQelEffectFromFile(c_.Effects.Main, kClickEffect, params))
                    if (click->Effect && click->Effect->HasLifetime())
                        zoom = click->Effect->Lifetime();
            }
            const int64_t zoomEnds = now + zoom;
            zoomStart_ = now;
            zoomEnd_ = zoomEnds;
            BringInDayScene(zoomEnds - kShowBeforeZoomEnds);
            nextDayAt_ = zoomEnds + kDayAfterZoom;
        } else {
            // An earlier shop is played again from its first purchases.
            ForgetEpisodUpgrades(player, episodToPlay_);
            // Saves the reset upgrades, then reloads the player from the profile.
            SavePlayer();
            players_.LoadPlayer(player);
            // Set after the reload, so the replay always starts at the chosen shop's first level.
            player.CurrentEpisod = episodToPlay_;
            player.CurrentLevel = 0;
            // Loads the scene again, because OpenMap loaded it for the level that was current
            // then.
            PreloadDayScene();
            // A replay has no zoom, so the show effect starts already 100 ms in.
            BringInDayScene(now - kReplayShowEarly);
            nextDayAt_ = now + kDayAfterZoom;
        }
        c_.Interface.HideModal(kMapWindow);
    });
}

void TMapScreen::BringInDayScene(int64_t showAt)
{
    if (!dayScene_.empty() && c_.Surfaces.IndexOfSurface(dayScene_) >= 0)
        c_.Surfaces.DrawSurface(dayScene_, kBackground, 0, 0);
    // The scenery list is cleared before the show effect is added, so only that effect remains in
    // it.
    c_.Effects.DeleteAllEffects(c_.Effects.Second);
    c_.Surfaces.CreateAlphaChannel(kBackground, 0);
    TQelEffectParams show;
    show.File = kShowEffect;
    show.StartTime = showAt;
    c_.Effects.CreateQelEffectFromFile(c_.Effects.Second, kShowEffect, show);
    c_.Commands.MarkWholeScreen();
}

void TMapScreen::WMap_BQuit_MouseUp() { c_.Interface.ShowModal("WExitToMainMenu"); }

void TMapScreen::WMap_TFOk_BOk_MouseUp()
{
    c_.Effects.DeleteAllEffects(c_.Effects.Main);
    // Clears the click effects before leaving the finished game's message.
    c_.Journey.Report({TJourneyEvent::GameEndSeen});
}

void TMapScreen::WReplayShop_BOk_MouseUp()
{
    LogAndCarryOn(c_.Log, "Error WReplayShop_BOk_MouseUp", [&] {
        c_.Interface.HideModal("WReplayShop");
        // Relies on episodToPlay_ still holding the shop that MouseUp chose.
        WMap_BPlay_MouseUp();
    });
}

void TMapScreen::WReplayShop_BCancel_MouseUp()
{
    LogAndCarryOn(c_.Log, "Error WReplayShop_BCancel_MouseUp", [&] { c_.Interface.HideModal("WReplayShop"); });
}

void TMapScreen::WHintGreenArrow_BOk_MouseUp()
{
    if (const TQelForm* top = c_.Interface.TopModal())
        c_.Interface.HideModal(top->Name());
    c_.Switch.Request(TScreenMode::smLevel);
    // Removes the hint arrow's effect after the switch to the level screen has been requested.
    c_.Effects.DeleteQelScreenEffectByName(c_.Effects.Main, "GreenArrow");
}

void TMapScreen::WSelectMode_BCancel_MouseUp()
{
    if (const TQelForm* top = c_.Interface.TopModal())
        c_.Interface.HideModal(top->Name());
    c_.Switch.Request(TScreenMode::smTitle);
}

void TMapScreen::WPractice_BQuitToMainMenu_MouseUp()
{
    // Unlike SavePlayer, this writes the profile in Rewrite mode. As there, a trace event is
    // logged only when the save reports Done.
    if (players_.SavePlayerState(c_.Player, TSaveMode::Rewrite) == TProfileResult::Done)
        c_.Trace.Event("save", TPlayersFile::kFileName);
    c_.Journey.Report({TJourneyEvent::PracticeLeft});
}
