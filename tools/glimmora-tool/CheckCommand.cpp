// glimmora-tool check: every data file of an archive through its strict checker; and
// glimmora-tool colours: how far apart the outfits of each day are in colour, for players
// with and without a colour vision deficiency.
#include "tools/glimmora-tool/ToolCommand.h"

#include "graphics/ImageCodec.h"
#include "tools/contentcheck/CheckContext.h"
#include "tools/contentcheck/ContentCheck.h"
#include "tools/contentcheck/GarmentColours.h"

#include <iostream>

// Flags may stand anywhere among the arguments; the first other argument is the archive folder,
// and the rest are passed to CheckContent as program files. For example, "check data
// GameParams.xml -v" checks folder data with the extra file GameParams.xml and prints the notes.
static int Check(const TToolCommand& self, const std::vector<std::string>& args)
{
    bool verbose = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "-v" || a == "--verbose")
            verbose = true;
        else
            files.push_back(a);
    }
    // With no archive there is nothing to open, so only the usage is shown. This also keeps
    // files.begin() + 1 below valid.
    if (files.empty())
        return ToolUsage(self);
    TDataSource source(std::make_unique<TFileFolder>(files[0]));
    TCheckReport report = CheckContent(source, std::vector<std::string>(files.begin() + 1, files.end()));
    if (verbose)
        for (const std::string& note : report.Notes)
            std::cout << note << "\n";
    for (const std::string& error : report.Errors)
        std::cout << "Error " << error << "\n";
    // The count of checked files is taken from Notes, so the summary appears even when the notes
    // themselves are not printed without -v.
    std::cout << report.Notes.size() << " files checked, " << report.Errors.size() << " errors\n";
    // The exit code is 1 for any error and 0 otherwise, so scripts can test the result.
    return report.Errors.empty() ? 0 : 1;
}

static int Colours(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ToolUsage(self);
    TDataSource source(std::make_unique<TFileFolder>(args[0]));
    TCheckContext context(source);
    // With no types or episodes there are no days to compare, so the command stops with exit code
    // 1 before measuring anything.
    if (context.Types.Count() == 0 || context.Episods.Count() == 0) {
        std::cerr << "colours: " << args[0] << " holds no piece types or no episodes\n";
        return 1;
    }
    // A part is measured as a level shows it: loaded by the game's picture store, in the
    // type's colour offsets.
    const TPartColour colour = [&](int32_t index, int part) -> std::optional<TRgb> {
        const TFishkaType* type = context.Types.Type(index);
        const std::string work = "__colour";
        context.Surfaces.DeleteSurface(work);
        if (!type || !context.Surfaces.LoadSurfFromFileOrFileFolder(
                         source, type->FileName + "_" + std::to_string(part) + ".png", work))
            return std::nullopt;
        const TFishColor& offsets = type->Colors[0];
        if (offsets.Hue != 0 || offsets.Saturation != 0 || offsets.Lightnes != 0)
            context.Surfaces.AdjustHls(work, offsets.Hue, offsets.Saturation, offsets.Lightnes);
        std::vector<uint8_t> png;
        if (!context.Surfaces.SaveSurfaceToPng(work, png))
            return std::nullopt;
        return ClothColour(DecodePng(png));
    };
    // CompareDayColours calls the colour lambda for the parts it measures. The report then
    // combines those distances with the per-shop symbols.
    const std::vector<TGameDay> days = GameDays(source, context.Types, context.Episods);
    const TGarmentSymbols symbols = AssignGarmentSymbols(context.Types, context.Episods);
    std::cout << ColourReportText(context.Types, symbols, days, CompareDayColours(context.Types, days, colour));
    return 0;
}

void AddCheckCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"check", "ARCHIVE [PROGRAM_FILE...] [-v]",
                        "Checks every file of the archive (and files beside the program, such as GameParams.xml)\n"
                        "      strictly; prints each error and exits 1 when there is any. -v names each file's check.",
                        Check});
    commands.push_back({"colours", "ARCHIVE",
                        "For each shop, the two outfit types of one day whose colours are closest (CIE76 in CIE Lab)\n"
                        "      with normal vision and simulated protanopia, deuteranopia and tritanopia, the days where\n"
                        "      they differ by less than 20, and the symbols that tell the shop's outfits apart.",
                        Colours});
}
