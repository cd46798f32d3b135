// The main window's life: its making, activation, shutdown, options and log.
#include "app/QelGameEngine.h"

#include "app/GameTrace.h"
#include "app/ScreenSet.h"
#include "audio/AudioLibrary.h"
#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "graphics/Display.h"
#include "graphics/SurfEngine.h"
#include "platform/GameWindow.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

TNoTrace noTrace;

void BindSurfEngineToDisplay(TEngines& engines, const IQelDisplay& display, const fs::path& programFolder)
{
    // Pictures live in system memory and survive a switch between window and full
    // screen; only another depth needs them in the new pixel format.
    const TDisplayFormat format = TDisplayFormat::ForDepth(display.BitsPerPixel());
    if (engines.Surfaces->Format().BitCount == format.BitCount)
        return;
    engines.Surfaces->ChangeDisplayFormat(format);
    if (engines.Data)
        engines.Surfaces->ReinitSurfaces(*engines.Data, programFolder, "", kScreenHeight, kScreenWidth);
}

}  // namespace

TQelGameEngine::TQelGameEngine(const TPlatformServices& platform, TSetup setup)
    : clock_(*platform.Clock),
      display_(platform.Display),
      window_(platform.Window),
      audio_(platform.Audio),
      messageBox_(platform.MessageBox),
      e_(std::make_unique<TEngines>()),
      trace_(setup.Trace ? setup.Trace : &noTrace),
      switch_(screens_, shared_.Shell, *trace_),
      startUp_(platform, std::move(setup), {*e_, shared_, state_, *trace_, *this, switch_, screens_})
{
    if (!startUp_.Run()) {
        state_.Terminated = true;
        state_.ExitCode = 1;
    }
}


TQelGameEngine::~TQelGameEngine()
{
    // A window closed the usual way saved its options already; one torn down without a
    // close (a test, a failed start) saves them here, once.
    if (!state_.Closed)
        SaveOptions();
    displayReady_ = false;
    // The engines go in the reverse order of their making; the audio library closes after
    // the sounds it played.
    e_.reset();
    audio_->Stop();
    audio_->Free();
}

bool TQelGameEngine::SetUpDisplay()
{
    // The depth asked for, else 16 bits; a display that cannot do either ends the program.
    for (int bits : {shared_.Options.BitsPerPixel, 16}) {
        std::string error;
        bool ok = false;
        try {
            ok = display_->SetMode(shared_.Options.IsFullScreen(), bits, &error);
        } catch (const std::exception& e) {
            error = e.what();  // reported with the modes that fail without throwing
        }
        if (ok) {
            displayReady_ = true;
            BindSurfEngineToDisplay(*e_, *display_, shared_.ProgramFolder);
            systemCursorShown_.reset();
            MarkWholeScreen();
            return true;
        }
        WriteLog(error);
    }
    displayReady_ = false;
    WriteLog("Error in init display mode FullScreen=" + IntToStr(shared_.Options.FullScreenMode));
    state_.Terminated = true;
    state_.ExitCode = 1;
    return false;
}

void TQelGameEngine::FormActivate()
{
    const int64_t now = clock_.NowMs();
    if (!state_.FirstActivationDone) {
        state_.FirstActivationDone = true;
        state_.ActivatedAt = now;
        if (SetUpDisplay())
            startUp_.LoadGame();
        return;
    }
    if (state_.Active)
        return;
    WriteLog("AppActivate");
    WriteLog("WM_DIRECTXACTIVATE GetTickCount=" + IntToStr(now));
    WriteLog("WM_DIRECTXACTIVATE Yes");
    state_.Active = true;
    if (state_.SoundAvailable)
        audio_->Start();
    if (e_->Screens)
        e_->Screens->Demo.Activated();
    MarkWholeScreen();
    systemCursorShown_.reset();
    state_.ActivatedAt = now;
    WriteLog("TimeActivate " + IntToStr(now));
}

void TQelGameEngine::FormDeactivate()
{
    if (!state_.Active || !state_.FirstActivationDone)
        return;
    WriteLog("AppDeActivate");
    WriteLog("WM_DIRECTX_DE_ACTIVATE");
    state_.Active = false;
    if (e_->Screens) {
        e_->Screens->Level.Deactivated();
        e_->Screens->Demo.Deactivated();
    }
    if (state_.SoundAvailable)
        audio_->Pause();
    window_->ShowSystemCursor(true);
    systemCursorShown_ = true;
    // Minimised rather than hidden: a hidden window cannot be brought back on many desktops.
    if (shared_.Options.IsFullScreen())
        window_->Minimize();
    state_.DeactivatedAt = clock_.NowMs();
    WriteLog("TimeDeActivate " + IntToStr(state_.DeactivatedAt));
}

void TQelGameEngine::FormClose()
{
    if (state_.Terminated)
        return;
    SaveOptions();
    state_.Closed = true;
    state_.Terminated = true;
}

void TQelGameEngine::ShowApplicationError(const std::string& text)
{
    messageBox_->Show("Glimmora", text);
}

void TQelGameEngine::SaveOptions()
{
    const fs::path file = shared_.UserFolder / kOptionsFileName;
    std::string error;
    if (!CleanGameOptions(shared_.Options, TIniFile::Load(file)).Save(file, &error))
        WriteLog("Error SaveOptions: " + error);
    else
        trace_->Event("save", kOptionsFileName);
}

void TQelGameEngine::WriteLog(const std::string& message, const std::string& fileName)
{
    if (e_->Log)
        e_->Log->WriteLog(message, fileName);
    else if (fileName.empty())
        state_.EarlyLog.push_back(message);  // the log opens once the user folder is known
}

bool SaveFramePng(const TEngines& engines, const fs::path& file, std::string* error)
{
    std::vector<uint8_t> png;
    if (!engines.Surfaces || !engines.Surfaces->SaveSurfaceToPng("MemorySurface", png)) {
        if (error)
            *error = "there is no composed frame to save";
        return false;
    }
    return WriteFileAtomic(file, png, error);
}
