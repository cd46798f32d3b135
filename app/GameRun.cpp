// Setting up a run of the program and playing its frames.
#include "app/GameRun.h"

#include "app/GameTrace.h"
#include "app/GameWidgets.h"
#include "app/LevelBotPlayer.h"
#include "app/QelGameEngine.h"
#include "app/UnattendedPlayer.h"
#include "foundation/Clock.h"
#include "platform/SdlPlatform.h"

#include <chrono>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Hands the platform's events to the window's handlers; an error that escapes a handler
// is shown as the application's error and the loop goes on.
class TEventRouter final : public IPlatformEvents {
public:
    TEventRouter(TQelGameEngine& engine, bool scripted)
        : engine_(engine)
        , scripted_(scripted)
    {
    }

    void OnInput(const TInputEvent& event) override
    {
        Guard([&] { engine_.HandleInput(event); });
    }
    void OnWindow(TWindowEvent event) override
    {
        // A scripted run keeps its frames whatever the desktop does with the focus.
        if (scripted_ && (event == TWindowEvent::FocusLost || event == TWindowEvent::FocusGained))
            return;
        Guard([&] { engine_.HandleWindowEvent(event); });
    }
    template <class F> void Guard(F&& handler)
    {
        try {
            handler();
        } catch (const std::exception& e) {
            // A failing handler is the player's to see; the game stays where it was.
            engine_.ShowApplicationError(e.what());
        }
    }

private:
    TQelGameEngine& engine_;
    bool scripted_;
};

uint32_t SeedFromWallClock()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

// Declared in the order they are made: each may use the ones before it, and they end the
// other way round.
struct TGameRun::TParts {
    std::unique_ptr<TSdlPlatform> Platform;
    TSteadyClock RealClock;
    TManualClock SteppedClock;
    const IClock* Clock = nullptr;
    TGameTrace Trace;
    std::unique_ptr<TQelGameEngine> Engine;
    std::unique_ptr<TEventRouter> Router;
    std::unique_ptr<TGameWidgets> Widgets;
    std::unique_ptr<TInputScriptPlayer> Player;
    std::unique_ptr<TLevelBotPlayer> Bot;
    std::unique_ptr<TUnattendedPlayer> Unattended;
    std::vector<TInputEvent> Events;
};

TGameRun::TGameRun(const TDevOptions& dev, std::vector<TScriptedInput> script)
    : dev_(dev)
    , script_(std::move(script))
    , parts_(std::make_unique<TParts>())
{
}

TGameRun::~TGameRun() = default;

std::optional<int> TGameRun::Start()
{
    const TDevOptions& dev = dev_;
    TParts& p = *parts_;
    // A user folder the system names but cannot make is no reason to write the player's
    // files into the program folder instead.
    std::string folderError;
    const fs::path userFolder = dev.UserDir ? *dev.UserDir : TSdlPlatform::PreferenceFolder(&folderError);
    if (!folderError.empty()) {
        std::cerr << "glimmora: " << folderError << "\n";
        return kExitFailure;
    }

    TSdlPlatformSettings settings;
    settings.Headless = dev.Headless;
    settings.VSync = !dev.Uncapped;
    p.Platform = std::make_unique<TSdlPlatform>(settings);

    p.Clock = dev.FixedStepMs ? static_cast<const IClock*>(&p.SteppedClock) : &p.RealClock;

    TQelGameEngine::TSetup setup;
    setup.ProgramFolder = TSdlPlatform::ProgramFolder();
    setup.UserFolder = userFolder;
    setup.DataFolder = dev.DataDir;
    setup.Seed = dev.Seed ? *dev.Seed : SeedFromWallClock();
    if (dev.Level)
        setup.StartDay = std::pair { dev.Level->first - 1, dev.Level->second - 1 };
    setup.BotPlays = dev.Bot.has_value();
    if (dev.Trace) {
        std::string error;
        if (!p.Trace.Open(*dev.Trace, &error)) {
            std::cerr << "glimmora: " << error << "\n";
            return kExitUsage;
        }
        setup.Trace = &p.Trace;
    }
    const uint32_t seed = setup.Seed;

    p.Engine = std::make_unique<TQelGameEngine>(p.Platform->Services(*p.Clock), std::move(setup));
    TQelGameEngine& engine = *p.Engine;
    p.Router = std::make_unique<TEventRouter>(engine, dev.IsScripted());
    TEventRouter& router = *p.Router;
    p.Widgets = std::make_unique<TGameWidgets>(engine);
    p.Player = std::make_unique<TInputScriptPlayer>(std::move(script_), p.Widgets.get());
    if (dev.Bot)
        p.Bot = std::make_unique<TLevelBotPlayer>(engine, *p.Widgets, MakeLevelBot(*dev.Bot, seed),
            [&router](const TInputEvent& event) { router.OnInput(event); });
    // A bot started from the title plays the whole game, the windows between the days too.
    if (dev.Bot && !dev.Level)
        p.Unattended = std::make_unique<TUnattendedPlayer>(engine, *p.Widgets, *p.Clock,
            WindowPaceOf(FindPersonProfile(*dev.Bot)), UnattendedName(*dev.Bot),
            [&router](const TInputEvent& event) { router.OnInput(event); });

    // The window is shown with the focus: its first activation sets up the display.
    router.Guard([&] { engine.FormActivate(); });
    return std::nullopt;
}

