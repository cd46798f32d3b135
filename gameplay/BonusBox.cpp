// The bonus day's box as a board: filling, lines, swaps, collecting and falling. The
// day played on it (its steps, clock, goals and the player's mouse) is in BonusBoxPlay.cpp.
#include "gameplay/BonusBox.h"

#include "audio/SoundEvents.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelFrame.h"
#include "gameplay/LevelGame.h"
#include "gameplay/LevelResults.h"
#include "gameplay/PixelSearch.h"
#include "gameplay/Scoring.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// A run through the start cell counts as a line only when it spans at least this many cells in one
// direction, the start cell included; FindLine applies it to the row and the column separately.
constexpr int32_t kMinLine = 3;
// A filling that keeps making lines is given up after this many repairs: few types in a
// big box may never come out clean, and the box is played as it stands.
constexpr int32_t kMaxFillRepairs = 10000;
// A cascade that keeps finding lines (a box of one kind) stops after this many steps; the
// lines left wait for the next swap.
constexpr int32_t kMaxCascadeSteps = 64;
// Also the lock and blink time of an accepted swap, and the wait before ResolveSwap first checks
// its lines.
constexpr int32_t kFlightMs = 400;      // a swap's flight
// Twice kFlightMs: a refused swap flies out and then flies back.
constexpr int32_t kRefusedLockMs = 800;  // there and back
constexpr int32_t kCollectDelay = 400;   // the line shines, then the cells empty
constexpr int32_t kCascadeDelay = 800;   // the fall, then the next check
constexpr int32_t kFallWait = 100;       // a check waits while pieces still fall
constexpr int32_t kCoinGap = 100;        // between the coins of one step
constexpr int32_t kCoinFlight = 500;
constexpr int32_t kCashDelay = 1000;     // the register follows the coins
constexpr int32_t kCompleteDelay = 1000;
constexpr int32_t kHalfVolume = 50;
// Example: a tick of 20 ms adds 20 * 70 / 1000 = 1.4 to a falling piece's speed.
constexpr double kFallGravity = 70.0;  // speed gained per second of the frame, in pixels per frame
constexpr int32_t kComboEffectDelay = 400;
constexpr int32_t kScreenWidth = 800;
// Collections of more cells than this show no combo effect and play no sound.
constexpr int32_t kMaxBigCombo = 100;

// One combo level: its effect, sound and picture apply when at least Cells cells are collected in
// one step.
struct TComboRow {
    int32_t Cells;  // at least
    const char* Effect;
    const char* Sound;
    const char* Picture;
};
// Ordered from the largest Cells down, because ComboEffect takes the first row the count reaches:
// 5 cells skips the row for 6 and picks the row for 5.
constexpr TComboRow kCombos[] = {
    {6, "efBonusIncredible.xml", "GBonusIncredible", "BonusIncredible.png"},
    {5, "efBonusExcellent.xml", "GBonusExcellent", "BonusExcellent.png"},
    {4, "efBonusGreat.xml", "GBonusGreat", "BonusGreat.png"},
};

// Cells are stored column by column with 1-based positions: for Height 5, cell (2, 3) is at 1 * 5
// + 2 = 7. Callers check InBox first, since a position outside the box would wrap.
size_t CellIndex(const TBonusBox& box, TCellPos pos)
{
    return static_cast<size_t>(pos.Col - 1) * static_cast<size_t>(box.Height) + static_cast<size_t>(pos.Row - 1);
}

bool InBox(const TBonusBox& box, TCellPos pos)
{
    return pos.Col >= 1 && pos.Col <= box.Width && pos.Row >= 1 && pos.Row <= box.Height;
}

// A missing or empty cell never matches, so the runs in FindLine stop at the box edge and at
// holes.
bool SameKind(const TBoxCell* a, const TBoxCell* b)
{
    return a && b && !a->Empty() && !b->Empty() && a->TypeIndex == b->TypeIndex && a->Parts == b->Parts;
}

