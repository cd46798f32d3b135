// Drawing the pixel day's search picture.
#include "gameplay/PixelPainter.h"

#include "foundation/QelLog.h"
#include "gameplay/Level.h"
#include "gameplay/PixelSearch.h"
#include "graphics/RedrawGrid.h"
#include "graphics/SurfEngine.h"

#include <algorithm>

namespace {

constexpr uint8_t kRedrawMark = 2;
constexpr uint8_t kGuideOpacity = 100;
// The angle of a heap is turned with this value of pi, as the scenes were laid out with it.
constexpr double kHeapPi = 3.14;
constexpr const char* kPanel = "MenuPanel.png";
constexpr const char* kShelf = "UnderOutfits.png";
// The demo under the instruction pages stands in a frame on the pages' canvas: its picture
// inset at the top, the panel (taller, to close the frame) right under it, the page's text
// below the panel.
constexpr const char* kDemoCanvas = "WInstructions.jpg";
constexpr const char* kDemoPanel = "MenuPanelDemo.png";
constexpr TPoint kDemoPictureAt{7, 10};
constexpr int32_t kDemoPictureWidth = 786;
constexpr const char* kTick = "GreenTick.png";
constexpr const char* kVeil = "setka.png";

}  // namespace

TPixelPainter::TPixelPainter(TSurfEngine& surfaces, TRedrawGrid& grid, const TDataSource& data, TGameLog& log)
    : surfaces_(surfaces), grid_(grid), data_(data), log_(log)
{
}

// Each picture is loaded once, as a surface named after its file; empty names and loaded surfaces
// are skipped.
void TPixelPainter::Load(const std::string& name)
{
    if (!name.empty() && surfaces_.IndexOfSurface(name) < 0)
        surfaces_.LoadSurfFromFileOrFileFolder(data_, name, name);
}

void TPixelPainter::MakeHeapPictures(tLevel& level)
{
    LogAndCarryOn(log_, "Error PrepareHeaps", [&] {
        const auto& heaps = level.Scene.HeapPictures;
        for (size_t i = 0; i < heaps.size(); ++i) {
            const tHeapRec& heap = heaps[i];
            const std::string working = "Heap" + std::to_string(i);
            // The working surface is deleted first, so a picture that fails to load or has no size
            // leaves no stale Heap surface behind.
            surfaces_.DeleteSurface(working);
            Load(heap.FileName);
            int32_t w = 0, h = 0;
            if (!surfaces_.GetSurfaceSize(heap.FileName, w, h) || w <= 0 || h <= 0)
                continue;
            if (heap.Angle != 0) {
                // A turned picture is centred on a square of its longer side so that the rotation
                // does not clip it. For example, 100x60 goes onto 100x100 at (0,20) and turns
                // about (50,50), with the degrees converted using kHeapPi.
                const int32_t side = std::max(w, h);
                surfaces_.NewSurface(working, side, side);
                surfaces_.CreateAlphaChannel(working, 0);
                surfaces_.CopySurfaceWithAlpha(heap.FileName, working, std::nullopt, (side - w) / 2, (side - h) / 2);
                surfaces_.RotateSurface(working, side / 2.0, heap.Angle * kHeapPi / 180.0, side / 2.0);
            } else {
                surfaces_.NewSurface(working, w, h);
                surfaces_.CreateAlphaChannel(working, 0);
                surfaces_.CopySurfaceWithAlpha(heap.FileName, working, std::nullopt, 0, 0);
            }
            // Mirroring happens after the rotation, on the finished working surface.
            if (heap.Flip)
                surfaces_.MirrorSurface(working);
        }
    });
}

