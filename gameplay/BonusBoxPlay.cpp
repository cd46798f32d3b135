// The bonus day played on its box: the day's steps, its clock and the register's goals,
// the end of a box with no move left, and the player's mouse over the box.
#include "gameplay/BonusBox.h"

#include "audio/SoundEvents.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/DayClock.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelFrame.h"
#include "gameplay/LevelGame.h"
#include "gameplay/LevelResults.h"
#include "gameplay/PixelSearch.h"
#include "gameplay/Scoring.h"

#include <algorithm>
#include <set>

namespace {

const TPoint kGoalFlightEnd{400, 300};
// Each marker floats a little behind the one below it, so the three never bob as one.
constexpr int64_t kGoalFloatLag = 350;
constexpr int32_t kGoalFlightMs = 250;

// Holds each goal's badge picture, flight effect file and sound event, indexed in the same order
// as the goals and GoalPassed.
struct TGoalRow {
    const char* Marker;
    const char* Flight;
    const char* Sound;
};
// Basic, great, excellent.
constexpr TGoalRow kGoalRows[kBoxGoals] = {
    {"CashRegisterBasic.png", "efMach3_Basic.xml", "Mach3_Basic"},
    {"CashRegisterGreat.png", "efMach3_Great.xml", "Mach3_Great"},
    {"CashRegisterExcellent.png", "efMach3_Excellent.xml", "Mach3_Excellent"},
};

// A positive CompleteAt or FailAt means the day's end is already set. Input and the no-move check
// stop once it is.
bool EndScheduled(const tLevel& level) { return level.Times.CompleteAt > 0 || level.Times.FailAt > 0; }

// The box counts as settled when no resolve is pending and every cell is filled, resting and not
// waiting to be emptied. Only a settled box is judged for having no move.
bool BoxSettled(const TBonusBox& box)
{
    if (box.ResolveAt > 0)
        return false;
    for (const TBoxCell& cell : box.Cells)
        if (cell.Falling || cell.RemoveAt >= 0 || cell.Empty())
            return false;
    return true;
}

// The register's goals as the collected count passes them.
void PassGoals(tLevel& level, TLevelGame& game, TBonusBox& box)
{
    const std::array<int32_t, kBoxGoals> goals{level.Goals.Goal, level.Goals.GreatGoal, level.Goals.ExGoal};
    for (int g = 0; g < kBoxGoals; ++g) {
        // Each goal passes once, when Collected reaches it. A large collection can pass several
        // goals in one call, and each one plays its flight and sound.
        if (box.GoalPassed[g] || box.Collected < goals[g])
            continue;
        box.GoalPassed[g] = true;
        box.CashChanged = true;
        const TGoalRow& row = kGoalRows[g];
        // Dropping the float effect makes the painter draw this badge fixed at full opacity.
        box.GoalFloats[static_cast<size_t>(g)].reset();
        // The goal's badge flies from its ring to the middle of the screen.
        level.Effects().CreateMoveEffect(row.Flight, row.Marker, {kCashColumnX, box.RingY[g]}, kGoalFlightEnd,
                                         kGoalFlightMs);
        level.Sounds().AddSoundEffect(row.Sound);
    }
    ILevelWindows& windows = game.TheWindows();
    // Exactly one caption is made visible, chosen with a strict comparison against the goal below.
    // For example, with Goal 10 and GreatGoal 20, Collected 20 shows great, and only 21 shows
    // excellent.
    const bool excellent = box.Collected > level.Goals.GreatGoal;
    const bool great = !excellent && box.Collected > level.Goals.Goal;
    windows.SetObjectProperty("WGame_TFBonus_TFExcellent", "Visible", excellent ? "True" : "False");
    windows.SetObjectProperty("WGame_TFBonus_TFGreat", "Visible", great ? "True" : "False");
    windows.SetObjectProperty("WGame_TFBonus_TFBasic", "Visible", !excellent && !great ? "True" : "False");
}

void TickClock(tLevel& level, TLevelGame& game, TBonusBox& box, int64_t now)
{
    // The time captions are refreshed every tick. When time runs out, a count below the basic goal
    // fails the day, and any other count sets the completion for now.
    const bool timeUp = TickDayClock(level, game, now);
    const std::string time = FormatMinutes(level.Times.TimeLeft);
    SetCaption(game.TheWindows(), "WGame_TFBonus_LTimeCount", time);
    SetCaption(game.TheWindows(), "WGame_TFStandart_LTimeCount", time);
    SetCaption(game.TheWindows(), "WGame_TFStandart_LTimeValue", time);
    if (!timeUp)
        return;
    if (box.Collected < level.Goals.Goal)
        LevelFaled(level, game, now);
    else
        level.Times.CompleteAt = now;
}

void TickSteps(tLevel& level, TLevelGame& game, TBonusBox& box, const TLevelFrame& frame)
{
    const int64_t now = frame.Now;
    TLevelFlow& flow = level.Play.Flow;
    if (flow.Phase != TLevelPhase::Running)
        return;
    // Under a dialog the pieces still settle into the box, so the player sees what the
    // dialog talks about; nothing else moves until the day goes on.
    if (flow.Paused) {
        if (TickFallFishes(level, box, frame.Dt))
            level.Sounds().AddSoundEffect("Fall");
        return;
    }
    if (box.ResolveAt > 0 && box.ResolveAt <= now)
        ResolveSwap(level, game, box, now);
    PayDayPrize(level, game, box.PrizePaid, now);
    TickGameCompleteTimer(level, game, now);
    // PayDayPrize and TickGameCompleteTimer can end the running phase, so it is checked again. A
    // dialog that is due also stops the rest of this frame.
    if (flow.Phase != TLevelPhase::Running || PlayDueDialog(level, game, now))
        return;

    auto& queue = level.Play.Score.ScoreQueue;
    // Entries are taken only from the front while they are due, so a due entry queued behind a
    // later one waits for it. The same holds for the cash queue below.
    while (!queue.empty() && queue.front().ShowAt <= now) {
        SetCaption(game.TheWindows(), "WGame_TFStandart_LScoreCount", game.Currency() + IntToStr(queue.front().Score));
        queue.erase(queue.begin());
    }
    // When several cash updates are due, the last one taken sets the register.
    while (!box.CashQueue.empty() && box.CashQueue.front().At <= now) {
        box.CashPercent = box.CashQueue.front().Percent;
        box.CashChanged = true;
        box.CashQueue.erase(box.CashQueue.begin());
    }
    PassGoals(level, game, box);
    // The delayed sounds are not kept in order, so every one is checked and each due sound plays
    // once.
    for (auto it = box.Sounds.begin(); it != box.Sounds.end();) {
        if (it->At <= now) {
            level.Sounds().AddSoundEffect(it->Event, it->Volume);
            it = box.Sounds.erase(it);
        } else {
            ++it;
        }
    }

    TickClock(level, game, box, now);
    // The clock may have ended the day, and then nothing more is moved.
    if (flow.Phase != TLevelPhase::Running)
        return;

    // The set gathers each emptied column once, in ascending order, however many of its cells were
    // emptied.
    std::set<int32_t> columns;
    for (int32_t c = 1; c <= box.Width; ++c)
        for (int32_t r = 1; r <= box.Height; ++r) {
            TBoxCell& cell = *box.Cell({c, r});
            if (cell.RemoveAt >= 0 && cell.RemoveAt <= now) {
                // The cell is reset to the default empty cell, and a selection on it is dropped so
                // it does not point at a hole.
                cell = TBoxCell{};
                columns.insert(c);
                if (box.SelectedCell == TCellPos{c, r})
                    box.SelectedCell = {};
            }
        }
    for (int32_t c : columns)
        MakeDownFallCow(level, box, c);
    if (TickFallFishes(level, box, frame.Dt))
        level.Sounds().AddSoundEffect("Fall");

    // The no-move loss is never judged during demo playback or after an end is already set.
    if (!level.Demo.Playback && !EndScheduled(level))
        TickBoxLevelFaled(level, game, box, now);
}

}  // namespace

