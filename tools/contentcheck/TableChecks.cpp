// The game's tables and level files through their loaders: piece types, customers, the
// shop, the episodes (resolved through the tables read before them) and the levels (on
// the piece type table, with their pictures in the store).
#include "tools/contentcheck/CheckContext.h"
#include "tools/contentcheck/GarmentColours.h"
#include "tools/contentcheck/LoaderChecks.h"

#include "effects/QelFXBase.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFile.h"
#include "gameplay/SurfLevelPictures.h"

#include <algorithm>

namespace {

// The non-empty names of a ";" list, the last one with or without its ";".
std::vector<std::string> Names(std::string_view text)
{
    // Collects each trimmed piece between ";" separators and drops the empty ones, so "a; b;c"
    // gives a, b and c, and "a;" gives only a.
    std::vector<std::string> names;
    size_t start = 0;
    // The loop runs once more with start equal to the size, so a last name without its ";" is
    // still read; an empty tail there is dropped.
    while (start <= text.size()) {
        // When no ";" is left, find gives npos and the min clamps the end to the end of the text.
        size_t end = std::min(text.find(';', start), text.size());
        std::string name = Trim(text.substr(start, end - start));
        if (!name.empty())
            names.push_back(name);
        // Stepping past the ";" also ends the loop: after the last piece, end is the size and
        // start becomes size + 1.
        start = end + 1;
    }
    return names;
}

// An empty name is reported on its own, so Exists is only asked about a real name.
void NeedFile(const TCheckedFile& file, const std::string& what, const std::string& name, TCheckReport& report)
{
    if (name.empty())
        report.Error(file.Name, what + " names no file");
    else if (!file.Source.Exists(name))
        report.Error(file.Name, what + ": \"" + name + "\" is not in the archive");
}

// The picture is loaded through the context rather than only looked up, so a file that is present
// but does not load is reported too.
void NeedPicture(const TCheckedFile& file, const std::string& what, const std::string& name, TCheckReport& report)
{
    if (name.empty())
        report.Error(file.Name, what + " names no picture");
    else if (!file.Context.LoadPicture(name))
        report.Error(file.Name, what + ": the picture \"" + name + "\" is not in the archive or does not load");
}

}  // namespace

// The loader's own messages are captured while it reads and reported first; the checks below then
// go over the types it kept.
void CheckPieceTypes(const TCheckedFile& file, TCheckReport& report)
{
    TFishkaTypes types;
    ReportLoaderLines(file,
                      file.Context.Capture([&] { types.LoadFishkaTypesText(file.Text(), file.Context.GameLog); }),
                      report);
    for (const TFishkaType& type : types.Items) {
        const std::string what = "piece type \"" + type.Name + "\"";
        if (type.Name.empty())
            report.Error(file.Name, "a piece type without Name");
        else if (types.IndexByName(type.Name) != &type - types.Items.data())
            report.Error(file.Name, what + " is given twice (levels and episodes find the first)");
        if (type.Pieces.empty()) {
            report.Error(file.Name, what + " has no pieces");
            // The check below reads Pieces.back(), which needs at least one piece.
            continue;
        }
        // The last combination is the complete outfit: it carries every part.
        const std::string& whole = type.Pieces.back().Hierarchy;
        // The last piece's Hierarchy, turned into parts, must count exactly PieceCount parts.
        if (PartCount(PartsFromDigits(whole)) != type.PieceCount)
            report.Error(file.Name, what + ": the last piece \"" + whole + "\" is not the whole of its " +
                                        std::to_string(type.PieceCount) + " parts");
    }
}