// Example: type 4 gives "FishkaTypes4.png".
std::string TokenPicture(int32_t type) { return "FishkaTypes" + std::to_string(type) + ".png"; }

void SetToken(TBoxCell& cell, int32_t type, int32_t part)
{
    cell.TypeIndex = type;
    cell.Parts = SinglePart(part);
    cell.PictureName = TokenPicture(type);
}

// A random token of the level's types with a random single part.
void RandomToken(tLevel& level, TBoxCell& cell)
{
    // With no types in the level the cell is left empty rather than holding a made-up type.
    const auto& types = level.LevelFishes;
    if (types.empty()) {
        cell = TBoxCell{};
        return;
    }
    const int32_t type = types[static_cast<size_t>(level.Random().Below(static_cast<uint32_t>(types.size())))];
    const TFishkaType* t = level.Types().Type(type);
    // A type the level's table lacks gets one piece; a known type's count is held between 1 and
    // kMaxPieceCount before a part is drawn.
    const int32_t pieces = t ? std::clamp<int32_t>(t->PieceCount, 1, kMaxPieceCount) : 1;
    SetToken(cell, type, level.Random().Between(1, pieces));
}

// Scans column by column, each top to bottom, and reports the first cell in `at`. FindLine returns
// more than the cell itself only when a full line exists.
bool AnyLine(const TBonusBox& box, TCellPos& at)
{
    for (int32_t c = 1; c <= box.Width; ++c)
        for (int32_t r = 1; r <= box.Height; ++r)
            if (FindLine(box, {c, r}).size() > 1) {
                at = {c, r};
                return true;
            }
    return false;
}

// A type listed twice counts once: {3, 3} gives 1, which makes the fill skip its repairs.
int32_t DistinctTypes(const std::vector<int32_t>& types)
{
    return static_cast<int32_t>(std::set<int32_t>(types.begin(), types.end()).size());
}

// Whole cells are swapped, fall and lock state included; a position outside the box leaves both
// cells as they were.
void Exchange(TBonusBox& box, TCellPos a, TCellPos b)
{
    TBoxCell* x = box.Cell(a);
    TBoxCell* y = box.Cell(b);
    if (x && y)
        std::swap(*x, *y);
}

// Integer halves: a 50-pixel-wide cell adds 25 to its left edge.
TPoint CellCentre(const tLevel& level, TCellPos cell)
{
    const TPoint p = BoxCellPos(level, cell);
    return {p.X + level.Box.CellWidth / 2, p.Y + level.Box.CellHeght / 2};
}

void Fly(tLevel& level, const char* name, const TBoxCell& cell, TPoint from, TPoint to, int32_t ms, int64_t start)
{
    // An empty cell has no picture, so nothing flies for it.
    if (!cell.PictureName.empty())
        level.Effects().CreateMoveEffect(name, cell.PictureName, from, to, ms, start);
}

// Example: 7 collected of a need of 20 gives 700 / 20 = 35. The product is taken in 64 bits and
// the result capped at 100, and a need of 0 or less counts as already full.
int32_t CashPercent(const tLevel& level, const TBonusBox& box)
{
    const int32_t need = level.Play.Flow.CompleteNeed;
    if (need <= 0)
        return 100;
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(box.Collected) * 100 / need, 100));
}

