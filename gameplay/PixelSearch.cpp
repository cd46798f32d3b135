// The pixel day's search: heaps, slots, finds, misses and the day's end.
#include "gameplay/PixelSearch.h"

#include "audio/SoundEvents.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/DayClock.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelFrame.h"
#include "gameplay/LevelGame.h"
#include "gameplay/LevelResults.h"
#include "gameplay/Scoring.h"
#include "metagame/Player.h"

#include <algorithm>

namespace {

// HeapAt also takes a negative alpha from the host as a hit, so only a readable alpha of this
// value or less lets a click pass through to a heap listed earlier.
constexpr int32_t kOpaqueAlpha = 150;   // a click takes a picture only where it is this solid
// Slots whose X is at or beyond this value are off the panel. TargetVisible, TickTargets and the
// dots treat them as the later types waiting to slide in.
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kTypeShift = 800;     // the slots of each later type wait this far right
// PixelClick tries distances 1 to 4 along each of the four diagonals, so a click gets at most
// sixteen probes before the point itself is tried.
constexpr int32_t kNearClick = 4;       // pixels around a click that still find
constexpr int32_t kFlightMs = 500;      // a found part flies to its slot
constexpr int32_t kCheckDelay = 400;    // the slot looks at its parts once the part arrived
constexpr int32_t kRemoveDelay = 500;   // a done slot leaves
// This delay starts once no unremoved slot is left on screen while later slots still wait. When it
// ends, the whole row moves left by kTypeShift.
constexpr int32_t kSlideDelay = 800;    // the next outfits come in
// The last outfit's completion is set this far ahead, and only when nothing else has set
// CompleteAt and no demo is playing back.
constexpr int32_t kLastOutfitDelay = 1500;
// The hint button's pictures, sized for the left box of the search panel: the screens'
// 200-pixel buttons stood out of it on both sides.
constexpr const char* kHintButton = "PanelButton.png";
constexpr const char* kHintButtonOn = "PanelButtonOn.png";
constexpr const char* kHintButtonDown = "PanelButtonDown.png";
constexpr const char* kHintButtonDisabled = "PanelButtonDisabled.png";
// When the clock runs out and no outfit remains, the day ends after this delay instead of failing.
constexpr int32_t kTimeOutDelay = 2000;
constexpr int32_t kIdleHintMs = 10000;  // the hint label shows after this long without a find
// Only levels whose Episod is 0 or 1 show the idle hint label.
constexpr int32_t kHintEpisodes = 2;
const TPoint kAlertPos{638, 45};
// These are random heap draws per hint press. If none of them hits a fitting heap, the press does
// nothing and the button stays ready.
constexpr int32_t kHintTries = 1000;
// Guide pictures are made at one and a half times the size of the type's picture.
constexpr double kGuideScale = 1.5;
// More outfits of one kind than this would only be slots nobody can see or finish.
constexpr int32_t kMaxSlotsPerType = 64;

// The engine's Visible property takes the strings "True" and "False".
void SetVisible(ILevelWindows& windows, const std::string& name, bool visible)
{
    windows.SetObjectProperty(name, "Visible", visible ? "True" : "False");
}

// Four or more pieces give "_1234.png", three give "_123.png" and two give "_12.png". Anything
// else, a null type included, gives "_1.png".
std::string GuideSuffix(const TFishkaType* type)
{
    const int32_t pieces = type ? type->PieceCount : 0;
    return pieces >= 4 ? "_1234.png" : pieces == 3 ? "_123.png" : pieces == 2 ? "_12.png" : "_1.png";
}

// A removed slot, or one still waiting off screen, takes no parts, dots or hints.
bool TargetVisible(const TPixelTarget& t) { return !t.Removed && t.X < kScreenWidth; }

// Whether every part of the slot's type is there.
bool Whole(const tLevel& level, const TPixelTarget& t)
{
    const TFishkaType* type = level.Types().Type(t.TypeIndex);
    // The piece count is clamped to 1..kPartSlots. A type of 0 pieces, or a missing type, is whole
    // once part 1 is found; a type with PieceCount 3 needs Parts[0] through Parts[2].
    const int32_t pieces = type ? std::clamp<int32_t>(type->PieceCount, 1, kPartSlots) : 1;
    for (int32_t p = 1; p <= pieces; ++p)
        if (!t.Parts[static_cast<size_t>(p - 1)])
            return false;
    return true;
}

// The halves are integer halves: a heap 101 wide at X 10 gives a centre X of 60.
TPoint HeapCentre(const TPixelHeap& heap) { return {heap.Pos.X + heap.Width / 2, heap.Pos.Y + heap.Height / 2}; }

// Each type of the level gets its own row of slots, and row i starts i times kTypeShift to the
// right. Only the first type's row begins on screen; TickTargets slides the later rows in one at a
// time.
void LayOutTargets(tLevel& level, TLevelGame& game, TPixelSearch& search)
{
    search.Targets.clear();
    // The spacing comes from the largest capped count of any type, so every row fits the same slot
    // area.
    int32_t most = 0;
    for (int32_t count : level.CountCompleteFishes)
        most = std::max(most, std::min(count, kMaxSlotsPerType));
    // With no slots to show, there is nothing to lay out.
    if (most < 1)
        return;
    // With the area 430 wide and at most 4 outfits of a kind, the spacing is 107. The first centre
    // is then 185 + 53 = 238 and the next is 345.
    search.Spacing = (kPixelSlotsRight - kPixelSlotsLeft) / most;
    const int32_t y = search.PanelTop + kPixelSlotsBelowTop;
    int32_t number = 0;
    // Only types present in both lists get slots; an extra entry in either list is skipped.
    const size_t types = std::min(level.LevelFishes.size(), level.CountCompleteFishes.size());
    for (size_t i = 0; i < types; ++i) {
        const int32_t type = level.LevelFishes[i];
        const TFishkaType* t = level.Types().Type(type);
        const int32_t count = std::min(level.CountCompleteFishes[i], kMaxSlotsPerType);
        if (count < level.CountCompleteFishes[i])
            level.WriteLog("Error PrepareHeaps: " + std::to_string(level.CountCompleteFishes[i]) +
                           " outfits of one kind; the panel takes " + std::to_string(kMaxSlotsPerType));
        for (int32_t k = 0; k < count; ++k) {
            TPixelTarget target;
            target.TypeIndex = type;
            target.Number = number;
            // For the second type, with a spacing of 107 and k = 0, X is 238 + 800 = 1038. That
            // slot stays off screen until one slide.
            target.X = kPixelSlotsLeft + search.Spacing / 2 + k * search.Spacing + static_cast<int32_t>(i) * kTypeShift;
            target.Y = y;
            // The number runs over all types, so each slot's guide picture has its own name.
            target.Guide = "PPanel" + std::to_string(number);
            // A missing type still gets its Guide name, but no picture is made for it.
            if (t)
                game.ThePictureMaker().MakeScaledPicture(t->FileName + GuideSuffix(t), target.Guide, kGuideScale);
            search.Targets.push_back(std::move(target));
            ++number;
        }
    }
    search.TargetIndex = 0;
}

// Only the player's first penalty opens the modal and pauses the level. Recording kPenaltyHint
// makes later penalties cost time without the window, and demo playback never opens it.
void OpenPenalty(tLevel& level, TLevelGame& game, int64_t now)
{
    TPlayer& player = game.ThePlayer();
    if (level.Demo.Playback || player.HintShown(kPenaltyHint))
        return;
    player.HintsShown.push_back(kPenaltyHint);
    game.TheWindows().ShowModal("WPenalty");
    game.TheHost().EnterScreen(TLevelScreen::GameMenu);
    PauseLevel(level, now);
}

// Each slot has two timers, where 0 means none. The check decides whether the outfit is whole and,
// if so, counts it off and schedules its removal; the removal then takes the slot off the panel.
void TickTargets(tLevel& level, TLevelGame& game, TPixelSearch& search, int64_t now)
{
    for (TPixelTarget& t : search.Targets) {
        if (t.CheckAt > 0 && t.CheckAt <= now) {
            t.CheckAt = 0;
            // A check on a slot that is still incomplete only clears CheckAt, and the next find on
            // that slot sets a new one.
            if (!t.Done && Whole(level, t)) {
                t.Done = true;
                level.Effects().CreateEffect(TEffectList::Screen, "efFishkaCombined.xml", t.X, t.Y);
                level.Sounds().AddSoundEffect("FullDress");
                // The count stops at 0, so outfits completed beyond CompleteNeed leave it at 0.
                search.Remaining = std::max(0, search.Remaining - 1);
                SetCaption(game.TheWindows(), "WGame_TFPixel_LCountValue", IntToStr(search.Remaining));
                // Demo playback never schedules the day's end here.
                if (search.Remaining == 0 && !level.Demo.Playback && level.Times.CompleteAt == 0)
                    level.Times.CompleteAt = now + kLastOutfitDelay;
                t.RemoveAt = now + kRemoveDelay;
                search.SceneChanged = true;
            }
        }
        if (t.RemoveAt > 0 && t.RemoveAt <= now) {
            t.RemoveAt = 0;
            t.Removed = true;
            search.SceneChanged = true;
        }
    }
    // When the panel's outfits are all done, the next type's slide in.
    bool panelDone = true;
    bool more = false;
    for (const TPixelTarget& t : search.Targets) {
        if (t.X < kScreenWidth && !t.Removed)
            panelDone = false;
        if (t.X >= kScreenWidth)
            more = true;
    }
    // SlideAt is set once and is not pushed back by later ticks until the slide has run.
    if (panelDone && more && search.SlideAt == 0)
        search.SlideAt = now + kSlideDelay;
    // Only unremoved slots move, so the next row lands exactly where the last one stood.
    // TargetIndex counts one per slide.
    if (search.SlideAt > 0 && search.SlideAt <= now) {
        search.SlideAt = 0;
        level.Sounds().AddSoundEffect("PixelDressComplete");
        for (TPixelTarget& t : search.Targets)
            if (!t.Removed)
                t.X -= kTypeShift;
        ++search.TargetIndex;
        search.SceneChanged = true;
    }
}

// The waiting slots take the dots in turn, left to right, so the light runs along the
// row; a done slot drops out of the run at once.
void TickDots(tLevel& level, TPixelSearch& search, int64_t now)
{
    if (search.NextDotAt > now)
        return;
    search.NextDotAt = now + kDotPeriodMs;
    std::vector<const TPixelTarget*> waiting;
    for (const TPixelTarget& t : search.Targets)
        if (TargetVisible(t) && !t.Done)
            waiting.push_back(&t);
    // With nothing waiting, NextDotAt still moves on while DotSlot stays where it is.
    if (waiting.empty())
        return;
    const TPixelTarget& slot = *waiting[static_cast<size_t>(search.DotSlot) % waiting.size()];
    ++search.DotSlot;
    level.Effects().CreateEffect(TEffectList::Level, kDotEffect, slot.X, slot.Y + kDotBelowSlot);
}

// The time caption is refreshed every tick. When time is up, the day fails if outfits remain;
// otherwise it ends kTimeOutDelay later.
void TickClock(tLevel& level, TLevelGame& game, TPixelSearch& search, int64_t now)
{
    const bool timeUp = TickDayClock(level, game, now, kAlertPos);
    SetCaption(game.TheWindows(), "WGame_TFPixel_LTimeValue", FormatMinutes(level.Times.TimeLeft));
    if (!timeUp)
        return;
    if (search.Remaining > 0)
        LevelFaled(level, game, now);
    else
        level.Times.CompleteAt = now + kTimeOutDelay;
}

// The button is readied once HintButtonDuration has passed since HintUsedAt. Used at 20000 with a
// duration of 30000, it is ready again at 50000.
void TickHintButton(TLevelGame& game, TPixelSearch& search, int64_t now)
{
    if (search.HintButtonReady || now < search.HintUsedAt + search.HintButtonDuration)
        return;
    search.HintButtonReady = true;
    ReadyPixelHintButton(game.TheWindows());
}

// The idle label and any due dialog take the whole frame. After those come the misses, hint
// button, dots and clock. Slots, prize and completion run only when the phase is still Running
// after the clock.
void TickSteps(tLevel& level, TLevelGame& game, TPixelSearch& search, const TLevelFrame& frame)
{
    const int64_t now = frame.Now;
    TLevelFlow& flow = level.Play.Flow;
    if (flow.Phase != TLevelPhase::Running || flow.Paused)
        return;
    // The first shops show the way when the player has found nothing for a while; the
    // day waits under the label until the next click.
    if (level.Episod < kHintEpisodes && !level.Demo.Playback && game.Options.HintsOn && !search.HintLabelShown &&
        now - search.LastFindAt >= kIdleHintMs) {
        search.HintLabelShown = true;
        SetVisible(game.TheWindows(), "WGame_TFPixel_LHint", true);
        PauseLevel(level, now);
        return;
    }
    if (PlayDueDialog(level, game, now))
        return;
    // Pruning here keeps old misses from adding up across a quiet spell; PixelMiss prunes again
    // before it counts.
    search.Misses.erase(std::remove_if(search.Misses.begin(), search.Misses.end(),
                                       [now](int64_t t) { return now - t > kMissWindowMs; }),
                        search.Misses.end());
    TickHintButton(game, search, now);
    TickDots(level, search, now);
    TickClock(level, game, search, now);
    // TickClock can end the day through LevelFaled, and the steps below must not run after that.
    if (flow.Phase != TLevelPhase::Running)
        return;
    TickTargets(level, game, search, now);
    PayDayPrize(level, game, search.PrizePaid, now);
    TickGameCompleteTimer(level, game, now);
}

}  // namespace

