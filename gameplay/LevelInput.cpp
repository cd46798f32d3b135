// Mouse input of a standard level and the window before a level.
#include "foundation/QelLog.h"
#include "gameplay/LevelInput.h"

#include "audio/SoundEvents.h"
#include "foundation/Text.h"
#include "gameplay/Bonuses.h"
#include "gameplay/Combining.h"
#include "gameplay/FishList.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelGame.h"
#include "metagame/Episods.h"

#include <algorithm>
#include <exception>

namespace {

// FindFishAt uses this where boxes overlap: a pixel with alpha strictly above 150 counts as part
// of that piece.
constexpr int32_t kOpaque = 150;       // alpha above this counts as the picture
// FindPairAt widens the joint box of two equal neighbours by this many pixels on every side.
constexpr int32_t kPairMargin = 10;    // pixels around a pair of equal pieces
// Tip numbers run from 1 for even episodes; odd episodes add 6, so their tips start at 7.
constexpr int32_t kTipsPerEpisode = 6;  // odd episodes show the second set of tips
// Levels at or after this index take their tip number one lower than their index would give.
constexpr int32_t kBonusLevelIndex = 3;
// Clicks that take nothing, one after another, mean the player is guessing: a hint says
// how picking works, once per player.
constexpr int32_t kOverClickingHint = 2;       // hint number in the player's shown hints
// Five fruitless clicks, none more than 3000 ms older than the newest, bring the hint.
constexpr size_t kOverClicks = 5;              // fruitless clicks...
constexpr int64_t kOverClickingWindow = 3000;  // ...within this many ms

bool UsedByClick(TFishKind kind)
{
    return kind == TFishKind::Reverse || kind == TFishKind::Pause || kind == TFishKind::Transform ||
           kind == TFishKind::MoneyBag;
}

// A half-open box: with X 100 and Width 40, x 100 to 139 is inside and 140 is not.
bool Inside(const TFish& fish, int32_t x, int32_t y)
{
    return x >= fish.X && x < fish.X + fish.Width && y >= fish.Y && y < fish.Y + fish.Height;
}

// Not in the hatch and not on its way out: pieces the player can take.
bool Takeable(const tLevel& level, const TFish& fish)
{
    // Without a belt the hatch test gets a path length of 0.
    const TLenta* lenta = level.FirstLenta();
    return !fish.InHatchZone(lenta ? lenta->PathLength : 0) && fish.LeaveAt == 0;
}

// Times are written relative to RecordStart: now 5200 with RecordStart 5000 gives time="200".
void RecordMouse(tLevel& level, const char* what, int32_t x, int32_t y, int64_t now)
{
    if (!level.Demo.Recording)
        return;
    level.Demo.Lines.push_back(std::string("<") + what + " x=\"" + std::to_string(x) + "\" y=\"" +
                               std::to_string(y) + "\" time=\"" + std::to_string(now - level.Demo.RecordStart) +
                               "\" />");
}

// A piece taken from the belt sounds as what it is; sound overrides that.
void Select(tLevel& level, int32_t index, const char* sound = nullptr)
{
    ClearSelection(level);
    TFish& fish = level.Belt.Fishes[static_cast<size_t>(index)];
    fish.Selected = true;
    level.Belt.SelectedIndex = index;
    // A PlusOne piece sounds "BonusPlus1" and any other piece "SelectDress", unless the caller
    // passes its own sound.
    if (!sound)
        sound = fish.Kind == TFishKind::PlusOne ? "BonusPlus1" : "SelectDress";
    level.Sounds().AddSoundEffect(sound);
}

// True when the click took a piece or used one.
bool ClickWithoutSelection(tLevel& level, TLevelGame& game, int32_t x, int32_t y, int64_t now)
{
    // The selection is cleared before the search, so a click on nothing still drops it and returns
    // false.
    ClearSelection(level);
    int32_t a = FindFishAt(level, game, x, y);
    if (a < 0)
        return false;
    // Bonus kinds used by a click take effect at once through GiveBonus and are never selected.
    if (UsedByClick(level.Belt.Fishes[static_cast<size_t>(a)].Kind)) {
        GiveBonus(level, game, a, now);
        return true;
    }
    Select(level, a);
    return true;
}

// True when the click joined pieces or used one; a click that only moves the selection
// or finds nothing is fruitless.
bool ClickWithSelection(tLevel& level, TLevelGame& game, int32_t x, int32_t y, int64_t now)
{
    TBelt& belt = level.Belt;
    const int32_t selected = belt.SelectedIndex;
    int32_t b = FindFishAt(level, game, x, y);
    // The pair box is the fallback, so a click in the gap between two equal neighbours still
    // reaches them.
    if (b < 0)
        b = FindPairAt(level, x, y);
    // Clicking the selected piece itself, or nothing, changes nothing and counts as fruitless.
    if (b < 0 || b == selected)
        return false;
    // Using a bonus also drops the current selection.
    if (UsedByClick(belt.Fishes[static_cast<size_t>(b)].Kind)) {
        GiveBonus(level, game, b, now);
        ClearSelection(level);
        return true;
    }
    // Reset first so that only a selection proposed during this join is taken afterwards; -1 left
    // over means nothing stays selected.
    belt.NextSelection = -1;
    if (PutFishInsideFish(level, game, selected, b, now)) {
        DeleteFishes(level, selected);  // the proposed selection follows its piece
        belt.SelectedIndex = belt.NextSelection;
        belt.NextSelection = -1;
        if (belt.SelectedIndex < 0)
            ClearSelection(level);
        return true;
    }
    // A failed join makes the clicked piece the new selection, yet the click still counts as
    // fruitless.
    Select(level, b, "SelectDress");  // the selection moves, whatever it moves to
    return false;
}

void NoteFruitlessClick(tLevel& level, int64_t now)
{
    TBelt& belt = level.Belt;
    auto& clicks = belt.FruitlessClicks;
    // Clicks with now - t over 3000 ms are dropped; with clicks at 1000, 2000, 3500 and 4000 and
    // now 4500, only 1000 goes, leaving four after the push, so no hint yet.
    clicks.erase(std::remove_if(clicks.begin(), clicks.end(),
                                [now](int64_t t) { return now - t > kOverClickingWindow; }),
                 clicks.end());
    clicks.push_back(now);
    // Once the hint has been shown, clicks are still kept but nothing more follows.
    if (clicks.size() < kOverClicks || belt.OverClickingHintShown)
        return;
    // The list is emptied even when ShowHints returns false, so five more fruitless clicks are
    // needed before it is tried again.
    clicks.clear();
    belt.OverClickingHintShown = level.Events().ShowHints(level, "Script_HintOverClicking.xml", kOverClickingHint, -1);
}

// The pieces a click at the mouse would take together with the selected piece.
void HighlightDrop(tLevel& level, TLevelGame& game, int32_t selected)
{
    auto& fishes = level.Belt.Fishes;
    // The position stored by the last mouse event is used, not one passed in.
    const int32_t mx = game.Mouse.X, my = game.Mouse.Y;
    int32_t target = FindFishAt(level, game, mx, my);
    if (target < 0)
        target = FindPairAt(level, mx, my);
    if (target < 0 || target == selected)
        return;
    const TFish& sel = fishes[static_cast<size_t>(selected)];
    const TFish& tgt = fishes[static_cast<size_t>(target)];
    const bool selPlus = sel.Kind == TFishKind::PlusOne;
    const bool tgtPlus = tgt.Kind == TFishKind::PlusOne;
    const bool sameType = sel.IsGarment() && tgt.IsGarment() && sel.TypeIndex == tgt.TypeIndex;
    // Pieces can join only when both are garments of the same type, or when exactly one of them is
    // PlusOne.
    if (!sameType && selPlus == tgtPlus)
        return;
    TFishParts merged{};
    if (!CanInsert(level, sel, tgt, &merged))
        return;
    // With a PlusOne target, the selected piece is the garment whose type decides completeness.
    const TFish& garment = tgtPlus ? sel : tgt;
    const TFishkaType* type = level.TypeOf(garment);
    // An unknown type never counts as complete.
    const bool complete = type && PartCount(merged) == type->PieceCount;
    std::vector<int32_t> group;
    // A PlusOne target is highlighted on its own.
    if (tgtPlus)
        group.push_back(target);
    else
        FullDress(level, target, group, complete);  // the pieces equal to the target now
    if (!complete && group.size() > 1)
        group.erase(group.begin() + 1, group.end());  // only the target itself
    for (int32_t i : group)
        fishes[static_cast<size_t>(i)].Highlighted = true;
}

}  // namespace