// The play of the combo effect over the collected cells, moved left where its picture
// would leave the screen.
void ComboEffect(tLevel& level, const std::vector<TCellPos>& cells, int64_t now)
{
    // Exactly kMinLine cells only plays the "Swap" sound; no cells or fewer than kMinLine plays
    // nothing.
    const int32_t n = static_cast<int32_t>(cells.size());
    if (n == kMinLine) {
        level.Sounds().AddSoundEffect("Swap");
        return;
    }
    if (n < kMinLine || n > kMaxBigCombo)
        return;
    for (const TComboRow& row : kCombos) {
        if (n < row.Cells)
            continue;
        // The effect is placed at the mean of the collected cells' centres.
        int64_t sx = 0, sy = 0;
        for (TCellPos cell : cells) {
            const TPoint c = CellCentre(level, cell);
            sx += c.X;
            sy += c.Y;
        }
        int32_t x = static_cast<int32_t>(sx / n);
        const int32_t y = static_cast<int32_t>(sy / n);
        int32_t w = 0, h = 0;
        // Example: a centre at x 700 with a 200-wide picture moves to 600. When the picture's size
        // is unknown, x stays as it is.
        if (level.Pictures().PictureSize(row.Picture, w, h) && x + w > kScreenWidth)
            x = kScreenWidth - w;
        level.Effects().CreateEffect(TEffectList::Screen, row.Effect, x, y, now + kComboEffectDelay);
        level.Sounds().AddSoundEffect(row.Sound);
        return;
    }
}

// Each cell not yet marked for removal is marked to empty after kCollectDelay and sends a coin to
// the register. The shared `collected` set spaces the coins of one resolve step kCoinGap apart, in
// the order the cells were taken, across all its lines.
void CollectLine(tLevel& level, TLevelGame& game, TBonusBox& box, const std::vector<TCellPos>& line,
                 std::set<std::pair<int32_t, int32_t>>& collected, int64_t now)
{
    for (TCellPos pos : line) {
        TBoxCell* cell = box.Cell(pos);
        // A cell already marked, such as the crossing of two lines, gets no second coin or shine.
        if (!cell || cell->RemoveAt >= 0)
            continue;
        collected.insert({pos.Col, pos.Row});
        cell->RemoveAt = now + kCollectDelay;
        const TPoint c = CellCentre(level, pos);
        level.Effects().CreateEffect(TEffectList::Level, "efBlickOnCombinedFishkas.xml", c.X, c.Y);
        // Example: the third cell taken in a step flies its coin at now + 200, and its sound plays
        // when the coin lands, at now + 700.
        const int64_t coinAt = now + static_cast<int64_t>(collected.size() - 1) * kCoinGap;
        level.Effects().CreateMoveEffect("MoveCoin", "CoinSmall.png", c, kCashRegisterSlot, kCoinFlight, coinAt);
        box.Sounds.push_back({coinAt + kCoinFlight, "ClickOnMoneyBag", kHalfVolume});
    }
    const int32_t length = static_cast<int32_t>(line.size());
    box.Collected += length;
    // One point for each piece of the line.
    AddScore(level, game, length, 0, now);
    box.CashQueue.push_back({now + kCashDelay, CashPercent(level, box)});
    const int32_t need = level.Play.Flow.CompleteNeed;
    // CompleteAt is set once only: 0 means it has not been scheduled yet.
    if (need > 0 && box.Collected >= need && level.Times.CompleteAt == 0)
        level.Times.CompleteAt = now + kCompleteDelay;
}
}  // namespace

bool AreNeighbours(TCellPos a, TCellPos b)
{
    // Diagonal cells are 2 apart in this sum, so they are never neighbours.
    return a.Valid() && b.Valid() && std::abs(a.Col - b.Col) + std::abs(a.Row - b.Row) == 1;
}

TBoxCell* TBonusBox::Cell(TCellPos pos)
{
    // Null outside the box, and also when Cells is shorter than Width * Height.
    return InBox(*this, pos) && CellIndex(*this, pos) < Cells.size() ? &Cells[CellIndex(*this, pos)] : nullptr;
}

const TBoxCell* TBonusBox::Cell(TCellPos pos) const
{
    return InBox(*this, pos) && CellIndex(*this, pos) < Cells.size() ? &Cells[CellIndex(*this, pos)] : nullptr;
}

