// Whole frames of the running game on the shipped data, headless on the fixed step: the
// ticks, the composition, the interface and the presentation to a memory display, on the
// title, on a quiet screen (a window waiting for the player) and on a busy day played by
// the greedy bot. The counters say how much of the frame was presented, so a frame that
// copies what the redraw grid did not ask for shows up here as well as in the time.
#include "app/GameWidgets.h"
#include "app/InputScript.h"
#include "app/LevelBotPlayer.h"
#include "app/QelGameEngine.h"
#include "audio/AudioLibrary.h"
#include "bench/SilentAudio.h"
#include "foundation/Clock.h"
#include "foundation/Services.h"
#include "gameplay/LevelBots.h"
#include "graphics/Display.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "screens/ScreenMode.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr int kStepMs = 16;
constexpr uint32_t kSeed = 1;
// Frames played before the measured ones: the start, the splash and the script's clicks,
// or the first seconds of the day, so the measured frames are the screen's steady ones.
constexpr int kWarmUpFrames = 400;
// Measured frames: ten seconds of play at 60 frames a second, short of the day's end.
constexpr int kMeasuredFrames = 600;
// The busiest day the bot reaches from the day's window: the seventh episode's second.
constexpr std::pair<int32_t, int32_t> kBusyDay{6, 1};

// A new player names themself and the title stays on the screen.
constexpr const char* kTitleScript = "+1 wait WYourName_EYourName\n+1 char A\n+1 char n\n+1 char n\n"
                                     "+2 click WYourName_BOk\n+2 wait WTitle_BPlay\n";
// The first launch's name prompt is left waiting over the title.
constexpr const char* kWaitingWindowScript = "+1 wait WYourName_EYourName\n";


// The game as the program runs it, headless: the engine, its input script or its bot.
class TRunningGame {
public:
    TRunningGame(const std::filesystem::path& user, const char* script, bool busyDay)
    {
        services_.Clock = &clock_;
        services_.Display = &display_;
        services_.Window = &window_;
        services_.Audio = &audio_;
        services_.MessageBox = &boxes_;
        services_.Clipboard = &clipboard_;
        services_.UrlOpener = &urls_;
        TQelGameEngine::TSetup setup;
        setup.ProgramFolder = GLIM_BENCH_PROGRAM_FOLDER;
        setup.UserFolder = user;
        setup.Seed = kSeed;
        if (busyDay) {
            setup.StartDay = kBusyDay;
            setup.BotPlays = true;
        }
        engine_ = std::make_unique<TQelGameEngine>(services_, setup);
        widgets_ = std::make_unique<TGameWidgets>(*engine_);
        std::vector<TScriptedInput> lines;
        TInputScriptError bad;
        if (script)
            ParseInputScript(script, lines, bad);
        player_ = std::make_unique<TInputScriptPlayer>(std::move(lines), widgets_.get());
        if (busyDay)
            bot_ = std::make_unique<TLevelBotPlayer>(*engine_, *widgets_, MakeLevelBot("greedy", kSeed),
                                                     [this](const TInputEvent& event) { engine_->HandleInput(event); });
        engine_->FormActivate();
    }

    void Frame()
    {
        std::string failure;
        events_.clear();
        player_->EventsFor(frame_, events_, failure);
        for (const TInputEvent& event : events_)
            engine_->HandleInput(event);
        if (bot_)
            bot_->Frame();
        engine_->AppIdle();
        clock_.Advance(kStepMs);
        ++frame_;
    }

    TMemoryDisplay& Display() { return display_; }
    const TQelGameEngine& Engine() const { return *engine_; }

private:
    TManualClock clock_;
    TMemoryDisplay display_;
    TMemoryWindow window_;
    TSilentAudio audio_;
    TRecordingMessageBox boxes_;
    TMemoryClipboard clipboard_;
    TRecordingUrlOpener urls_;
    TPlatformServices services_;
    std::unique_ptr<TQelGameEngine> engine_;
    std::unique_ptr<TGameWidgets> widgets_;
    std::unique_ptr<TInputScriptPlayer> player_;
    std::unique_ptr<TLevelBotPlayer> bot_;
    std::vector<TInputEvent> events_;
    int64_t frame_ = 0;
};

void RunFrames(benchmark::State& state, const char* script, bool busyDay)
{
    if (!std::filesystem::exists(std::filesystem::path(GLIM_BENCH_PROGRAM_FOLDER) / "game.zxc")) {
        state.SkipWithError("no game data beside the program: build with the content");
        return;
    }
    char pattern[] = "/tmp/glimmora-frame-bench-XXXXXX";
    const char* user = ::mkdtemp(pattern);
    if (!user) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        TRunningGame game(user, script, busyDay);
        for (int i = 0; i < kWarmUpFrames; ++i)
            game.Frame();
        TMemoryDisplay& display = game.Display();
        display.Copied.clear();
        const int presentsBefore = display.Presents;
        for (auto _ : state)
            game.Frame();
        double pixels = 0;
        for (const TRect& r : display.Copied)
            pixels += static_cast<double>(r.Width()) * r.Height();
        const double frames = static_cast<double>(state.iterations());
        state.counters["presents_per_frame"] = (display.Presents - presentsBefore) / frames;
        state.counters["presented_pixels_per_frame"] = pixels / frames;
        state.SetLabel(std::string(ScreenModeName(game.Engine().Shared().Shell.ScreenMode)));
    }
    std::filesystem::remove_all(user);
}

void FrameOfTheTitle(benchmark::State& state) { RunFrames(state, kTitleScript, false); }
void FrameOfAWaitingWindow(benchmark::State& state) { RunFrames(state, kWaitingWindowScript, false); }
void FrameOfABusyDay(benchmark::State& state) { RunFrames(state, nullptr, true); }

}  // namespace

BENCHMARK(FrameOfTheTitle)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(FrameOfAWaitingWindow)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(FrameOfABusyDay)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
