// The program entry of the browser build: the run's frames are played one per animation
// frame of the page, since a loop that never returns would freeze the browser's tab.
#include "app/GameRun.h"
#include "app/Main.h"

#include <emscripten.h>

#include <exception>
#include <iostream>
#include <memory>

namespace {

// The run lives on after main returns: the browser calls back into it every frame.
std::unique_ptr<TGameRun> gRun;

// Tells the page the run is over, so it can say so instead of showing a frozen frame.
void ReportEnd(int status)
{
    EM_ASM(
        {
            if (Module.onGameEnd)
                Module.onGameEnd($0);
        },
        status);
}

void PlayFrame()
{
    int status = 0;
    try {
        if (gRun->Step() != TGameRun::TStep::Over)
            return;
        status = gRun->Finish();
    } catch (const std::exception& e) {
        std::cerr << "glimmora: " << e.what() << "\n";
        status = 1;
    }
    emscripten_cancel_main_loop();
    gRun.reset();
    ReportEnd(status);
}

int DriveByAnimationFrames(std::unique_ptr<TGameRun> run, const TDevOptions&)
{
    gRun = std::move(run);
    // A rate of 0 follows the page's animation frames, which the browser times to the
    // display; main returns and the runtime stays alive for the callbacks.
    emscripten_set_main_loop(PlayFrame, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int status = RunGlimmora(argc, argv, DriveByAnimationFrames);
    if (!gRun)
        ReportEnd(status);
    return status;
}
