// One run of the program: the platform, the main window and whatever drives it (input script,
// bots), played one frame at a time so that a desktop loop and a browser's animation frames
// can both drive it.
#pragma once

#include "app/DevOptions.h"
#include "app/InputScript.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The program's exit statuses: 0 a run that ended well, 1 a failure (the reason printed),
// 2 a command line it could not use, 3 an input script line it could not play.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScript = 3;

class TGameRun {
public:
    enum class TStep {
        Played, // a frame was composed and presented
        Inactive, // the window has no focus: no frame; the driver may wait for events
        Over, // the run has ended: Finish gives the status
    };

    TGameRun(const TDevOptions& dev, std::vector<TScriptedInput> script);
    ~TGameRun();
    TGameRun(const TGameRun&) = delete;
    TGameRun& operator=(const TGameRun&) = delete;

    // Sets up the platform and the main window. The exit status when the run cannot start
    // (the reason already printed); nothing when it is ready for frames. Throws what the
    // platform or the window throw at start-up.
    std::optional<int> Start();
    // Hands the queued events over and plays one frame.
    TStep Step();
    // Waits up to timeoutMs for events, then hands over what is queued (an inactive window).
    void WaitEvents(int timeoutMs);
    // Traces the end, writes the screenshot, and gives the process's exit status.
    int Finish();

private:
    struct TParts;

    TDevOptions dev_;
    std::vector<TScriptedInput> script_;
    std::unique_ptr<TParts> parts_;
    int64_t frame_ = 0;
    int status_ = 0;
    bool over_ = false;
};
