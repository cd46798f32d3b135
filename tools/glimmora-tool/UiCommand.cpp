// glimmora-tool ui: shows windows of an interface file with the real pictures and fonts
// and writes the 800 x 600 frame as PNG, so windows can be laid out without the game.
#include "tools/glimmora-tool/ToolCommand.h"

#include "foundation/QelLog.h"
#include "tools/glimmora-tool/ToolInterface.h"

#include <iostream>
#include <memory>

namespace {

// A grey checkerboard, so transparent parts of a window show.
void FillChecker(TSurfEngine& surfaces)
{
    // Without the frame or its pixels there is nothing to fill.
    TSurface* frame = surfaces.FindSurface(kToolFrame);
    if (!frame || !frame->HasPixels())
        return;
    const TPixelFormat& f = surfaces.Format();
    const uint32_t light = RgbToPixel(f, 204, 204, 204), dark = RgbToPixel(f, 170, 170, 170);
    for (int y = 0; y < frame->Height; ++y) {
        // Rows are written as 32-bit pixels, the size of the Bgr32 format the interface gives its
        // surfaces.
        auto* row = reinterpret_cast<uint32_t*>(frame->Row(y));
        for (int x = 0; x < frame->Width; ++x)
            row[x] = ((x / 16 + y / 16) % 2) ? dark : light;
    }
}

std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    // Commas split the list and empty items drop out: "a,,b," gives a and b, and an empty list
    // gives none; the loop runs to start == size so a last item without a comma is taken.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

int RunUi(const TToolCommand& self, const std::vector<std::string>& args)
{
    std::string file, show, dataFolder, archive, lng, out;
    for (size_t i = 0; i < args.size(); ++i) {
        // i is captured by reference, so taking a value moves the loop past it.
        auto value = [&](std::string& target) { return ToolNextValue(args, i, target); };
        bool ok = true;
        if (args[i] == "--show")
            ok = value(show);
        else if (args[i] == "--data")
            ok = value(dataFolder);
        else if (args[i] == "--archive")
            ok = value(archive);
        else if (args[i] == "--lng")
            ok = value(lng);
        else if (args[i] == "--out")
            ok = value(out);
        else if (args[i].starts_with("--") || !file.empty())
            ok = false;
        else
            file = args[i];
        if (!ok)
            return ToolUsage(self);
    }
    // The interface file, windows and output are required, and --data and --archive exclude each
    // other.
    if (file.empty() || show.empty() || out.empty() || (!dataFolder.empty() && !archive.empty()))
        return ToolUsage(self);

    // Engine messages go to standard error as they happen.
    TSteadyClock clock;
    TQelLog log("", clock, false);
    log.Enabled = true;
    log.Listener = [](const std::string& line) { std::cerr << "log: " << line << "\n"; };
    SetEngineLog(&log);
    // Clears the engine log on every return, so it never points at the local log afterwards.
    struct TUnset {
        ~TUnset() { SetEngineLog(nullptr); }
    } unset;

    std::string openError;
    // Without --data the folder is that of the interface file; it is used only when no archive is
    // given.
    std::unique_ptr<TDataSource> data = ToolOpenData(
        archive, dataFolder.empty() ? std::filesystem::path(file).parent_path() : std::filesystem::path(dataFolder),
        openError);
    if (!data)
        return ToolFail(openError);

    auto ui = std::make_unique<TToolInterface>(*data);
    for (const std::string& error : ui->FontErrors)
        std::cerr << "glimmora-tool: font " << error << "\n";
    TSurfEngine& surfaces = ui->Surfaces;
    // The checkerboard goes down before any window is drawn, so it shows wherever windows leave
    // pixels untouched.
    FillChecker(surfaces);
    TQelInterfaceEngine& engine = ui->Engine;
    engine.LoadFromFile(file);
    if (!lng.empty())
        engine.LoadModificator(lng);
    for (const std::string& name : SplitNames(show)) {
        // Each name must be a form; windows named before a bad one are already shown, but nothing
        // is written.
        if (!dynamic_cast<TQelForm*>(engine.GetObjectByName(name)))
            return ToolFail("no window \"" + name + "\" in " + file);
        engine.ShowModal(name);
    }
    engine.Draw();

    std::vector<uint8_t> png;
    if (!surfaces.SaveSurfaceToPng(kToolFrame, png))
        return ToolFail("cannot encode the frame");
    return ToolWriteFile(out, png) ? 0 : 1;
}

}  // namespace

void AddUiCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"ui", "FILE.li --show WINDOW[,WINDOW...] [--data DIR | --archive FILE] [--lng FILE] --out OUT.png",
                        "shows the windows of an interface file in order (pictures and fonts from the archive, the "
                        "data folder or the file's folder)\n      and writes the 800 x 600 frame as PNG",
                        RunUi});
}