// Collects the takeable pieces whose box holds the point; a single hit is returned without an
// alpha test. Among several overlapping hits, the first in belt order whose picture is opaque
// there (alpha above 150) or unknown (-1) wins: with alphas 40 then 200, the second is returned.
// No hits, or only see-through ones, give -1.
int32_t FindFishAt(const tLevel& level, TLevelGame& game, int32_t x, int32_t y)
{
    const auto& fishes = level.Belt.Fishes;
    std::vector<int32_t> hits;
    for (size_t i = 0; i < fishes.size(); ++i)
        if (Inside(fishes[i], x, y) && Takeable(level, fishes[i]))
            hits.push_back(static_cast<int32_t>(i));
    if (hits.size() == 1)
        return hits.front();
    for (int32_t i : hits) {
        const TFish& fish = fishes[static_cast<size_t>(i)];
        // The point is moved into the picture's own coordinates by subtracting the piece's
        // top-left corner, truncated to whole pixels.
        int32_t alpha = game.TheHost().PictureAlpha(fish.PictureName, x - static_cast<int32_t>(fish.X),
                                                    y - static_cast<int32_t>(fish.Y));
        if (alpha < 0 || alpha > kOpaque)
            return i;
    }
    return -1;
}

// Scans neighbours i and i+1 in belt order for two takeable garments of the same type and equal
// effective parts, and returns the lower index i. With a at X 100, Width 40 and b at X 150, Width
// 40, the box runs from x 90 up to, but not including, 200.
int32_t FindPairAt(const tLevel& level, int32_t x, int32_t y)
{
    const auto& fishes = level.Belt.Fishes;
    for (size_t i = 0; i + 1 < fishes.size(); ++i) {
        const TFish& a = fishes[i];
        const TFish& b = fishes[i + 1];
        if (!a.IsGarment() || !b.IsGarment() || a.TypeIndex != b.TypeIndex ||
            EffectiveParts(a) != EffectiveParts(b) || !Takeable(level, a) || !Takeable(level, b))
            continue;
        const double left = std::min(a.X, b.X) - kPairMargin;
        const double top = std::min(a.Y, b.Y) - kPairMargin;
        const double right = std::max(a.X + a.Width, b.X + b.Width) + kPairMargin;
        const double bottom = std::max(a.Y + a.Height, b.Y + b.Height) + kPairMargin;
        if (x >= left && x < right && y >= top && y < bottom)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The mouse position is stored before dispatch; any other button only updates it.
void LevelMouseDown(tLevel& level, TLevelGame& game, TLevelMouseButton button, int32_t x, int32_t y)
{
    game.Mouse = {x, y};
    if (button == TLevelMouseButton::Left)
        LeftMouseDownInGame(level, game, x, y);
    else if (button == TLevelMouseButton::Right)
        RightMouseDownInGame(level, game, x, y);
}

void LevelMouseMove(tLevel& level, TLevelGame& game, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Error FormMouseMove", [&] {
        game.Mouse = {x, y};
        RecordMouse(level, "MouseMove", x, y, game.Now());
        // Highlights change only on the level screen, so moving the mouse over the window before
        // the level, shown under GameMenu, leaves them alone.
        if (game.TheHost().Screen() == TLevelScreen::Level)
            CheckSelect(level, game);
    });
}

