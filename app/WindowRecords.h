// The main window's records: what it is started with, what the screens share through
// their context, and the window's own figures and life.
#pragma once

#include "app/GameOptions.h"
#include "foundation/Random.h"
#include "gameplay/GameParams.h"
#include "metagame/Player.h"
#include "screens/ScreenContext.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TWindowSetup {
    std::filesystem::path ProgramFolder;
    // The player's own folder; empty when the system has none (the program folder
    // serves then).
    std::filesystem::path UserFolder;
    // Plain data files from here instead of the archive or the option's folder.
    std::optional<std::filesystem::path> DataFolder;
    uint32_t Seed = 1;
    // Where developer traces go; none when null.
    IScreenTrace* Trace = nullptr;
    // A developer's start straight into a day (episode and day from 0) after loading.
    std::optional<std::pair<int32_t, int32_t>> StartDay;
    // A bot plays the days; with a start day or a bot every day plays from Seed.
    bool BotPlays = false;
};

struct TFrameStats {
    int FrameCounter = 0;    // frames composed since the last sample
    int CurrentFPS = 0;      // frames in the last whole second
    int64_t LastSample = 0;  // time of the last sample
};

// The records the screens work on, reached by them through their context.
struct TSharedState {
    TShellState Shell;
    TGameOptions Options;
    TGameParams Params;
    TPlayer Player;
    // Gameplay draws come from the first stream, which demos replay; looks (particles,
    // jitter) from the second, so a new sparkle never changes a replay.
    TRandom GameRandom;
    TRandom CosmeticRandom;
    std::filesystem::path ProgramFolder;
    std::filesystem::path UserFolder;
};

// The main window's own state.
struct TWindowState {
    TFrameStats Stats;
    // The mouse position of the previous frame, whose cursor area is redrawn.
    int32_t PrevMouseX = 0, PrevMouseY = 0;
    // The game's own cursor picture was drawn in the previous frame.
    bool CursorDrawn = false;
    bool SoundAvailable = false;
    bool FpsOverlay = false;   // debug: frames per second and the mouse position
    bool GridOverlay = false;  // debug: the marked cells of the redraw grid
    int64_t ActivatedAt = 0;
    int64_t DeactivatedAt = 0;
    int64_t StartTime = 0;  // the game clock at start-up: the base of the log stamps
    // The window's life: the first activation loads the game; a terminated window runs
    // no more frames and the program ends with ExitCode.
    bool FirstActivationDone = false;
    bool Active = true;
    bool Terminated = false;
    bool Closed = false;  // closed by the window: its options are saved
    int ExitCode = 0;
    // Lines written before the log opens; the log takes them once the user folder is known.
    std::vector<std::string> EarlyLog;
};
