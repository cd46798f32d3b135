// Feeds arbitrary bytes as "surfaces.dat", the list of pictures loaded at start-up, to
// the list reader and loads every name it gives from a small archive, as the loading
// screen does: a name the archive lacks is skipped with its log line, and a picture named
// twice, by odd bytes or by a path, loads once or not at all, never crashes.
#include "foundation/DataSource.h"
#include "foundation/FileFolder.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A 1 x 1 opaque PNG.
const std::vector<uint8_t> kDot = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
    0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
    0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92, 0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
    0x44, 0xAE, 0x42, 0x60, 0x82};

const TDataSource& Data()
{
    static const std::unique_ptr<TDataSource> data = [] {
        const fs::path archive =
            fs::temp_directory_path() / ("glimmora-fuzz-surfaces-" + std::to_string(getpid()) + ".zxc");
        WriteFileFolder(archive, {{"Dot.png", kDot}, {"Broken.png", {0x89, 0x50}}});
        return std::make_unique<TDataSource>(std::make_unique<TFileFolder>(archive));
    }();
    return *data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> names = ListLines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (names.size() > size)
        __builtin_trap();  // more names than bytes

    TManualClock clock;
    TGameLog log({}, clock);
    TSurfEngine engine(TDisplayFormat::ForDepth(32));
    engine.SetGameLog(&log);
    for (const std::string& name : names) {
        if (name.empty() || name.front() <= ' ' || name.back() <= ' ')
            __builtin_trap();  // the reader trims every name
        if (engine.IndexOfSurface(name) < 0)
            engine.LoadSurfFromFileOrFileFolder(Data(), name);
    }
    return 0;
}