void TickBoxLevelFaled(tLevel& level, TLevelGame& game, TBonusBox& box, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Error TLevel.TickBoxLevelFaled", [&] {
        // The box is judged once everything has landed and been checked.
        if (!BoxSettled(box) || HasPossibleMove(box))
            return;
        LevelFaled(level, game, now);
    });
}

void LeftMouseDownInGamePlayBox(tLevel& level, TLevelGame& game, TBonusBox& box, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Exception error in TQelGameEngine.LeftMouseDownInGamePlayBox!", [&] {
        if (!LevelAcceptsInput(level) || !game.TheWindows().IsTopWindow("WGame") || EndScheduled(level))
            return;
        const TCellPos cell = BoxCellAt(level, box, x, y);
        if (!cell.Valid())
            return;
        box.LeftDown = true;
        const int64_t now = game.Now();
        // With no selection, SelectedCell is (-1,-1), which is no neighbour of any valid cell, so
        // a press on a neighbour of the selection is the only way to move.
        if (AreNeighbours(box.SelectedCell, cell)) {
            // The move's result is not used here, and LeftDown stays set after the attempt.
            TryMove(level, game, box, box.SelectedCell, cell, now);
            return;
        }
        // A press on a cell that is not a neighbour selects it, as long as it holds a piece; a
        // press on an empty cell keeps the old selection.
        const TBoxCell* target = box.Cell(cell);
        if (!target || target->Empty())
            return;
        box.SelectedCell = cell;
        level.Sounds().AddSoundEffect("SelectDress");
    });
}

