// Drawing the bonus box and its cash register.
#include "gameplay/BonusBoxPainter.h"

#include "effects/QelFXDraw.h"
#include "foundation/QelLog.h"
#include "gameplay/BonusBox.h"
#include "gameplay/Level.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t kRedrawMark = 2;
constexpr uint8_t kHoverOpacity = 110;
// The register's parts on the bonus panel: the glass over the coin column, the rings
// centred on the column, the badges beside the rings.
constexpr int32_t kTubeX = 16;
constexpr int32_t kTubeY = kCashScaleTop - 6;
constexpr int32_t kRingX = kCashColumnX - 10;
constexpr int32_t kRingHalf = 8;
constexpr int32_t kBadgeX = 72;
constexpr int32_t kBadgeHalf = 20;
// A goal still ahead shows faintly; a passed one in full.
constexpr uint8_t kWaitingOpacity = 150;
const TRect kRegisterArea{0, kCashScaleTop - 30, 120, kCashScaleTop + kCashScaleHeight + 60};
constexpr std::array<const char*, kBoxGoals> kBadges = {"CashRegisterBasic.png", "CashRegisterGreat.png",
                                                        "CashRegisterExcellent.png"};

}  // namespace

TBonusBoxPainter::TBonusBoxPainter(TSurfEngine& surfaces, TRedrawGrid& grid, TGameLog& log)
    : surfaces_(surfaces), grid_(grid), log_(log)
{
}

// Draws in two passes over the cells, then the selection cursor last. The first pass draws the
// frames and the faint hover cursor, and the second draws the pieces over them. The selected
// cell's cursor therefore lies on top of its piece.
void TBonusBoxPainter::DrawLevelBox(const tLevel& level, const TBonusBox& box, const std::string& target, int64_t now)
{
    // An exception inside the drawing is logged under this text and the frame goes on.
    LogAndCarryOn(log_, "Error DrawLevelBox", [&] {
        const TBoxGrid& grid = level.Box;
        const TRect area = BoxRect(level, box);
        // A box with no area on screen marks nothing for redraw and draws nothing.
        if (area.IsEmpty())
            return;
        // Pieces fall in from above the box: the strip above it is drawn too.
        grid_.FillRedrawGrid(TRect{area.Left, std::max(0, area.Top - grid.CellHeght), area.Right, area.Bottom},
                             kRedrawMark);
        const std::string& frame = grid.CellFrame.Name;
        const std::string& cursor = level.Scene.Cursor.Name;
        // Whether frames and the cursor can be drawn is settled once per call, so a picture that
        // is missing from the surfaces is skipped silently instead of being looked up for each
        // cell.
        const bool frames = grid.DrawBoxCells && !frame.empty() && surfaces_.IndexOfSurface(frame) >= 0;
        const bool hasCursor = !cursor.empty() && surfaces_.IndexOfSurface(cursor) >= 0;
        for (int32_t c = 1; c <= box.Width; ++c)
            for (int32_t r = 1; r <= box.Height; ++r) {
                const TPoint p = BoxCellPos(level, {c, r});
                if (frames)
                    surfaces_.DrawWithAlphaChannel(frame, target, p.X, p.Y);
                const TBoxCell& cell = *box.Cell({c, r});
                // A hovered cell that is also the selected one gets no faint cursor here, because
                // the full cursor is drawn over it at the end.
                if (hasCursor && cell.Highlighted && !(box.SelectedCell == TCellPos{c, r}))
                    surfaces_.DrawWithAlphaChannel(cursor, target, p.X, p.Y, kHoverOpacity);
            }
        for (int32_t c = 1; c <= box.Width; ++c)
            for (int32_t r = 1; r <= box.Height; ++r) {
                const TBoxCell& cell = *box.Cell({c, r});
                // While BlinkAt lies ahead, a flight carries the piece, so the cell shows nothing;
                // a piece whose picture has no surface size is skipped too.
                if (cell.Empty() || cell.BlinkAt > now || cell.PictureName.empty())
                    continue;
                int32_t w = 0, h = 0;
                if (!surfaces_.GetSurfaceSize(cell.PictureName, w, h))
                    continue;
                const TPoint p = BoxCellPos(level, {c, r});
                // The piece is centred in its cell, and a falling piece uses FallY in place of the
                // cell's row. For example, with CellHeght 60 and a picture 50 high, it is drawn 5
                // pixels below the top.
                const int32_t y = (cell.Falling ? cell.FallY : p.Y) + (grid.CellHeght - h) / 2;
                // Above the box a falling piece is not yet seen.
                if (y + h <= area.Top)
                    continue;
                // The rows above the box's top are cut off. For example, with area.Top 100 and y
                // 80, cut is 20, so the picture is drawn at y 100 from its source row 20 down to
                // its last row.
                const int32_t cut = std::max(0, area.Top - y);
                surfaces_.DrawWithAlphaChannel(cell.PictureName, target, p.X + (grid.CellWidth - w) / 2, y + cut, 255,
                                               TRect{0, cut, w - 1, h - 1});
            }
        if (hasCursor && box.SelectedCell.Valid()) {
            const TPoint p = BoxCellPos(level, box.SelectedCell);
            surfaces_.DrawWithAlphaChannel(cursor, target, p.X, p.Y);
        }
    });
}

