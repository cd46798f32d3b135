// The program entry: developer options, the platform, the main window and the message
// loop that gives every idle moment to a frame.
#include "app/Main.h"

#include "app/DevOptions.h"
#include "app/GameRun.h"
#include "app/InputScript.h"
#include "foundation/Files.h"
#include "platform/FramePacer.h"
#include "platform/SdlPlatform.h"

#include <iostream>

namespace fs = std::filesystem;

namespace {

// While the window has no focus the loop waits for events this long at a time.
constexpr int kInactiveWaitMs = 100;

std::optional<std::vector<TScriptedInput>> ReadInputScript(const fs::path& file)
{
    std::string error;
    auto bytes = ReadFileBytes(file, &error);
    if (!bytes) {
        std::cerr << "glimmora: " << error << "\n";
        return std::nullopt;
    }
    std::vector<TScriptedInput> events;
    TInputScriptError bad;
    if (!ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), events, bad)) {
        std::cerr << file.string() << ":" << bad.Line << ": " << bad.Message << "\n";
        return std::nullopt;
    }
    return events;
}

// The desktop's loop: every idle moment goes to a frame, held to a steady rate unless the
// run is uncapped.
int RunFrames(std::unique_ptr<TGameRun> run, const TDevOptions& dev)
{
    TFramePacer pacer;
    for (;;) {
        const TGameRun::TStep step = run->Step();
        if (step == TGameRun::TStep::Over)
            break;
        if (step == TGameRun::TStep::Inactive) {
            run->WaitEvents(kInactiveWaitMs);
            continue;
        }
        if (!dev.Uncapped)
            TSdlPlatform::SleepMicroseconds(pacer.WaitUs(TSdlPlatform::SteadyMicroseconds()));
    }
    return run->Finish();
}

} // namespace

int RunGlimmora(int argc, char** argv)
{
    return RunGlimmora(argc, argv, RunFrames);
}

int RunGlimmora(int argc, char** argv, TFrameDriver driver)
{
    TDevOptions dev;
    std::string error;
    if (!ParseDevOptions(std::vector<std::string>(argv + 1, argv + argc), dev, error)) {
        std::cerr << "glimmora: " << error << "\nTry glimmora --help.\n";
        return kExitUsage;
    }
    if (dev.Help) {
        std::cout << DevOptionsHelp();
        return kExitOk;
    }
    std::vector<TScriptedInput> script;
    if (dev.InputScript) {
        auto events = ReadInputScript(*dev.InputScript);
        if (!events)
            return kExitUsage;
        script = std::move(*events);
    }
    try {
        auto run = std::make_unique<TGameRun>(dev, std::move(script));
        if (const std::optional<int> failed = run->Start())
            return *failed;
        return driver(std::move(run), dev);
    } catch (const std::exception& e) {
        // Nothing is left to carry on with: say why and end with a failure status.
        std::cerr << "glimmora: " << e.what() << "\n";
        return kExitFailure;
    }
}
