// The shopper and the shopkeeper beside the invoice.
#include "screens/level/ResultCharacter.h"

#include "foundation/QelLog.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kShopper = "anime_women2.xml";
// The result windows span x 150 to 650; the figures stand in the margins, the shopper
// above the day's panel on the left, the shopkeeper in the bottom right corner.
constexpr int32_t kShopperCentreX = 75;
constexpr int32_t kShopperBottom = 410;
constexpr int32_t kKeeperCentreX = 726;
constexpr int32_t kKeeperBottom = 598;
// The figures move every frame: their place is drawn again each time.
constexpr uint8_t kRedrawMark = 2;

void TickFigure(TResultFigure& figure, int64_t now)
{
    if (figure.Frames.empty())
        return;
    if (figure.FrameEnds == 0) {
        figure.FrameEnds = now + std::max(1, figure.Frames[figure.Frame].Time);
        return;
    }
    // One frame a tick at most: a long stall shows the next frame, not a skipped run.
    if (now >= figure.FrameEnds) {
        figure.Frame = (figure.Frame + 1) % figure.Frames.size();
        figure.FrameEnds = now + std::max(1, figure.Frames[figure.Frame].Time);
    }
}

void DrawFigure(const TResultFigure& figure, TSurfEngine& surfaces, TRedrawGrid& grid, const std::string& target)
{
    if (figure.Frames.empty())
        return;
    const std::string& picture = figure.Frames[figure.Frame].Picture;
    int32_t width = 0, height = 0;
    if (!surfaces.GetSurfaceSize(picture, width, height))
        return;
    const int32_t x = figure.CentreX - width / 2;
    const int32_t y = figure.Bottom - height;
    surfaces.DrawWithAlphaChannel(picture, target, x, y);
    grid.FillRedrawGrid(x, y, x + width - 1, y + height - 1, kRedrawMark);
}

void ReleaseFigure(TResultFigure& figure, TSurfEngine& surfaces)
{
    for (const TOneAnime& frame : figure.Frames)
        surfaces.DeleteSurface(frame.Picture);
    figure = TResultFigure{};
}

}  // namespace

void TResultCharacter::Start(TSurfEngine& surfaces, const TDataSource& data, TGameLog& log,
                             const std::string& reaction)
{
    Release(surfaces);
    reaction_ = reaction;
    // Reloaded: the map keeps the shopper's frames under the same names at a smaller size.
    shopper_.Frames = LoadAnime(surfaces, data, kShopper, true);
    shopper_.CentreX = kShopperCentreX;
    shopper_.Bottom = kShopperBottom;
    keeper_.Frames = LoadAnime(surfaces, data, reaction, true);
    keeper_.CentreX = kKeeperCentreX;
    keeper_.Bottom = kKeeperBottom;
    for (const auto& [file, figure] : {std::pair{kShopper, &shopper_}, std::pair{reaction.c_str(), &keeper_}})
        if (figure->Frames.empty())
            log.WriteLog(std::string("Error ShowResultAnimation: ") + file + " has no frames");
}

void TResultCharacter::Release(TSurfEngine& surfaces)
{
    ReleaseFigure(shopper_, surfaces);
    ReleaseFigure(keeper_, surfaces);
    reaction_.clear();
}

void TResultCharacter::Tick(int64_t now)
{
    TickFigure(shopper_, now);
    TickFigure(keeper_, now);
}

void TResultCharacter::Draw(TSurfEngine& surfaces, TRedrawGrid& grid, const std::string& target) const
{
    DrawFigure(shopper_, surfaces, grid, target);
    DrawFigure(keeper_, surfaces, grid, target);
}