// This puts back the pictures that a hint press swapped for the disabled one, and shows the
// button's effect again.
void ReadyPixelHintButton(ILevelWindows& windows)
{
    SetVisible(windows, "WGame_TFPixel_BHint", true);
    SetEnabled(windows, "WGame_TFPixel_BHint", true);
    windows.SetObjectProperty("WGame_TFPixel_BHint", "Picture", kHintButton);
    windows.SetObjectProperty("WGame_TFPixel_BHint", "MouseOverPicture", kHintButtonOn);
    windows.SetObjectProperty("WGame_TFPixel_BHint", "MouseDownPicture", kHintButtonDown);
    SetVisible(windows, "WGame_TFPixel_EfOnHintButton", true);
}

// BSkip is hidden here too, and PrepareHeaps does not show it again.
void HidePixelPanelButtons(ILevelWindows& windows)
{
    for (const char* button :
         {"WGame_TFPixel_BHint", "WGame_TFPixel_EfOnHintButton", "WGame_TFPixel_BMenu", "WGame_TFPixel_BSkip"})
        SetVisible(windows, button, false);
}

std::string TargetPicture(int32_t typeIndex, const TFishParts& parts)
{
    return "smallFishkaTypes" + std::to_string(typeIndex) + "_" + PartDigits(parts) + ".png";
}