void LeftMouseDownInGame(tLevel& level, TLevelGame& game, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Error tLevel.LeftMouseDownInGame", [&] {
        const int64_t now = game.Now();
        // The click is recorded before the input check, so refused clicks appear in a recording
        // too.
        RecordMouse(level, "MouseLDown", x, y, now);
        if (!LevelAcceptsInput(level))
            return;
        // A SelectedIndex outside the belt is treated as no selection.
        const bool useful =
            level.Belt.SelectedIndex < 0 || level.Belt.SelectedIndex >= static_cast<int32_t>(level.Belt.Fishes.size())
                ? ClickWithoutSelection(level, game, x, y, now)
                : ClickWithSelection(level, game, x, y, now);
        if (!useful)
            NoteFruitlessClick(level, now);
    });
}

void RightMouseDownInGame(tLevel& level, TLevelGame& game, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Error tLevel.LeftMouseDownInGame", [&] {
        // The right button checks the top window, phase and pause itself instead of
        // LevelAcceptsInput.
        if (!game.TheWindows().IsTopWindow("WGame") || level.Play.Flow.Phase != TLevelPhase::Running ||
            level.Play.Flow.Paused)
            return;
        ClearSelection(level);
        int32_t index = FindFishAt(level, game, x, y);
        // A right click removes a bonus piece under the mouse, and in every case leaves nothing
        // selected.
        if (index >= 0 && IsBonusKind(level.Belt.Fishes[static_cast<size_t>(index)].Kind))
            DeleteFishes(level, index);
        level.Belt.SelectedIndex = -1;
    });
}