TGameRun::TStep TGameRun::Step()
{
    const TDevOptions& dev = dev_;
    TParts& p = *parts_;
    TQelGameEngine& engine = *p.Engine;
    if (over_ || engine.State().Terminated) {
        over_ = true;
        return TStep::Over;
    }
    p.Trace.SetFrame(frame_);
    if (dev.Frames && frame_ >= *dev.Frames) {
        engine.FormClose();
        over_ = true;
        return TStep::Over;
    }
    p.Platform->PollEvents(*p.Router);
    if (engine.State().Terminated) {
        over_ = true;
        return TStep::Over;
    }
    if (!engine.State().Active && !dev.IsScripted())
        return TStep::Inactive;
    std::string failure;
    if (!p.Player->EventsFor(frame_, p.Events, failure)) {
        std::cerr << dev.InputScript->string() << ": " << failure << "\n";
        status_ = kExitScript;
        engine.FormClose();
        over_ = true;
        return TStep::Over;
    }
    for (const TInputEvent& event : p.Events)
        p.Router->OnInput(event);
    if (p.Bot)
        p.Router->Guard([&] { p.Bot->Frame(); });
    if (p.Unattended)
        p.Router->Guard([&] { p.Unattended->Frame(); });
    engine.AppIdle();
    ++frame_;
    if (dev.FixedStepMs)
        p.SteppedClock.Advance(*dev.FixedStepMs);
    return TStep::Played;
}

void TGameRun::WaitEvents(int timeoutMs)
{
    parts_->Platform->WaitEvents(*parts_->Router, timeoutMs);
}

int TGameRun::Finish()
{
    TParts& p = *parts_;
    TQelGameEngine& engine = *p.Engine;
    int status = status_;
    if (status == kExitOk)
        status = engine.State().ExitCode;
    p.Trace.SetFrame(frame_);
    const TPlayer& record = engine.Shared().Player;
    p.Trace.Event("end",
        std::string(ScreenModeName(engine.Shared().Shell.ScreenMode)) + " "
            + (record.Name.empty() ? std::string("-") : record.Name) + " " + std::to_string(record.CurrentEpisod) + " "
            + std::to_string(record.CurrentLevel) + " " + std::to_string(record.CurrentScore));
    p.Trace.Close();
    if (dev_.Screenshot && status == kExitOk) {
        std::string error;
        if (!SaveFramePng(engine.Engines(), *dev_.Screenshot, &error)) {
            std::cerr << "glimmora: " << error << "\n";
            status = kExitFailure;
        }
    }
    return status;
}