// The name must have at least two underscores. The part is the single character between the last
// underscore and the next dot, and must be 1 to 8; the stem before the last underscore must name a
// type. "a_b_3.png" gives stem "a_b" and part 3. On false, the outputs are left as they were.
bool ParseFindable(const tLevel& level, const std::string& fileName, int32_t& typeIndex, int32_t& part)
{
    if (std::count(fileName.begin(), fileName.end(), '_') < 2)
        return false;
    const size_t last = fileName.rfind('_');
    const std::string stem = fileName.substr(0, last);
    const size_t dot = fileName.find('.', last);
    const std::string digit = fileName.substr(last + 1, dot == std::string::npos ? std::string::npos : dot - last - 1);
    if (digit.size() != 1 || digit[0] < '1' || digit[0] > '8')
        return false;
    const int32_t type = level.Types().IndexByFileName(stem);
    if (type < 0)
        return false;
    typeIndex = type;
    part = digit[0] - '0';
    return true;
}

// The whole search is reset except HintButtonDuration, so the caller must set that value before
// this call. Heaps keep the scene's order, which HeapAt relies on.
void PrepareHeaps(tLevel& level, TLevelGame& game, TPixelSearch& search)
{
    LogAndCarryOn(level.Links.Log, "Error PrepareHeaps", [&] {
        const int32_t hintDuration = search.HintButtonDuration;
        search = TPixelSearch{};
        search.HintButtonDuration = hintDuration;
        ILevelPictures& pictures = level.Pictures();
        const auto& heaps = level.Scene.HeapPictures;
        for (size_t i = 0; i < heaps.size(); ++i) {
            TPixelHeap heap;
            const std::string working = "Heap" + std::to_string(i);
            // A working picture "Heap<i>" is drawn and hit-tested when it exists. Findability
            // still comes from the scene's file name.
            heap.Picture = pictures.HasPicture(working) ? working : heaps[i].FileName;
            heap.Pos = heaps[i].Pos;
            // A picture whose size cannot yet be read is loaded and then asked again.
            if (!pictures.PictureSize(heap.Picture, heap.Width, heap.Height)) {
                pictures.LoadPicture(heap.Picture);
                pictures.PictureSize(heap.Picture, heap.Width, heap.Height);
            }
            heap.Findable = ParseFindable(level, heaps[i].FileName, heap.TypeIndex, heap.Part);
            search.Heaps.push_back(std::move(heap));
        }
        search.PanelTop = level.Demo.Playback ? kPixelDemoPanelTop : kPixelPanelTop;
        game.TheWindows().SetObjectProperty("WGame_TFPixel", "Top", IntToStr(search.PanelTop));
        LayOutTargets(level, game, search);
        // Remaining comes from CompleteNeed and not from the number of slots laid out.
        search.Remaining = level.Play.Flow.CompleteNeed;
        SetCaption(game.TheWindows(), "WGame_TFPixel_LCountValue", IntToStr(search.Remaining));
        SetVisible(game.TheWindows(), "WGame_TFPixel_LCount", true);
        SetVisible(game.TheWindows(), "WGame_TFPixel_LHint", false);
        // The search panel takes the place of the standard one.
        SetVisible(game.TheWindows(), "WGame_TFStandart", false);
        // A day before may have left the panel without its buttons.
        for (const char* button : {"WGame_TFPixel_BHint", "WGame_TFPixel_EfOnHintButton", "WGame_TFPixel_BMenu"})
            SetVisible(game.TheWindows(), button, true);
        // Starting at now makes the idle hint wait kIdleHintMs from the start of the day.
        search.LastFindAt = game.Now();
        search.SceneChanged = true;
    });
}