void FillBoxByFishes(tLevel& level, TBonusBox& box)
{
    LogAndCarryOn(level.Links.Log, "Error FillBoxByFishes", [&] {
        const TBoxGrid& grid = level.Box;
        // Every earlier state is dropped: selection, queues, Collected and the cells themselves.
        box = TBonusBox{};
        box.Width = grid.BoxWidth;
        box.Height = grid.BoxHeght;
        box.Cells.assign(static_cast<size_t>(box.Width) * static_cast<size_t>(box.Height), TBoxCell{});
        const int32_t types = static_cast<int32_t>(level.LevelFishes.size());
        for (int32_t c = 1; c <= box.Width; ++c)
            for (int32_t r = 1; r <= box.Height; ++r) {
                // Never null: Cells was just sized to Width * Height.
                TBoxCell& cell = *box.Cell({c, r});
                const TPutFish* put = grid.Cell(c, r);
                // A digit names a type of the level from 1; a cell the rows left out, or a
                // digit with no type, is filled at random.
                if (put && put->Filled && put->Digit >= 1 && put->Digit <= types)
                    SetToken(cell, level.LevelFishes[static_cast<size_t>(put->Digit - 1)], 1);
                else
                    RandomToken(level, cell);
                const TPoint p = BoxCellPos(level, {c, r});
                // Every cell starts one box height above its place, so the whole box falls in
                // together. Example: height 8 with cells of 40 pixels puts a row at y 300 at -20.
                cell.FallY = p.Y - box.Height * grid.CellHeght;
                cell.Falling = true;
            }
        // With one kind there is nothing to change a token to.
        if (DistinctTypes(level.LevelFishes) >= 2) {
            int32_t repairs = 0;
            TCellPos at;
            // The change is checked again after each one, because a new token can make a new line
            // elsewhere.
            while (AnyLine(box, at)) {
                if (++repairs > kMaxFillRepairs) {
                    level.WriteLog("Error FillBoxByFishes: the box keeps lines after " +
                                   std::to_string(kMaxFillRepairs) + " changes");
                    break;
                }
                const std::vector<TCellPos> line = FindLine(box, at);
                TBoxCell& cell = *box.Cell(line[static_cast<size_t>(level.Random().Below(
                    static_cast<uint32_t>(line.size())))]);
                const int32_t old = cell.TypeIndex;
                // This ends only because the level has at least two distinct types; RandomToken
                // may repeat the old type several times first.
                while (cell.TypeIndex == old)
                    RandomToken(level, cell);
            }
        }
        box.Filled = true;
    });
}

// The result always starts with the cell itself, so a size of 1 means no line. The row and the
// column are each followed both ways, and a direction's cells join only when that run reaches
// kMinLine. Example: two matches to the left, one to the right and one above give the cell plus 3
// row cells, and the short column run is left out.
std::vector<TCellPos> FindLine(const TBonusBox& box, TCellPos cell)
{
    std::vector<TCellPos> result{cell};
    const TBoxCell* start = box.Cell(cell);
    if (!start || start->Empty())
        return result;
    auto run = [&](int32_t dc, int32_t dr) {
        std::vector<TCellPos> found;
        for (int sign : {1, -1}) {
            TCellPos p{cell.Col + sign * dc, cell.Row + sign * dr};
            while (SameKind(start, box.Cell(p))) {
                found.push_back(p);
                p = {p.Col + sign * dc, p.Row + sign * dr};
            }
        }
        if (static_cast<int32_t>(found.size()) + 1 >= kMinLine)
            result.insert(result.end(), found.begin(), found.end());
    };
    run(1, 0);
    run(0, 1);
    return result;
}

// Maps a screen pixel to the cell under it, or to an invalid TCellPos. The negative check is
// needed because division truncates toward zero: dx = -10 would otherwise give column 1. Example:
// shift 100, cell width 50 and x 230 give 130 / 50 + 1 = column 3.
TCellPos BoxCellAt(const tLevel& level, const TBonusBox& box, int32_t x, int32_t y)
{
    const TBoxGrid& grid = level.Box;
    if (grid.CellWidth <= 0 || grid.CellHeght <= 0)
        return {};
    const int32_t dx = x - grid.BoxShift.X;
    const int32_t dy = y - grid.BoxShift.Y;
    if (dx < 0 || dy < 0)
        return {};
    const TCellPos pos{dx / grid.CellWidth + 1, dy / grid.CellHeght + 1};
    return InBox(box, pos) ? pos : TCellPos{};
}