// Each customer needs a name, both pictures loadable, at least one animation, and for each
// animation an existing file and a percent range.
void CheckCustomers(const TCheckedFile& file, TCheckReport& report)
{
    TManTypeTable mans;
    ReportLoaderLines(file, file.Context.Capture([&] { mans.LoadMansText(file.Text(), file.Context.GameLog); }),
                      report);
    for (const TManTypes& man : mans.Items) {
        const std::string what = "customer \"" + man.Name + "\"";
        if (man.Name.empty())
            report.Error(file.Name, "a customer type without Name");
        NeedPicture(file, what + " Pict", man.Pict, report);
        NeedPicture(file, what + " thought bubble", man.Oblako, report);
        if (man.Animes.empty())
            report.Error(file.Name, what + " has no animation");
        for (const TManAnime& anime : man.Animes) {
            NeedFile(file, what + " AnimeFiles", anime.AnimeFiles, report);
            // A valid range keeps 0 <= Begin <= End <= 100: Begin 0 and End 100 pass, while Begin
            // 80 and End 40 are reported.
            if (anime.Begin < 0 || anime.End > 100 || anime.Begin > anime.End)
                report.Error(file.Name, what + ": Begin " + std::to_string(anime.Begin) + " and End " +
                                            std::to_string(anime.End) + " are no range of 0..100 percent");
        }
    }
    // Checked after the loop, so an empty table gives this one line and nothing else.
    if (mans.Items.empty())
        report.Error(file.Name, "no customer types");
}

// An upgrade whose ID FindUpgrade resolves to another index repeats an earlier ID; only the later
// copies are reported.
void CheckShop(const TCheckedFile& file, TCheckReport& report)
{
    TShop shop;
    ReportLoaderLines(file, file.Context.Capture([&] { shop.LoadShopText(file.Text(), file.Context.GameLog); }),
                      report);
    for (const TShopUpgrade& upgrade : shop.Upgrades)
        if (shop.FindUpgrade(upgrade.ID) != &upgrade - shop.Upgrades.data())
            report.Error(file.Name, "the upgrade ID \"" + upgrade.ID + "\" is given twice (episodes find the first)");
}

void CheckEpisodes(const TCheckedFile& file, TCheckReport& report)
{
    TCheckContext& context = file.Context;
    // The episodes are resolved through the types, customers and music already in the context, and
    // every line left in Misses after loading becomes an error.
    TCheckedGameTables tables(context.Types, context.Mans, context.Music);
    TEpisods episods;
    ReportLoaderLines(file, context.Capture([&] {
        episods.LoadEpisodsText(file.Text(), tables, context.Shop, true, context.GameLog);
    }),
                      report);
    for (const std::string& miss : tables.Misses)
        report.Error(file.Name, miss);

    // What the loader passes over: upgrade IDs the shop lacks, and outfits without a price.
    TQelParser document;
    // The file is read again as plain XML, because the loader passes over upgrade IDs the shop
    // lacks.
    document.LoadFromText(file.Text());
    const TQelXMLTag* list = document.FindChildByName("Episods");
    // Without an Episods tag the loop does not run; episodes are numbered from 1 in the order of
    // their tags.
    for (size_t e = 0; list && e < list->Children.size(); ++e) {
        const std::string where = "episode " + std::to_string(e + 1);
        if (const TQelXMLTag* upgrades = list->Children[e]->GetChildByName("UpgradeList"))
            for (const std::string& id : Names(upgrades->AttributeValue("IDList")))
                if (context.Shop.FindUpgrade(id) < 0)
                    report.Error(file.Name, where + ": no upgrade \"" + id + "\" in Shop.xml");
    }
    // Each type index of each stage is checked; an index that Type does not resolve is skipped,
    // and a value of 0 or less counts as no price.
    for (size_t e = 0; e < episods.Items.size(); ++e)
        for (const auto& stage : episods.Items[e].LevelFishes)
            for (int32_t index : stage) {
                const TFishkaType* type = context.Types.Type(index);
                if (type && context.Shop.GetValueByFishkaTypes(type->Name, type->PieceCount) <= 0)
                    report.Error(file.Name, "episode " + std::to_string(e + 1) + ": the outfit \"" + type->Name +
                                                "\" has no value in Shop.xml, so customers pay nothing for it");
            }

    // The outfits of one day must differ in symbol: for a player who cannot tell their colours
    // apart, the symbol is all there is.
    const TGarmentSymbols symbols = AssignGarmentSymbols(context.Types, episods);
    for (const std::string& clash :
         SymbolClashErrors(context.Types, symbols, GameDays(file.Source, context.Types, episods)))
        report.Error(file.Name, clash);
}

