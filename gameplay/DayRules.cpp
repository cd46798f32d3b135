// The rules of the three kinds of day, each a thin layer over the rules of its own part of
// the game (the belt's flow and input, the box, the search).
#include "gameplay/DayRules.h"

#include "gameplay/BonusBox.h"
#include "gameplay/DemoReplay.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelFrame.h"
#include "gameplay/LevelInput.h"
#include "gameplay/LevelSession.h"
#include "gameplay/PixelSearch.h"

#include <algorithm>

// Gives each kind of day a stateless rules object that forwards frames, mouse events, time shifts
// and preparation to the helpers of its own part of the game: the belt, the bonus box or the
// picture search. The fixed TDayFacts of each kind are constexpr members, and any field they leave
// out keeps the default from the header. DayRules hands out one static instance per kind, so every
// caller shares the same objects. All state is reached through the TLevelSession passed in. The
// base Score reads the money taken; the picture day overrides it.
int32_t IDayRules::Score(const TLevelSession& day) const { return day.Level().Play.Score.LevelScore; }

namespace {

// Far beyond anything a demo earns, so a demo never ends on its own; the demo box and
// picture end where their recordings do.
constexpr TLevelGoals kDemoBonusGoals{0, 100, 200, 150};
// Outfits the picture demo must complete before it can end; the search day installs this as its
// only demo goal.
constexpr int32_t kDemoPixelFinds = 12;
// Box cells the bonus demo must collect.
constexpr int32_t kDemoBonusCells = 350;

// The standard day: its frame runs the belt's timer and its clicks go straight to the belt's own
// handler.
class TBeltDay final : public IDayRules {
public:
    TDayKind Kind() const override { return TDayKind::Belt; }
    const TDayFacts& Facts() const override { return facts_; }

    void Tick(TLevelSession& day, const TLevelFrame& frame) const override
    {
        TickGameTimer(day.Level(), day.Game(), frame);
    }
    void MouseDown(TLevelSession& day, TLevelMouseButton button, int32_t x, int32_t y) const override
    {
        // The belt records its own clicks as it takes them.
        LevelMouseDown(day.Level(), day.Game(), button, x, y);
    }

private:
    // Only two facts differ from the defaults: the belt carries the player's outfits and uses the
    // standard results.
    static constexpr TDayFacts facts_{.PlayersOwnOutfits = true, .StandardResults = true};
};

// The bonus day, which plays on the session's box: pieces move on the box timer and clicks select
// or drop cells.
class TBonusBoxDay final : public IDayRules {
public:
    TDayKind Kind() const override { return TDayKind::BonusBox; }
    const TDayFacts& Facts() const override { return facts_; }

