// The game's interface, fonts and pictures set up for the tool's window commands.
#include "tools/glimmora-tool/ToolInterface.h"

#include "text/GameFontFiles.h"

#include <iostream>
#include <stdexcept>
#include <vector>

namespace {


// The widget and font classes must be registered before the engines that read them exist.
const TQelClassReg& Registered(TQelClassReg& classes)
{
    // It is called from the initialiser of Fonts, and members are built in their declared order,
    // so Classes already exists here and Engine, declared later, is built on the filled registry.
    RegisterFontClasses(classes);
    RegisterInterfaceClasses(classes);
    return classes;
}

}  // namespace

TToolInterface::TToolInterface(const TDataSource& data)
    : data_(data), Surfaces(TDisplayFormat::Bgr32()), Host(Surfaces, FrameClock, nullptr, nullptr),
      Fonts(Registered(Classes)), FontHost(Surfaces, Fonts, kToolFrame), FontSource(Fonts), Engine(Classes)
{
    // Widgets and fonts draw on this surface; without it the constructor throws, so no interface
    // exists without a frame.
    if (!Surfaces.NewSurface(kToolFrame, kScreenWidth, kScreenHeight))
        throw std::runtime_error("no memory for the frame");
    // Pictures a widget asks for and lacks are loaded from the data on demand.
    Host.LoadMissingPicture = [this](const std::string& picture) { return LoadPicture(picture); };
    Fonts.Host = &FontHost;
    std::vector<const char*> fontFiles(kGameFontFiles.begin(), kGameFontFiles.end());
    fontFiles.insert(fontFiles.end(), kLanguageFontFiles.begin(), kLanguageFontFiles.end());
    for (const char* name : fontFiles) {
        if (!data.Exists(name))
            continue;
        try {
            TQelFont* font = Fonts.LoadFontFromData(data, name);
            // A picture shared with an earlier font is already loaded and is not loaded again.
            if (font && Surfaces.IndexOfSurface(font->Picture) < 0 && !LoadPicture(font->Picture))
                FontErrors.push_back(std::string(name) + ": its picture " + font->Picture + " does not load");
        } catch (const std::exception& e) {
            FontErrors.push_back(std::string(name) + ": " + e.what());
        }
    }
    Engine.Host = &Host;
    Engine.FontEngine = &FontSource;
    Engine.InterfaceFolder = &data;
    Engine.MessageBox = &Boxes;
}

bool TToolInterface::LoadPicture(const std::string& picture)
{
    // A second attempt returns false even when the first one loaded, so HasPicture looks for the
    // surface first.
    if (!tried_.insert(picture).second)
        return false;
    bool loaded = false;
    std::string why = "not found";
    try {
        loaded = Surfaces.LoadSurfFromFileOrFileFolder(data_, picture);
    } catch (const std::exception& e) {
        // The exception text replaces "not found" in the report.
        why = e.what();
    }
    if (!loaded) {
        MissingPictures.insert(picture);
        if (ReportMissing)
            std::cerr << "glimmora-tool: picture " << picture << ": " << why << "\n";
    }
    return loaded;
}

bool TToolInterface::HasPicture(const std::string& picture)
{
    return Surfaces.IndexOfSurface(picture) >= 0 || LoadPicture(picture);
}
