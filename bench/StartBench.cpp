// From the program's start to the first frame of the title: the start-up, the loading of
// every picture and table of the shipped game, and the splash, headless on the fixed step.
#include "app/QelGameEngine.h"
#include "audio/AudioLibrary.h"
#include "bench/SilentAudio.h"
#include "foundation/Clock.h"
#include "foundation/Services.h"
#include "graphics/Display.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kStepMs = 16;
// The splash and a margin: a run that never reaches the title stops here.
constexpr int kMostFrames = 1000;


void StartToTitle(benchmark::State& state)
{
    const std::filesystem::path program = GLIM_BENCH_PROGRAM_FOLDER;
    if (!std::filesystem::exists(program / "game.zxc")) {
        state.SkipWithError("no game data beside the program: build with the content");
        return;
    }
    char pattern[] = "/tmp/glimmora-bench-XXXXXX";
    const char* user = ::mkdtemp(pattern);
    if (!user) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        TManualClock clock;
        TMemoryDisplay display;
        TMemoryWindow window;
        TSilentAudio audio;
        TRecordingMessageBox boxes;
        TMemoryClipboard clipboard;
        TRecordingUrlOpener urls;
        TPlatformServices services;
        services.Clock = &clock;
        services.Display = &display;
        services.Window = &window;
        services.Audio = &audio;
        services.MessageBox = &boxes;
        services.Clipboard = &clipboard;
        services.UrlOpener = &urls;
        TQelGameEngine::TSetup setup;
        setup.ProgramFolder = program;
        setup.UserFolder = user;
        setup.Seed = 1;
        TQelGameEngine engine(services, setup);
        engine.FormActivate();
        for (frames = 0; frames < kMostFrames; ++frames) {
            engine.AppIdle();
            clock.Advance(kStepMs);
            if (engine.Shared().Shell.ScreenMode == TScreenMode::smTitle)
                break;
        }
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(user);
}

}  // namespace

BENCHMARK(StartToTitle)->Unit(benchmark::kMillisecond)->Iterations(3);
