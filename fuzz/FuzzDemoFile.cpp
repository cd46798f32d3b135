// Feeds arbitrary bytes as a demo file ("Demo.dat") to its reader and replays every event
// it reads on the demo's clock, twice over as a looping demo does.
#include "gameplay/DemoFile.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path path = fs::temp_directory_path() / ("glimmora-fuzz-demo-" + std::to_string(getpid()));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TDemoCursor cursor(ReadDemoLines(path));
    std::remove(path.c_str());
    for (const std::string& line : cursor.Lines())
        (void)DemoAttribute(line, "time");
    if (!cursor.Playable())
        return 0;
    // A recording's times run up to a day's length; the clock jumps in large steps so
    // that a long file ends.
    int64_t now = 0;
    for (int loop = 0; loop < 2; ++loop) {
        cursor.Restart(now);
        for (int step = 0; step < 10000; ++step) {
            now += 1 << 20;
            if (cursor.Step(now, [](const TDemoEvent& e) { (void)e; }))
                break;
        }
    }
    return 0;
}
