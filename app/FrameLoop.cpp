// One frame of the main window: tick, compose, present.
#include "app/QelGameEngine.h"

#include "app/ScreenSet.h"
#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/Display.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "platform/GameWindow.h"
#include "text/QelFontEngine.h"

#include <algorithm>

namespace {

// Frames are counted over at least this long before the rate is taken.
constexpr int64_t kFpsSampleMs = 1000;
// The game's own cursor appears this long after the splash screen starts.
constexpr int64_t kCursorDelayMs = 1300;
// The cursor picture's hot spot: the picture is drawn this far up and left of the mouse.
constexpr int kCursorHotX = 5;
constexpr int kCursorHotY = 3;
// The redraw around the cursor reaches this much further up and left.
constexpr int kCursorMargin = 3;
constexpr const char* kCursorPicture = "Cursor.png";
constexpr const char* kFrame = "MemorySurface";
// The debug overlay's lines, in the first font.
constexpr int kOverlayX = 10;
constexpr int kOverlayXLine = 10, kOverlayYLine = 30, kOverlayFpsLine = 50;
constexpr uint32_t kOverlayColour = 0xFFFFFF;
// Marked cells show through this shade while the grid overlay is on.
constexpr uint8_t kGridShadeAlpha = 60;
constexpr uint32_t kGridShadeColour = 0x0000FF;

// Every shown window's areas: the background is restored under them each frame before
// they are drawn again.
class TInterfaceRects final : public IRedrawRectSource {
public:
    explicit TInterfaceRects(const TQelInterfaceEngine& ui) : ui_(ui) {}
    void GetAllRects(std::vector<TRect>& rects) override
    {
        for (const TRect& r : ui_.GetAllRects())
            rects.push_back(r);
    }
    void GetChangedRects(std::vector<TRect>& rects) override
    {
        for (const TRect& r : ui_.GetChangedRects())
            rects.push_back(r);
    }

private:
    const TQelInterfaceEngine& ui_;
};

// The cursor hidden by the clock: the splash, or an input that hides it for a while.
bool CursorTimeHidden(const TShellState& shell)
{
    const int64_t now = shell.FrameTime;
    return now - shell.SplashStartTime <= kCursorDelayMs || now <= shell.CursorHiddenUntil;
}

// Full screen and the pad draw the game's own cursor picture (the pad's cursor is not the
// system's); a window keeps the system's arrow, and so does a full screen while the picture
// is not loaded.
bool OwnCursorPicture(const TGameOptions& options, bool padMode, const TSurfEngine& surfaces)
{
    return (options.IsFullScreen() || padMode) && surfaces.IndexOfSurface(kCursorPicture) >= 0;
}

}  // namespace

void TQelGameEngine::AppIdle()
{
    const int64_t now = shared_.Shell.FrameTime = clock_.NowMs();
    if (e_->Sounds)
        e_->Sounds->SetFrameTime(now);
    if (!displayReady_)
        return;
    LogAndCarryOn(e_->Log.get(), "Error AppIdle", [&] {
        TickPadCursor(now);
        TickTaimer(now);
        e_->Grid.MakeRedrawRectsFromGrid();
        DrawMemorySurface();
        PresentFrame(shared_.Options.IsFullScreen() ? "Exception error in QelGameEngine.AppIdle! Fullscreen mode on."
                                            : "Exception error in QelGameEngine.AppIdle! Fullscreen mode off.");
        state_.PrevMouseX = shared_.Shell.MouseX;
        state_.PrevMouseY = shared_.Shell.MouseY;
        e_->Grid.ClearFrameLists();
        if (now - state_.Stats.LastSample > kFpsSampleMs) {
            state_.Stats.CurrentFPS = state_.Stats.FrameCounter;
            state_.Stats.FrameCounter = 0;
            state_.Stats.LastSample = now;
        }
    });
}

void TQelGameEngine::TickTaimer(int64_t now)
{
    LogAndCarryOn(e_->Log.get(), "Error TickTaimer", [&] {
        switch_.Apply();
        if (e_->Interface)
            e_->Interface->Tick(now);
        if (e_->Effects)
            e_->Effects->TickEffectsTimer(now);
        if (e_->Sounds)
            QelGuardMessage("Exception error in TQelGameEngine.TickMusicTimer!", [&] { e_->Sounds->TickMusicTimer(now); });
        std::vector<TDelayedLabel>& delayed = shared_.Shell.DelayedLabels;
        for (size_t i = delayed.size(); i-- > 0;) {
            if (delayed[i].Time < now) {
                const std::string name = delayed[i].Name;
                delayed.erase(delayed.begin() + static_cast<ptrdiff_t>(i));
                ShowDelayedLabel(name);
            }
        }
        if (IScreen* screen = screens_.Find(shared_.Shell.ScreenMode))
            screen->Tick(now);
        MarkInterfaceChanges();
    });
}

void TQelGameEngine::ShowDelayedLabel(const std::string& name)
{
    if (e_->Interface && e_->Interface->GetObjectByName(name))
        e_->Interface->SetObjectProperty(name, "Visible", "True");
}

void TQelGameEngine::MarkInterfaceChanges()
{
    if (!e_->Interface)
        return;
    for (const TRect& r : e_->Interface->GetChangedRects())
        e_->Grid.FillRedrawGrid(r, 2);
}

void TQelGameEngine::MarkWholeScreen()
{
    // A mark of 2: copied in this frame and the next, like any change.
    e_->Grid.SetRedrawGrid(2);
}