// Draws the register in layers. The first ring picture goes behind, then the coin column, then the
// glass, then the second ring picture and each goal's badge in front. The coins thus sit between
// the two ring pictures.
void TBonusBoxPainter::DrawProgressBarInBonus(const tLevel& level, const TBonusBox& box, const std::string& target,
                                              int64_t now)
{
    LogAndCarryOn(log_, "Error TLevel.DrawProgressBarInBonus", [&] {
        // The whole register area is marked for redraw on every call, including the rings and
        // badges beside the column.
        grid_.FillRedrawGrid(kRegisterArea, kRedrawMark);
        const int32_t percent = std::clamp(box.CashPercent, 0, 100);
        // For example, at 50 percent filled is 135. The coins are then drawn from y 245 down to
        // the scale bottom at 380, using the picture's rows 135 to 269, which are its lower part.
        const int32_t filled = kCashScaleHeight * percent / 100;
        const int32_t bottom = kCashScaleTop + kCashScaleHeight;
        for (int g = 0; g < kBoxGoals; ++g)
            surfaces_.DrawWithAlphaChannel("CashRegisterRingB.png", target, kRingX, box.RingY[g] - kRingHalf);
        if (filled > 0)
            surfaces_.DrawWithAlphaChannel("CashRegisterCoins.png", target, kCashColumnX, bottom - filled, 255,
                                           TRect{0, kCashScaleHeight - filled, 63, kCashScaleHeight - 1});
        surfaces_.DrawWithAlphaChannel("CashRegisterTop.png", target, kTubeX, kTubeY);
        // The markers float only while the day is played; at its end they stand still.
        const bool playing = level.Play.Flow.Phase == TLevelPhase::Running;
        for (int g = 0; g < kBoxGoals; ++g) {
            const size_t i = static_cast<size_t>(g);
            surfaces_.DrawWithAlphaChannel("CashRegisterRingT.png", target, kRingX, box.RingY[g] - kRingHalf);
            const bool passed = box.GoalPassed[i];
            // A goal floats only while it is not yet passed, the day is running and its effect was
            // loaded. In every other case its badge stands fixed: full when passed, faint while
            // waiting.
            TQelParticleEffect* floating = passed || !playing ? nullptr : box.GoalFloats[i].get();
            if (!floating) {
                surfaces_.DrawWithAlphaChannel(kBadges[i], target, kBadgeX, box.RingY[g] - kBadgeHalf,
                                               passed ? 255 : kWaitingOpacity);
                continue;
            }
            // The effect's particle is the marker, drawn round the badge's centre by the ring.
            floating->Tick(static_cast<uint32_t>(now));
            TQelFXDrawParams params;
            // The particle is placed around the badge's centre: kBadgeX plus kBadgeHalf across, at
            // the ring's height.
            params.OffsetX = kBadgeX + kBadgeHalf;
            params.OffsetY = box.RingY[g];
            params.Picture = kBadges[i];
            params.Opacity = kWaitingOpacity;
            DrawQelParticleEffect(surfaces_, *floating, target, params, &grid_, static_cast<uint32_t>(now));
        }
    });
}