    void Prepare(TLevelSession& day) const override
    {
        // The box is filled from the level's pieces first, and the cash register goals are then
        // set from that same box at the day's current time.
        FillBoxByFishes(day.Level(), day.Box());
        SetCashRegisterGoals(day.Level(), day.Box(), kCashScaleTop, kCashScaleHeight, day.Now());
    }
    void SetDemoGoals(tLevel& level) const override
    {
        // Of the level's goals only the prize is kept; the other three are taken from
        // kDemoBonusGoals so the demo cannot reach them.
        level.Goals = {level.Goals.Prize, kDemoBonusGoals.Goal, kDemoBonusGoals.ExGoal, kDemoBonusGoals.GreatGoal};
        level.Play.Flow.CompleteNeed = kDemoBonusCells;
    }
    void Tick(TLevelSession& day, const TLevelFrame& frame) const override
    {
        TickBoxMovePiecesTimer(day.Level(), day.Game(), day.Box(), frame);
    }
    void MouseMove(TLevelSession& day, int32_t x, int32_t y) const override
    {
        BoxMouseMove(day.Level(), day.Game(), day.Box(), x, y);
    }
    void MouseDown(TLevelSession& day, TLevelMouseButton button, int32_t x, int32_t y) const override
    {
        // The left press is recorded before it is acted on, so the demo line holds the click as
        // the player made it. A right press only clears the selection and is not recorded, and any
        // other button does nothing.
        if (button == TLevelMouseButton::Left) {
            RecordDemoMouse(day.Level(), "MouseLDown", x, y, day.Now());
            LeftMouseDownInGamePlayBox(day.Level(), day.Game(), day.Box(), x, y);
        } else if (button == TLevelMouseButton::Right) {
            ClearBoxSelection(day.Box());
        }
    }
    void MouseUp(TLevelSession& day, TLevelMouseButton button, int32_t x, int32_t y) const override
    {
        // Only the left release matters. DemoReplay sends one after every replayed press so that
        // the next press can select.
        if (button == TLevelMouseButton::Left)
            LeftMouseUpInGame(day.Level(), day.Game(), day.Box(), x, y);
    }
    // Moves the box's own timers by the same amount as the belt's.
    void Shift(TLevelSession& day, int64_t by) const override { ShiftBox(day.Box(), by); }

private:
    // The bonus day pays its takings, can end with no moves left, draws no track and draws its
    // pieces as whole tokens. It also names its own panel, results name, menu and hint windows.
    static constexpr TDayFacts facts_{.PaysTakings = true,
                                      .CanRunOutOfMoves = true,
                                      .DrawsTrack = false,
                                      .PiecesAsTokens = true,
                                      .PlayPanel = "WGame_TFBonus",
                                      .ResultsDayName = "WResource_LDay3",
                                      .MenuWindow = "WGameMenuBonus",
                                      .HintWindow = "WHintBeforeBonusLevel"};
};

// The picture day, which searches the session's pixel heaps. Its score counts the outfits
// completed rather than the money.
class TPictureSearchDay final : public IDayRules {
public:
    TDayKind Kind() const override { return TDayKind::PictureSearch; }
    const TDayFacts& Facts() const override { return facts_; }

    void Prepare(TLevelSession& day) const override { PrepareHeaps(day.Level(), day.Game(), day.Pixel()); }
    // Unlike the box demo, this demo keeps the level's goals and only changes how many finds end
    // the day.
    void SetDemoGoals(tLevel& level) const override { level.Play.Flow.CompleteNeed = kDemoPixelFinds; }
    void Tick(TLevelSession& day, const TLevelFrame& frame) const override
    {
        TickPixel(day.Level(), day.Game(), day.Pixel(), frame);
    }
    void MouseDown(TLevelSession& day, TLevelMouseButton button, int32_t x, int32_t y) const override
    {
        // The order is fixed: record the left press, dismiss a showing hint and resume the held
        // day, then search. Any button dismisses the hint, but only a left press is recorded and
        // searches.
        if (button == TLevelMouseButton::Left)
            RecordDemoMouse(day.Level(), "MouseLDown", x, y, day.Now());
        // The idle hint holds the day until the next click, which also searches.
        if (day.Pixel().HintLabelShown) {
            HidePixelHintLabel(day.Game(), day.Pixel());
            day.Resume();
        }
        if (button == TLevelMouseButton::Left)
            PixelClick(day.Level(), day.Game(), day.Pixel(), x, y);
    }
    void Shift(TLevelSession& day, int64_t by) const override { ShiftPixel(day.Pixel(), by); }
    // The picture day pays no money per find: its score is the outfits completed.
    int32_t Score(const TLevelSession& day) const override
    {
        // Example: CompleteNeed 12 and Remaining 5 give 7. If Remaining ever exceeds CompleteNeed
        // the score stays at 0 rather than going negative.
        return std::max(0, day.Level().Play.Flow.CompleteNeed - day.Pixel().Remaining);
    }

private:
    static constexpr TDayFacts facts_{.OnSearchPanel = true,
                                      .PlayPanel = "WGame_TFPixel",
                                      .ResultsDayName = "WResource_LDay7"};
};

}  // namespace

// Each instance is built on first use and lives until the program ends, which is why callers may
// keep the reference.
const IDayRules& DayRules(TDayKind kind)
{
    static const TBeltDay belt;
    static const TBonusBoxDay box;
    static const TPictureSearchDay search;
    switch (kind) {
    case TDayKind::BonusBox:
        return box;
    case TDayKind::PictureSearch:
        return search;
    // Belt, and any value not listed, falls through to the belt rules.
    case TDayKind::Belt:
        break;
    }
    return belt;
}