// The scan runs from the last heap to the first, so later heaps take the click first. Found heaps
// are skipped, and a point too faint on one heap falls through to earlier ones.
int32_t HeapAt(const tLevel& level, TLevelGame& game, const TPixelSearch& search, int32_t x, int32_t y)
{
    (void)level;
    for (int32_t i = static_cast<int32_t>(search.Heaps.size()) - 1; i >= 0; --i) {
        const TPixelHeap& heap = search.Heaps[static_cast<size_t>(i)];
        if (!heap.Active)
            continue;
        const TRect r{heap.Pos.X, heap.Pos.Y, heap.Pos.X + heap.Width, heap.Pos.Y + heap.Height};
        if (!r.Contains(x, y))
            continue;
        const int32_t alpha = game.TheHost().PictureAlpha(heap.Picture, x - heap.Pos.X, y - heap.Pos.Y);
        if (alpha < 0 || alpha > kOpaqueAlpha)
            return i;
    }
    return -1;
}

int32_t TargetFor(const TPixelSearch& search, const TPixelHeap& heap)
{
    // The slot is the first one in Targets order that is visible, not done, of the heap's type and
    // missing this part. With two such slots of one type, the left one fills first.
    if (!heap.Active || !heap.Findable || heap.Part < 1 || heap.Part > kPartSlots)
        return -1;
    for (size_t i = 0; i < search.Targets.size(); ++i) {
        const TPixelTarget& t = search.Targets[i];
        if (TargetVisible(t) && !t.Done && t.TypeIndex == heap.TypeIndex && !t.Parts[static_cast<size_t>(heap.Part - 1)])
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool LeftMouseDownInPixelGame(tLevel& level, TLevelGame& game, TPixelSearch& search, int32_t x, int32_t y)
{
    return LogAndCarryOn(level.Links.Log, "Error LeftMouseDownInPixelGame", true, [&]() -> bool {
        // A click on the panel is handled here so that it never counts as a miss.
        if (y >= search.PanelTop)
            return true;
        const int32_t index = HeapAt(level, game, search, x, y);
        if (index < 0)
            return false;
        TPixelHeap& heap = search.Heaps[static_cast<size_t>(index)];
        const int32_t slot = TargetFor(search, heap);
        if (slot < 0)
            return false;
        const int64_t now = game.Now();
        TPixelTarget& target = search.Targets[static_cast<size_t>(slot)];
        // The heap and the part are marked at once, so a second click cannot take them again. The
        // whole check waits kCheckDelay, which lets the flight end first.
        heap.Active = false;
        target.Parts[static_cast<size_t>(heap.Part - 1)] = true;
        target.Picture = TargetPicture(target.TypeIndex, target.Parts);
        level.Pictures().LoadPicture(target.Picture);
        target.CheckAt = now + kCheckDelay;
        level.Effects().CreateEffect(TEffectList::Screen, "efBlickOnCombinedFishkas.xml", x, y);
        // The flight ends at the slot's X and half a heap height below the slot's top.
        level.Effects().CreateMoveEffect("Move", heap.Picture, HeapCentre(heap), {target.X, target.Y + heap.Height / 2},
                                         kFlightMs);
        level.Sounds().AddSoundEffect("DressFound");
        search.LastFindAt = now;
        search.SceneChanged = true;
        return true;
    });
}

// All four diagonals are tried at distance 1, then at 2, and so on. A probe must hit a heap above
// the panel and lead to a find, or the search goes on. The point itself comes last, and only its
// failure is a miss.
void PixelClick(tLevel& level, TLevelGame& game, TPixelSearch& search, int32_t x, int32_t y)
{
    if (!LevelAcceptsInput(level))
        return;
    for (int32_t d = 1; d <= kNearClick; ++d)
        for (TPoint step : {TPoint{-1, -1}, TPoint{1, -1}, TPoint{-1, 1}, TPoint{1, 1}}) {
            const int32_t px = x + step.X * d, py = y + step.Y * d;
            if (py < search.PanelTop && HeapAt(level, game, search, px, py) >= 0 &&
                LeftMouseDownInPixelGame(level, game, search, px, py))
                return;
        }
    if (!LeftMouseDownInPixelGame(level, game, search, x, y))
        PixelMiss(level, game, search, x, y);
}

// Each miss joins the ones inside the window. With three forgiven, a fourth miss within 3000 ms
// moves LevelStart back by 5000 ms and empties the list, so the next penalty needs four more
// misses.
void PixelMiss(tLevel& level, TLevelGame& game, TPixelSearch& search, int32_t x, int32_t y)
{
    const int64_t now = game.Now();
    level.Sounds().AddSoundEffect("Error");
    level.Effects().CreateEffect(TEffectList::Screen, "efError.xml", x, y);
    search.Misses.erase(std::remove_if(search.Misses.begin(), search.Misses.end(),
                                       [now](int64_t t) { return now - t > kMissWindowMs; }),
                        search.Misses.end());
    search.Misses.push_back(now);
    if (static_cast<int32_t>(search.Misses.size()) <= kForgivenMisses)
        return;
    search.Misses.clear();
    level.Times.LevelStart -= kMissPenaltyMs;
    ++search.Penalties;
    OpenPenalty(level, game, now);
}

// The prize is paid once the CompleteAt time is reached, while the day runs unpaused. A zero prize
// still sets the flag.
void PayDayPrize(tLevel& level, TLevelGame& game, bool& paid, int64_t now)
{
    const int64_t at = level.Times.CompleteAt;
    if (paid || at <= 0 || at > now || level.Play.Flow.Phase != TLevelPhase::Running || level.Play.Flow.Paused)
        return;
    paid = true;
    if (level.Goals.Prize > 0)
        AddScore(level, game, level.Goals.Prize, 0, now);
}

void TickPixel(tLevel& level, TLevelGame& game, TPixelSearch& search, const TLevelFrame& frame)
{
    LogAndCarryOn(level.Links.Log, "Error TickPixel", [&] { TickSteps(level, game, search, frame); });
}

// Any press resets the idle timer, even when the button is not ready. The hint is for the leftmost
// waiting slot: random heaps are drawn until one is active, findable, of that slot's type and
// holds a part the slot lacks.
void WGame_TFPixel_BHint_MouseUp(tLevel& level, TLevelGame& game, TPixelSearch& search)
{
    LogAndCarryOn(level.Links.Log, "Error WGame_TFPixel_BHint_MouseUp", [&] {
        const int64_t now = game.Now();
        search.LastFindAt = now;
        if (!search.HintButtonReady || search.Heaps.empty() || !LevelAcceptsInput(level))
            return;
        const TPixelTarget* first = nullptr;
        for (const TPixelTarget& t : search.Targets)
            if (TargetVisible(t) && !t.Done) {
                first = &t;
                break;
            }
        if (!first)
            return;
        for (int i = 0; i < kHintTries; ++i) {
            const TPixelHeap& heap =
                search.Heaps[static_cast<size_t>(level.Random().Below(static_cast<uint32_t>(search.Heaps.size())))];
            if (!heap.Active || !heap.Findable || heap.TypeIndex != first->TypeIndex ||
                first->Parts[static_cast<size_t>(heap.Part - 1)])
                continue;
            const TPoint c = HeapCentre(heap);
            level.Effects().CreateEffect(TEffectList::Screen, "efHintFishka.xml", c.X, c.Y);
            // The button stays disabled until TickHintButton finds HintButtonDuration has passed
            // since this time.
            search.HintUsedAt = now;
            search.HintButtonReady = false;
            ILevelWindows& windows = game.TheWindows();
            windows.SetObjectProperty("WGame_TFPixel_BHint", "Picture", kHintButtonDisabled);
            SetEnabled(windows, "WGame_TFPixel_BHint", false);
            SetVisible(windows, "WGame_TFPixel_EfOnHintButton", false);
            return;
        }
    });
}

void HidePixelHintLabel(TLevelGame& game, TPixelSearch& search)
{
    search.HintLabelShown = false;
    SetVisible(game.TheWindows(), "WGame_TFPixel_LHint", false);
}

// Times of 0 mean none and stay 0, while every miss moves. A RemoveAt of 12000 after a 3000 ms
// pause becomes 15000.
void ShiftPixel(TPixelSearch& search, int64_t by)
{
    auto shift = [by](int64_t& t) {
        if (t > 0)
            t += by;
    };
    for (TPixelTarget& t : search.Targets) {
        shift(t.CheckAt);
        shift(t.RemoveAt);
    }
    for (int64_t& miss : search.Misses)
        miss += by;
    shift(search.HintUsedAt);
    shift(search.LastFindAt);
    shift(search.SlideAt);
    shift(search.NextDotAt);
}