void TQelGameEngine::DrawMemorySurface()
{
    LogAndCarryOn(e_->Log.get(), "Error DrawMemorySurface", [&] {
        if (shared_.Shell.FrameTime < shared_.Shell.FullRedrawUntil)
            MarkWholeScreen();
        MarkCursorAreas();
        IScreen* screen = screens_.Find(shared_.Shell.ScreenMode);
        if (screen && screen->ComposesWholeFrame()) {
            screen->Draw();
        } else if (!screen && !e_->Interface) {
            // Nothing to compose yet but the background.
            if (e_->Surfaces->IndexOfSurface("BackGround") >= 0)
                e_->Surfaces->DrawSurface("BackGround", kFrame, 0, 0);
        } else {
            TInterfaceRects windows(*e_->Interface);
            e_->Grid.DrawBackgroundByGrid(*e_->Surfaces, &windows);
            if (screen)
                screen->Draw();
            e_->Interface->Draw();
            e_->Effects->DrawQelScreenEffects(kFrame, e_->Effects->Main);
            if (screen)
                screen->DrawOverInterface();
        }
        DrawOverlays();
        DrawCursor();
        ++state_.Stats.FrameCounter;
    });
}

void TQelGameEngine::MarkCursorAreas()
{
    int32_t width = 0, height = 0;
    if (!e_->Surfaces->GetSurfaceSize(kCursorPicture, width, height))
        return;
    // A cursor that stayed where it was, and was drawn or not drawn as in the last frame,
    // leaves the same pixels: marking it anyway would redraw and present its cells in every
    // frame of a screen where nothing else moves.
    const bool moved = shared_.Shell.MouseX != state_.PrevMouseX || shared_.Shell.MouseY != state_.PrevMouseY;
    const bool ownDrawn = !CursorTimeHidden(shared_.Shell) && OwnCursorPicture(shared_.Options, PadMode(), *e_->Surfaces);
    if (!moved && ownDrawn == state_.CursorDrawn)
        return;
    for (auto [x, y] : {std::pair{state_.PrevMouseX, state_.PrevMouseY}, std::pair{shared_.Shell.MouseX, shared_.Shell.MouseY}}) {
        const int left = x - kCursorHotX;
        const int top = y - kCursorHotY;
        e_->Grid.FillRedrawGrid(TRect{left - kCursorMargin, top - kCursorMargin, left + width, top + height}, 2);
    }
}

void TQelGameEngine::DrawOverlays()
{
    if (!shared_.Options.IsDebugMode() || !e_->Fonts)
        return;
    TQelFont* font = e_->Fonts->FontAt(0);
    if (font && state_.FpsOverlay) {
        const std::pair<int, std::string> lines[] = {{kOverlayXLine, "X: " + IntToStr(shared_.Shell.MouseX)},
                                                     {kOverlayYLine, "Y: " + IntToStr(shared_.Shell.MouseY)},
                                                     {kOverlayFpsLine, "FPS: " + IntToStr(state_.Stats.CurrentFPS)}};
        for (const auto& [y, text] : lines) {
            const std::u16string wide(text.begin(), text.end());
            font->DrawText(kOverlayX, y, kOverlayColour, 255, wide);
            e_->Grid.FillRedrawGrid(TRect{kOverlayX, y, kOverlayX + font->GetTextWidth(wide), y + font->Height}, 2);
        }
    }
    if (state_.GridOverlay)
        for (const TRect& r : e_->Grid.RedrawRects())
            e_->Surfaces->FillRectAlpha(kFrame, r, kGridShadeAlpha, kGridShadeColour);
}

void TQelGameEngine::DrawCursor()
{
    const bool ownCursor = OwnCursorPicture(shared_.Options, PadMode(), *e_->Surfaces);
    state_.CursorDrawn = ownCursor && !CursorTimeHidden(shared_.Shell);
    if (CursorTimeHidden(shared_.Shell))
        return;
    if (ownCursor)
        e_->Surfaces->DrawWithAlphaChannel(kCursorPicture, kFrame, shared_.Shell.MouseX - kCursorHotX, shared_.Shell.MouseY - kCursorHotY);
    if (systemCursorShown_ != !ownCursor) {
        window_->ShowSystemCursor(!ownCursor);
        systemCursorShown_ = !ownCursor;
    }
}

void TQelGameEngine::PresentFrame(const char* failure)
{
    try {
        e_->Surfaces->BlitRects(*display_, kFrame, e_->Grid.RedrawRects());
    } catch (...) {
        // The caller's text says which window mode the present failed in.
        throw TQelException(failure);
    }
}

void TQelGameEngine::FormPaint()
{
    if (!displayReady_)
        return;
    LogAndCarryOn(e_->Log.get(), "Exception error in TQelGameEngine.FormPaint", [&] {
        MarkWholeScreen();
        e_->Grid.MakeRedrawRectsFromGrid();
        DrawMemorySurface();
        PresentFrame("Exception error in TQelGameEngine.FormPaint");
        state_.PrevMouseX = shared_.Shell.MouseX;
        state_.PrevMouseY = shared_.Shell.MouseY;
        e_->Grid.ClearFrameLists();
    });
}

void TQelGameEngine::CopyMemorySurfaceToScreen(const TRect& rect)
{
    if (!displayReady_)
        return;
    if (e_->Surfaces->IndexOfSurface(kFrame) < 0) {
        WriteLog("TQelGameEngine.CopyMemorySurfaceToScreen ind=-1");
        return;
    }
    const TRect rects[] = {rect};
    e_->Surfaces->BlitRects(*display_, kFrame, rects);
}