void CheckSelect(tLevel& level, TLevelGame& game)
{
    LogAndCarryOn(level.Links.Log, "Error tLevel.CheckSelect", [&] {
        if (!LevelAcceptsInput(level))
            return;
        auto& fishes = level.Belt.Fishes;
        // All highlights are cleared on each call, so only what the current position touches is
        // lit.
        for (TFish& fish : fishes)
            fish.Highlighted = false;
        const int32_t selected = level.Belt.SelectedIndex;
        // With no valid selection, only the piece under the mouse is highlighted.
        if (selected < 0 || selected >= static_cast<int32_t>(fishes.size())) {
            int32_t under = FindFishAt(level, game, game.Mouse.X, game.Mouse.Y);
            if (under >= 0)
                fishes[static_cast<size_t>(under)].Highlighted = true;
            return;
        }
        HighlightDrop(level, game, selected);
    });
}

void BeforeLevelShow(tLevel& level, TLevelGame& game, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Error TLevel.BeforeLevelShow", [&] {
        ILevelWindows& windows = game.TheWindows();
        TLevelFlow& flow = level.Play.Flow;
        const std::string currency = game.Currency();
        switch (level.Kind()) {
        case TDayKind::PictureSearch:
            windows.SetObjectProperty("WBeforeLevel_TFPixel", "Visible", "True");
            break;
        case TDayKind::BonusBox:
            SetCaption(windows, "WBeforeLevel_TFBonus_LGoalCount", currency + IntToStr(level.Goals.Goal));
            windows.SetObjectProperty("WBeforeLevel_TFBonus", "Visible", "True");
            break;
        case TDayKind::Belt: {
            SetCaption(windows, "WBeforeLevel_LDay", GetLevelLabel(windows, level.LevelIndex, false));
            SetCaption(windows, "WBeforeLevel_LGoalCount", currency + IntToStr(level.Goals.Goal));
            windows.SetObjectProperty("WBeforeLevel_TFStandart", "Visible", "True");
            // LevelIndex 4 in episode 1 gives (4 - 1) + 1 + 6 = tip 10; LevelIndex 2 in episode 0
            // gives tip 3.
            int32_t tip = (level.LevelIndex >= kBonusLevelIndex ? level.LevelIndex - 1 : level.LevelIndex) + 1 +
                          (level.Episod % 2 == 1 ? kTipsPerEpisode : 0);
            SetCaption(windows, "WBeforeLevel_TFStandart_RLTip",
                       GetCaption(windows, "WResource2_LTip" + std::to_string(tip)));
            break;
        }
        }
        // The Play button later returns to the level screen through this value.
        flow.BeforeLevelScreen = TLevelScreen::Level;
        windows.ShowModal("WBeforeLevel");
        level.Sounds().AddSoundEffect("StartGoal");
        // The window sets the host's screen to GameMenu and pauses the level;
        // WBeforeLevel_BPlay_MouseUp undoes both.
        game.TheHost().EnterScreen(TLevelScreen::GameMenu);
        PauseLevel(level, now);
    });
}

void WBeforeLevel_BPlay_MouseUp(tLevel& level, TLevelGame& game)
{
    const int64_t now = game.Now();
    game.TheWindows().HideModal("WBeforeLevel");
    game.TheHost().RedrawAll();
    game.TheHost().EnterScreen(level.Play.Flow.BeforeLevelScreen);
    // The paused span is passed on: with PausedAt 10000 and now 14500, every pending time moves by
    // 4500 ms.
    ResumeLevel(level, now - level.Play.Flow.PausedAt);
    // A recording restarts its times at the moment Play is pressed.
    if (level.Demo.Recording)
        level.Demo.RecordStart = now;
}