void TPixelPainter::MakePixelBackground(const tLevel& level, const TPixelSearch& search, const std::string& target)
{
    LogAndCarryOn(log_, "Error MakePixelBackground", [&] {
        grid_.SetRedrawGrid(kRedrawMark);
        // The target is made screen-sized only when missing; an existing target is drawn over.
        // Later layers cover earlier ones: background, added pictures, active heaps, panel, shelf,
        // slots.
        if (surfaces_.IndexOfSurface(target) < 0)
            surfaces_.NewSurface(target, surfaces_.ScreenWidth(), surfaces_.ScreenHeight());
        const bool demo = level.Demo.Playback;
        Load(level.Scene.BackPicture);
        if (demo) {
            Load(kDemoCanvas);
            if (surfaces_.IndexOfSurface(kDemoCanvas) >= 0)
                surfaces_.DrawSurface(kDemoCanvas, target, 0, 0);
            // The demo shows only the picture rows above the panel. With PanelTop 500, the height
            // is 490, so the rectangle 0..785 x 0..489 is drawn at (7,10); nothing is drawn when
            // the height is not positive.
            const int32_t height = search.PanelTop - kDemoPictureAt.Y;
            if (surfaces_.IndexOfSurface(level.Scene.BackPicture) >= 0 && height > 0)
                surfaces_.DrawSurface(level.Scene.BackPicture, target, kDemoPictureAt.X, kDemoPictureAt.Y,
                                      TRect{0, 0, kDemoPictureWidth - 1, height - 1});
        } else if (surfaces_.IndexOfSurface(level.Scene.BackPicture) >= 0) {
            surfaces_.DrawSurface(level.Scene.BackPicture, target, 0, 0);
        }
        for (const TAddPicture& add : level.Scene.AddPictures) {
            Load(add.FileName);
            surfaces_.DrawWithAlphaChannel(add.FileName, target, add.X, add.Y);
        }
        for (const TPixelHeap& heap : search.Heaps)
            if (heap.Active && surfaces_.IndexOfSurface(heap.Picture) >= 0)
                surfaces_.DrawWithAlphaChannel(heap.Picture, target, heap.Pos.X, heap.Pos.Y);
        const char* panel = demo ? kDemoPanel : kPanel;
        for (const char* name : {panel, kShelf, kTick})
            Load(name);
        surfaces_.DrawWithAlphaChannel(panel, target, 0, search.PanelTop);
        if (!demo)
            surfaces_.DrawWithAlphaChannel(kShelf, target, kPixelSlotsLeft, search.PanelTop + kPixelSlotsBelowTop);
        for (const TPixelTarget& slot : search.Targets) {
            // Removed slots and slots past the right edge of the screen are skipped.
            if (slot.Removed || slot.X >= kScreenWidth)
                continue;
            int32_t w = 0, h = 0;
            // The guide is centred on the slot's X, 4 pixels lower and faded; the picture is
            // centred on X, and the tick sits one tick-height below the slot's Y.
            if (surfaces_.GetSurfaceSize(slot.Guide, w, h))
                surfaces_.DrawWithAlphaChannel(slot.Guide, target, slot.X - w / 2, slot.Y + 4, kGuideOpacity);
            if (!slot.Picture.empty()) {
                Load(slot.Picture);
                if (surfaces_.GetSurfaceSize(slot.Picture, w, h))
                    surfaces_.DrawWithAlphaChannel(slot.Picture, target, slot.X - w / 2, slot.Y);
            }
            if (slot.Done && surfaces_.GetSurfaceSize(kTick, w, h))
                surfaces_.DrawWithAlphaChannel(kTick, target, slot.X - w / 2, slot.Y + h);
        }
    });
}

void TPixelPainter::CoverPicture(const std::string& target)
{
    LogAndCarryOn(log_, "Error CoverPicture", [&] {
        Load(kVeil);
        // The veil is laid over the whole target from the origin, and the redraw grid is then
        // marked so the covered picture is redrawn.
        surfaces_.DrawWithAlphaChannel(kVeil, target, 0, 0);
        grid_.SetRedrawGrid(kRedrawMark);
    });
}