// Top-left pixel of a cell; BoxCellAt maps any pixel of that cell back to it.
TPoint BoxCellPos(const tLevel& level, TCellPos cell)
{
    const TBoxGrid& grid = level.Box;
    return {grid.BoxShift.X + (cell.Col - 1) * grid.CellWidth, grid.BoxShift.Y + (cell.Row - 1) * grid.CellHeght};
}

// The right and bottom edges are the shift plus the box's size in pixels.
TRect BoxRect(const tLevel& level, const TBonusBox& box)
{
    const TBoxGrid& grid = level.Box;
    return {grid.BoxShift.X, grid.BoxShift.Y, grid.BoxShift.X + box.Width * grid.CellWidth,
            grid.BoxShift.Y + box.Height * grid.CellHeght};
}

namespace {

// The cells a swap of a and b would collect (0 when it makes no line).
int32_t SwapGain(TBonusBox& box, TCellPos a, TCellPos b)
{
    // Counts the union of the lines through both cells, so overlapping lines count their shared
    // cells once. The trial swap is undone before returning.
    const TBoxCell* x = box.Cell(a);
    const TBoxCell* y = box.Cell(b);
    if (!x || !y || x->Empty() || y->Empty())
        return 0;
    Exchange(box, a, b);
    std::set<std::pair<int32_t, int32_t>> cells;
    for (TCellPos p : {a, b}) {
        const std::vector<TCellPos> line = FindLine(box, p);
        if (line.size() > 1)
            for (TCellPos q : line)
                cells.insert({q.Col, q.Row});
    }
    Exchange(box, a, b);
    return static_cast<int32_t>(cells.size());
}
}  // namespace

bool HasPossibleMove(const TBonusBox& box)
{
    TCellPos a, b;
    return BestMove(box, a, b);
}

// Each cell is paired with its right and lower neighbour; a neighbour outside the box scores 0.
// Only a strictly larger gain replaces the best, so the first best pair in scan order wins. When
// it returns false, a and b are left unchanged.
bool BestMove(const TBonusBox& box, TCellPos& a, TCellPos& b)
{
    TBonusBox& scratch = const_cast<TBonusBox&>(box);  // every trial swap is put back
    int32_t best = 0;
    for (int32_t c = 1; c <= box.Width; ++c)
        for (int32_t r = 1; r <= box.Height; ++r)
            for (TCellPos other : {TCellPos{c + 1, r}, TCellPos{c, r + 1}}) {
                const int32_t gain = SwapGain(scratch, {c, r}, other);
                if (gain > best) {
                    best = gain;
                    a = {c, r};
                    b = other;
                }
            }
    return best > 0;
}

bool TryMove(tLevel& level, TLevelGame& /*game*/, TBonusBox& box, TCellPos a, TCellPos b, int64_t now)
{
    TBoxCell* x = box.Cell(a);
    TBoxCell* y = box.Cell(b);
    if (!x || !y || !AreNeighbours(a, b))
        return false;
    // Empty, falling, collecting or still-locked cells cannot be swapped.
    auto busy = [now](const TBoxCell& cell) {
        return cell.Empty() || cell.Falling || cell.RemoveAt >= 0 || cell.LockedUntil > now;
    };
    if (busy(*x) || busy(*y))
        return false;
    // Flights carry a picture by its middle.
    const TPoint pa = CellCentre(level, a);
    const TPoint pb = CellCentre(level, b);
    Fly(level, "Move1", *x, pa, pb, kFlightMs, now);
    Fly(level, "Move2", *y, pb, pa, kFlightMs, now);
    Exchange(box, a, b);
    // The swap is tried on the board and undone at once; it is only kept below once it is known to
    // make a line.
    const bool valid = FindLine(box, a).size() > 1 || FindLine(box, b).size() > 1;
    Exchange(box, a, b);
    if (!valid) {
        // The return flights start when the first flights end, so the pieces appear to go over and
        // come back.
        Fly(level, "Move3", *y, pa, pb, kFlightMs, now + kFlightMs);
        Fly(level, "Move4", *x, pb, pa, kFlightMs, now + kFlightMs);
        for (TBoxCell* cell : {x, y}) {
            cell->LockedUntil = now + kRefusedLockMs;
            cell->BlinkAt = now + kRefusedLockMs;
        }
        box.SelectedCell = {};
        return false;
    }
    // x and y point at the positions, not at the tokens, so the locks below apply to the cells a
    // and b after the exchange.
    Exchange(box, a, b);
    for (TBoxCell* cell : {x, y}) {
        cell->LockedUntil = now + kFlightMs;
        cell->BlinkAt = now + kFlightMs;
    }
    box.ResolveAt = now + kFlightMs;
    box.ResolveList = {a, b};
    box.SwapCells = {a, b};
    box.Cascade = false;
    box.CascadeSteps = 0;
    // The selection follows the piece that was moved to b.
    box.SelectedCell = b;
    return true;
}