void CheckLevel(const TCheckedFile& file, TCheckReport& report)
{
    TCheckContext& context = file.Context;
    // The level is loaded with the context's types, random source, log and a picture store over
    // this file's source.
    TSurfLevelPictures pictures(context.Surfaces, file.Source);
    TLevelLinks links;
    links.Types = &context.Types;
    links.Random = &context.Random;
    links.Log = &context.GameLog;
    links.Pictures = &pictures;
    tLevel level(links);
    level.FileName = file.Name;
    TLevelLoadContext load;
    load.Data = &file.Source;
    load.Now = context.Clock.NowMs();
    ReportLoaderLines(file, context.Capture([&] { LoadLevelText(level, file.Text(), false, false, load); }), report);

    TQelParser document;
    document.LoadFromText(file.Text());
    // Without a root tag there is nothing to inspect; the loader's lines are already reported.
    if (document.ChildCount() == 0)
        return;
    const TQelXMLTag& root = *document.GetChild(0);
    // The loader says only that something was wrong with a belt; this says what.
    if (const TQelXMLTag* lentas = root.GetChildByName("Lentas"))
        for (size_t i = 0; i < lentas->Children.size(); ++i) {
            const TQelXMLTag* path = lentas->Children[i]->GetChildByName("Path");
            if (!path) {
                report.Error(file.Name, "belt " + std::to_string(i + 1) + " has no Path");
                continue;
            }
            try {
                // Only the error is wanted: the morph is built to see whether CreatePathMorph
                // throws, and the result is dropped.
                CreatePathMorph(path->Text, 2);
            } catch (const EQelFXError& e) {
                report.Error(file.Name, "belt " + std::to_string(i + 1) + ": Path: " + e.what());
            }
        }
    for (const char* list : {"LevelFishes", "HintFishes"})
        if (const TQelXMLTag* tag = root.GetChildByName(list)) {
            for (const std::string& name : Names(tag->Text))
                if (context.Types.IndexByName(name) < 0)
                    report.Error(file.Name, std::string(list) + ": no piece type \"" + name + "\" in FishkaTypes.xml");
            // The loader reads only names closed by ";".
            std::string_view text = tag->Text;
            // Whatever follows the last ";" is the unread part: "A;B;C" leaves "C", and a text
            // without any ";" is unread as a whole.
            size_t last = text.rfind(';');
            std::string rest = Trim(last == std::string_view::npos ? text : text.substr(last + 1));
            if (!rest.empty())
                report.Error(file.Name, std::string(list) + ": \"" + rest + "\" lacks its closing \";\" and is not read");
        }
    // Only a day of the Belt kind needs belts; other kinds pass without them.
    if (level.Kind() == TDayKind::Belt && level.Lentas.empty())
        report.Error(file.Name, "a standard level without belts");

    // Generated surfaces have no file in the archive, so they are left out of this check.
    for (const std::string& name : level.LoadedPictures)
        if (!pictures.HasPicture(name) && !IsGeneratedSurface(name))
            report.Error(file.Name, "the picture \"" + name + "\" is not in the archive or does not load");
    // Every piece picture of every type the level uses must load, not only the pictures the level
    // itself named.
    for (int32_t index : level.LevelFishes)
        if (const TFishkaType* type = context.Types.Type(index))
            for (const TFishPiece& piece : type->Pieces)
                NeedPicture(file, "piece type \"" + type->Name + "\"", piece.FileName, report);
    for (const TSceneEffect& effect : level.Scene.Effects)
        NeedFile(file, "scene effect", effect.FileName, report);
    for (const TLevelDialog& dialog : level.Scene.DialogList)
        NeedFile(file, "dialog", dialog.FileName, report);
}
