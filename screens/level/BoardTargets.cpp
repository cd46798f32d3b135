// The places of a day's board for the pad's cursor and the keyboard.
#include "screens/level/BoardTargets.h"

#include "gameplay/BonusBox.h"
#include "gameplay/Level.h"
#include "gameplay/LevelInput.h"
#include "gameplay/LevelSession.h"

void DayBoardTargets(TLevelSession& day, std::vector<TPoint>& out)
{
    tLevel& level = day.Level();
    switch (level.Kind()) {
    case TDayKind::BonusBox: {
        const TBonusBox& box = day.Box();
        for (int32_t col = 1; col <= box.Width; ++col)
            for (int32_t row = 1; row <= box.Height; ++row) {
                const TPoint p = BoxCellPos(level, {col, row});
                out.push_back({p.X + level.Box.CellWidth / 2, p.Y + level.Box.CellHeght / 2});
            }
        return;
    }
    case TDayKind::Belt: {
        const auto& fishes = level.Belt.Fishes;
        for (int32_t i = 0; i < static_cast<int32_t>(fishes.size()); ++i) {
            const TFish& fish = fishes[static_cast<size_t>(i)];
            if (fish.Width <= 0 || fish.Height <= 0)
                continue;
            // The middle first; a garment's picture may be open there (a skirt between its
            // hem and waist), so a little lower or higher where the picture is solid.
            const int32_t cx = static_cast<int32_t>(fish.X + fish.Width / 2);
            for (double share : {0.5, 0.7, 0.3}) {
                const TPoint p{cx, static_cast<int32_t>(fish.Y + fish.Height * share)};
                if (FindFishAt(level, day.Game(), p.X, p.Y) == i) {
                    out.push_back(p);
                    break;
                }
            }
        }
        return;
    }
    case TDayKind::PictureSearch:
        return;
    }
}