// Runs when ResolveAt comes due. It collects every line through the cells of ResolveList, and
// keeps a cascade going down the columns that emptied. A swap whose own cells lie in no collected
// line is swapped back.
void ResolveSwap(tLevel& level, TLevelGame& game, TBonusBox& box, int64_t now)
{
    LogAndCarryOn(level.Links.Log, "Error ResolveSwap", [&] {
        // Lines are checked on settled pieces.
        for (TCellPos pos : box.ResolveList)
            if (const TBoxCell* cell = box.Cell(pos); cell && cell->Falling) {
                // Polls again every kFallWait until all listed pieces have landed.
                box.ResolveAt = now + kFallWait;
                return;
            }
        box.ResolveAt = 0;
        // TryMove sets SwapCells and this call clears them, so cascade steps run with no swap.
        const bool fromSwap = box.SwapCells[0].Valid();
        bool good = false;
        std::set<std::pair<int32_t, int32_t>> collected;
        for (TCellPos pos : box.ResolveList) {
            const TBoxCell* cell = box.Cell(pos);
            if (!cell || cell->RemoveAt >= 0)
                continue;
            const std::vector<TCellPos> line = FindLine(box, pos);
            if (line.size() < 2)
                continue;
            for (TCellPos p : line)
                good = good || p == box.SwapCells[0] || p == box.SwapCells[1];
            CollectLine(level, game, box, line, collected, now);
        }
        std::vector<TCellPos> cells;
        for (const auto& [c, r] : collected)
            cells.push_back({c, r});
        ComboEffect(level, cells, now);

        const bool found = !cells.empty();
        if (found && (good || box.Cascade) && box.CascadeSteps < kMaxCascadeSteps) {
            // Example: collected (2,5), (2,6) and (3,6) give {2: 6, 3: 6}, so the next check
            // covers rows 1 to 6 of columns 2 and 3, where pieces fall in.
            std::map<int32_t, int32_t> lowest;  // column: the lowest collected row
            for (TCellPos p : cells)
                lowest[p.Col] = std::max(lowest[p.Col], p.Row);
            box.ResolveList.clear();
            for (const auto& [c, bottom] : lowest)
                for (int32_t r = 1; r <= bottom; ++r)
                    box.ResolveList.push_back({c, r});
            box.ResolveAt = now + kCascadeDelay;
            box.Cascade = true;
            ++box.CascadeSteps;
        } else {
            box.Cascade = false;
            box.ResolveList.clear();
        }
        const std::array<TCellPos, 2> swapped = box.SwapCells;
        box.SwapCells = {};
        if (fromSwap && !good) {
            TBoxCell* x = box.Cell(swapped[0]);
            TBoxCell* y = box.Cell(swapped[1]);
            // This return ends the whole resolve step.
            if (!x || !y)
                return;
            const TPoint pa = CellCentre(level, swapped[0]);
            const TPoint pb = CellCentre(level, swapped[1]);
            Fly(level, "Move", *x, pa, pb, kFlightMs, now);
            Fly(level, "Move", *y, pb, pa, kFlightMs, now);
            Exchange(box, swapped[0], swapped[1]);
            x->BlinkAt = y->BlinkAt = now + kFlightMs;
            level.Sounds().AddSoundEffect("Error");
            box.SelectedCell = swapped[0];
        }
    });
}