void LeftMouseUpInGame(tLevel& level, TLevelGame& game, TBonusBox& box, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Error LeftMouseUpInGame", [&] {
        // LeftDown is cleared before the checks, so every release ends the hold even when the
        // release is ignored.
        const bool held = box.LeftDown;
        box.LeftDown = false;
        if (!held || !LevelAcceptsInput(level) || !game.TheWindows().IsTopWindow("WGame") || EndScheduled(level))
            return;
        const TCellPos cell = BoxCellAt(level, box, x, y);
        // A press on one cell and a release on its neighbour makes the move. This only happens
        // when the drag in BoxMouseMove did not already use up the hold.
        if (AreNeighbours(box.SelectedCell, cell))
            TryMove(level, game, box, box.SelectedCell, cell, game.Now());
    });
}

void BoxMouseMove(tLevel& level, TLevelGame& game, TBonusBox& box, int32_t x, int32_t y)
{
    LogAndCarryOn(level.Links.Log, "Exception error in TQelGameEngine.LeftMouseDownInGamePlayBox!", [&] {
        // The hover highlight follows the pointer even while input is refused.
        for (TBoxCell& cell : box.Cells)
            cell.Highlighted = false;
        const TCellPos cell = BoxCellAt(level, box, x, y);
        if (TBoxCell* under = box.Cell(cell))
            under->Highlighted = true;
        if (!box.LeftDown || !LevelAcceptsInput(level) || !game.TheWindows().IsTopWindow("WGame") ||
            EndScheduled(level))
            return;
        if (!AreNeighbours(box.SelectedCell, cell))
            return;
        // A drag tries its move once; the button has done its work.
        box.LeftDown = false;
        // A drag that fails to make a move also drops the selection.
        if (!TryMove(level, game, box, box.SelectedCell, cell, game.Now()))
            box.SelectedCell = {};
    });
}

void ClearBoxSelection(TBonusBox& box)
{
    box.SelectedCell = {};
    box.LeftDown = false;
}

void SetCashRegisterGoals(tLevel& level, TBonusBox& box, int32_t base, int32_t height, int64_t now)
{
    const int32_t need = level.Play.Flow.CompleteNeed;
    const std::array<int32_t, kBoxGoals> goals{level.Goals.Goal, level.Goals.GreatGoal, level.Goals.ExGoal};
    for (int g = 0; g < kBoxGoals; ++g) {
        // Each ring stands at its goal's share of CompleteNeed, measured up from the scale's
        // bottom. For example, with base 110, height 270, need 30 and a goal of 15, the share is
        // 0.5 and the ring sits at y 245. A need of 0 puts every ring at the top.
        const double share = need > 0 ? std::clamp(static_cast<double>(goals[g]) / need, 0.0, 1.0) : 1.0;
        box.RingY[g] = base + height - RoundHalfEven(share * height);
        box.GoalPassed[g] = false;
        box.GoalFloats[static_cast<size_t>(g)] =
            level.Effects().LoadPieceEffect(kGoalFloatEffect, std::max<int64_t>(0, now - g * kGoalFloatLag));
    }
    box.CashPercent = 0;
    box.CashChanged = true;
}

void TickBoxMovePiecesTimer(tLevel& level, TLevelGame& game, TBonusBox& box, const TLevelFrame& frame)
{
    // An exception anywhere in the frame's steps is logged and the game carries on.
    LogAndCarryOn(level.Links.Log, "Error TickBoxMovePiecesTimer", [&] { TickSteps(level, game, box, frame); });
}

void ShiftBox(TBonusBox& box, int64_t by)
{
    // Only times that are set get shifted. RemoveAt uses -1 for unset and the others use 0, so an
    // unset marker never becomes a real time.
    auto shift = [by](int64_t& t, int64_t unset) {
        if (t > unset)
            t += by;
    };
    for (TBoxCell& cell : box.Cells) {
        shift(cell.RemoveAt, -1);
        shift(cell.LockedUntil, 0);
        shift(cell.BlinkAt, 0);
    }
    shift(box.ResolveAt, 0);
    // The queued cash updates and sounds are all shifted without any check, since every entry
    // carries a real time.
    for (TCashUpdate& update : box.CashQueue)
        update.At += by;
    for (TDelayedSound& sound : box.Sounds)
        sound.At += by;
}