// Packs one column downward, segment by segment from the bottom. Example with 6 rows: A, empty, B,
// pending P, empty, C from the top. C stays in row 6 below P; above P, A drops to row 2 over B,
// and only row 1 is refilled, because no pending cell lies above it.
void MakeDownFallCow(tLevel& level, TBonusBox& box, int32_t column)
{
    if (column < 1 || column > box.Width)
        return;
    const TBoxGrid& grid = level.Box;
    auto at = [&](int32_t row) -> TBoxCell& { return *box.Cell({column, row}); };
    auto pending = [&](int32_t row) { return !at(row).Empty() && at(row).RemoveAt >= 0; };
    // A cell still shining before it empties holds what stands on it; the pieces between
    // two such cells settle on the lower one, and it falls when it has emptied.
    int32_t bottom = box.Height;
    while (bottom >= 1) {
        int32_t top = bottom;
        // An empty cell never counts as pending, so `top` stops only at a token still waiting to
        // be removed, or at 0.
        while (top >= 1 && !pending(top))
            --top;
        int32_t write = bottom;
        for (int32_t read = bottom; read > top; --read) {
            if (at(read).Empty())
                continue;
            if (read != write) {
                TBoxCell& source = at(read);
                // A piece already falling keeps its current height, so moving it does not make it
                // jump.
                const int32_t fromY = source.Falling ? source.FallY : BoxCellPos(level, {column, read}).Y;
                TBoxCell& dest = at(write);
                dest = source;
                dest.FallY = fromY;
                dest.Falling = true;
                dest.Highlighted = false;
                source = TBoxCell{};
            }
            --write;
        }
        if (top < 1) {
            // The top cells left empty get new pieces, falling in from above the box.
            for (int32_t r = write; r >= 1; --r) {
                TBoxCell& cell = at(r);
                RandomToken(level, cell);
                // Each refill starts one row higher than the one below it, so new pieces fall in
                // already stacked in order.
                cell.FallY = grid.BoxShift.Y - (write - r + 1) * grid.CellHeght;
                cell.FallSpeed = 0;
                cell.Falling = true;
            }
        }
        bottom = top - 1;
    }
}

bool TickFallFishes(tLevel& level, TBonusBox& box, int64_t dt)
{
    bool landed = false;
    LogAndCarryOn(level.Links.Log, "Exception error in TQelGameEngine.TickFallFishes!", [&] {
        for (int32_t c = 1; c <= box.Width; ++c)
            for (int32_t r = 1; r <= box.Height; ++r) {
                TBoxCell& cell = *box.Cell({c, r});
                if (!cell.Falling)
                    continue;
                const int32_t target = BoxCellPos(level, {c, r}).Y;
                // Speed grows by dt * 70 / 1000, and a negative dt adds nothing. Each tick moves a
                // piece at least one pixel, even at speed 0. Example: dt 20 gives speed 1.4, which
                // moves 1 pixel, and the next tick's 2.8 moves 3.
                cell.FallSpeed += static_cast<double>(std::max<int64_t>(dt, 0)) * kFallGravity / 1000.0;
                cell.FallY += std::max(1, RoundHalfEven(cell.FallSpeed));
                // The piece lands exactly on its cell's y, never below it. The return value says
                // whether any piece landed during this tick.
                if (cell.FallY >= target) {
                    cell.FallY = target;
                    cell.FallSpeed = 0;
                    cell.Falling = false;
                    landed = true;
                }
            }
    });
    return landed;
}

