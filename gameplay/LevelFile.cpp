// Reading a level file: its elements are applied in a fixed order by a table of rows, then
// the pictures it names are loaded and the previous level's pictures released.
#include "gameplay/LevelFile.h"

#include "effects/QelFXObjects.h"
#include "foundation/DataSource.h"
#include "foundation/QelLog.h"
#include "foundation/Files.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "gameplay/Level.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// The only text logged for a load that fails and for a file applied with a problem; a failed read
// or an empty document returns false after it, while a problem still lets the load return true.
const char kLoadError[] = "Error LoadLevel";
constexpr int32_t kReadyDelay = 2000;      // ms before a loaded level may be played
// The complete count given to each piece type that gets no number from CountCompleteFishes, and to
// every type when the outfit list replaces the file's types.
constexpr int32_t kDefaultCompleteCount = 4;
constexpr int32_t kKabinkaRandomLow = 3;   // the random number each fitting cabin gets
constexpr int32_t kKabinkaRandomHigh = 6;
// LoadLevel asks for this picture on every call, before the file is read, so it is requested even
// when the read then fails.
const std::string kTimeLine = "TimeLine.png";

// How one element is looked up below the level element.
enum class TFound { Direct, Deep };

// A document being applied: the level, what it may use, and whether anything was wrong.
struct TApply {
    // TApply is built once per document in LoadLevelText and handed to every Apply function, so
    // they all write into the same level and report into the same Clean flag.
    tLevel& Level;
    const TLevelLoadContext& Context;
    // Gates the PrepareHeaps callback; the heap records themselves are read whether or not it is
    // set.
    bool WithHeaps = false;
    // Only ApplyLentas clears it, when a path script throws. LoadLevelText checks it at the end
    // and logs kLoadError but still returns true.
    bool Clean = true;

    void Problem() { Clean = false; }
};

int32_t Int(const TQelXMLTag& tag, std::string_view name) { return LeadingInt(tag.AttributeValue(name)); }

// "true"/"false" in any case; a missing or other value gives fallback.
bool Bool(const TQelXMLTag& tag, std::string_view name, bool fallback)
{
    // A missing attribute gives fallback. A present one is decided by StrictBool alone, and a
    // value it cannot read gives false whatever fallback is.
    const TQelParserAttribute* attribute = tag.GetAttributeByName(name);
    if (!attribute)
        return fallback;
    return StrictBool(attribute->Value).value_or(false);
}

uint8_t Byte(const TQelXMLTag& tag, std::string_view name)
{
    // Clamped before narrowing, so "300" gives 255 and "-5" gives 0 instead of wrapping.
    return static_cast<uint8_t>(std::clamp(Int(tag, name), 0, 255));
}

// "x,y": x before the first comma, y after it.
TPoint Point(std::string_view text)
{
    // "12,34" gives {12, 34}. "7" has no comma and gives {7, 0}. Anything after a second comma is
    // read by LeadingInt as part of y.
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return {LeadingInt(text), 0};
    return {LeadingInt(text.substr(0, comma)), LeadingInt(text.substr(comma + 1))};
}

// The pieces of a list, each one followed by the separator; text after the last
// separator is not an entry. Entries are trimmed.
std::vector<std::string> Terminated(std::string_view text, char separator)
{
    std::vector<std::string> items;
    size_t start = 0;
    // Each pass takes the text between start and the next separator. "a;;b;c" gives "a", "", "b",
    // and the trailing "c" is dropped because no separator follows it. Empty pieces are kept.
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        items.push_back(Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    return items;
}

// A list whose last entry may lack its separator.
std::vector<std::string> Separated(std::string_view text, char separator)
{
    std::string withEnd(text);
    // Appending the separator only when it is missing means "a;b" and "a;b;" both give {"a", "b"}.
    // An empty text becomes ";" and yields one empty entry, which callers must skip.
    if (withEnd.empty() || withEnd.back() != separator)
        withEnd += separator;
    return Terminated(withEnd, separator);
}

// Piece type names, unknown ones skipped.
std::vector<int32_t> TypeList(const tLevel& level, std::string_view text)
{
    std::vector<int32_t> types;
    // Unlike Separated, a last name without its ';' is lost here. The indexes come from
    // level.Types(), not from LevelFishes.
    for (const std::string& name : Terminated(text, ';')) {
        int32_t index = level.Types().IndexByName(name);
        if (index >= 0)
            types.push_back(index);
    }
    return types;
}

void ApplyLentas(TApply& a, const TQelXMLTag& tag)
{
    TLevelScene& scene = a.Level.Scene;
    scene.LentaImage = tag.AttributeValue("Image");
    scene.LentaFrequency = Int(tag, "Frequency");
    // The attribute is read under the name "Paticle". Its picture is loaded and sized at once, and
    // it is listed again by LevelPictureNames.
    scene.LentaParticle.Name = tag.AttributeValue("Paticle");
    if (!scene.LentaParticle.Name.empty()) {
        a.Level.Pictures().LoadPicture(scene.LentaParticle.Name);
        a.Level.Pictures().PictureSize(scene.LentaParticle.Name, scene.LentaParticle.Width,
                                       scene.LentaParticle.Height);
    }
    // Every child element becomes a belt, whatever its tag name, in document order.
    for (const auto& child : tag.Children) {
        TLenta lenta;
        lenta.BornPeriod = Int(*child, "BornPeriod");
        if (const TQelXMLTag* path = child->GetChildByName("Path")) {
            try {
                lenta.SetPathScript(path->Text);
            } catch (const EQelFXError&) {
                a.Problem();  // the belt stays, without a path it does nothing
            }
        }
        a.Level.Lentas.push_back(std::move(lenta));
    }
}

void ApplyBackGround(TApply& a, const TQelXMLTag& tag) { a.Level.Scene.BackPicture = tag.AttributeValue("BackPicture"); }

void ApplyLevelFishes(TApply& a, const TQelXMLTag& tag)
{
    tLevel& level = a.Level;
    level.LevelFishes = TypeList(level, tag.Text);
    // Every type first gets the default, so the counts are as long as the types. With three types
    // and "5,6" the result is {5, 6, 4}.
    level.CountCompleteFishes.assign(level.LevelFishes.size(), kDefaultCompleteCount);
    if (const TQelParserAttribute* counts = tag.GetAttributeByName("CountCompleteFishes")) {
        std::vector<std::string> numbers = Separated(counts->Value, ',');
        // Counts beyond the piece types have no type to belong to.
        size_t n = std::min(numbers.size(), level.CountCompleteFishes.size());
        for (size_t i = 0; i < n; ++i)
            level.CountCompleteFishes[i] = LeadingInt(numbers[i]);
    }
}

struct TStateName {
    std::string_view Name;
    TLevelState State;
};
// Matched without case against the trimmed LevelState attribute. An absent or unknown value leaves
// lsAero.
constexpr TStateName kStates[] = {
    {"lsAero", TLevelState::lsAero}, {"lsTort", TLevelState::lsTort}, {"lsPeople", TLevelState::lsPeople},
    {"lsHim", TLevelState::lsHim},   {"lsPixel", TLevelState::lsPixel},
};

void ApplyParams(TApply& a, const TQelXMLTag& tag)
{
    TLevelScene& scene = a.Level.Scene;
    TBoxGrid& box = a.Level.Box;
    std::string state = Trim(tag.AttributeValue("LevelState"));
    scene.LevelState = TLevelState::lsAero;
    for (const TStateName& row : kStates)
        if (EqualsNoCase(row.Name, state))
            scene.LevelState = row.State;
    scene.ShiftLentaY = Int(tag, "ShiftLentaY");
    scene.SpecialFish = Bool(tag, "SpecialFish", false);
    scene.SpecialFishPeriod = Int(tag, "SpecialFishPeriod");
    scene.Bonus = Bool(tag, "Bonus", false);
    // These sizes are what ApplyPutFishes later uses to size its grid. That works because
    // kTypeElements runs before kPlaceElements.
    box.BoxWidth = Byte(tag, "BoxWidth");
    box.BoxHeght = Byte(tag, "BoxHeght");
    box.CellWidth = Int(tag, "CellWidth");
    box.CellHeght = Int(tag, "CellHeght");
    scene.Stoika.Name = tag.AttributeValue("Stoika");
    scene.Cursor.Name = tag.AttributeValue("Cursor");
    box.CellFrame.Name = tag.AttributeValue("CellFrame");
    box.DrawBoxCells = Bool(tag, "DrawBoxCells", true);
    // Without the attribute BoxShift keeps its earlier value, since ResetLevel does not touch Box.
    if (const TQelParserAttribute* shift = tag.GetAttributeByName("BoxShift"))
        box.BoxShift = Point(shift->Value);
}

void ApplyHeapPictures(TApply& a, const TQelXMLTag& tag)
{
    for (const auto& child : tag.Children) {
        tHeapRec heap;
        heap.FileName = child->AttributeValue("FileName");
        heap.Pos = Point(child->AttributeValue("Pos"));
        heap.Angle = Int(*child, "Angle");
        heap.Flip = Bool(*child, "Flip", false);
        heap.AnimeFiles = child->AttributeValue("AnimeFiles");
        // Every record read from the file is marked Loaded.
        heap.Loaded = true;
        a.Level.Scene.HeapPictures.push_back(std::move(heap));
    }
    // The callback runs once, after all heap records are appended, so it sees the whole list.
    if (a.WithHeaps && a.Context.PrepareHeaps)
        a.Context.PrepareHeaps(a.Level);
}

void ApplyHintFishes(TApply& a, const TQelXMLTag& tag)
{
    TLevelHints& hints = a.Level.Scene.Hints;
    hints.HasHintFishes = true;
    hints.HintEffect = Bool(tag, "HintEffect", true);
    // Points are added in Pos1..Pos3 order and missing ones are skipped. With only Pos1 and Pos3
    // present, Pos3's point ends up at index 1.
    for (const char* name : {"Pos1", "Pos2", "Pos3"})
        if (const TQelParserAttribute* pos = tag.GetAttributeByName(name))
            hints.HintPoints.push_back(Point(pos->Value));
    hints.HintFishes = TypeList(a.Level, tag.Text);
}

struct TBonusEntry {
    std::string_view Name;
    TFishKind Kind;
};
// Compared with ==, so a bonus name matches only in exactly this case.
constexpr TBonusEntry kBonusEntries[] = {
    {"plus1", TFishKind::PlusOne},
    {"pause", TFishKind::Pause},
    {"reverce", TFishKind::Reverse},
    {"transform", TFishKind::Transform},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ApplyAddFishesList(TApply& a, const TQelXMLTag& tag)
{
    // Empty pieces, such as the one an empty Fishes value produces, are skipped. Each remaining
    // piece is tried as a bonus name, then as the digit form, then as a type name. An unknown name
    // adds nothing.
    for (const std::string& text : Separated(tag.AttributeValue("Fishes"), ';')) {
        if (text.empty())
            continue;
        TAddFishEntry entry;
        auto bonus = std::find_if(std::begin(kBonusEntries), std::end(kBonusEntries),
                                  [&](const TBonusEntry& row) { return row.Name == text; });
        if (bonus != std::end(kBonusEntries)) {
            entry.Kind = bonus->Kind;
        } else if (text.find('-') != std::string::npos && text.size() >= 3 && IsDigit(text[0]) &&
                   IsDigit(text[2])) {
            // "a-b": the level's piece type a and its part b, one digit each.
            entry.TypeDigit = text[0] - '0';
            // "2-1" gives TypeDigit 2 and Part 1. "12-3" fails the test, because its third
            // character is '-', and is looked up as a type name.
            entry.Part = text[2] - '0';
        } else {
            entry.TypeIndex = a.Level.Types().IndexByName(text);
            if (entry.TypeIndex < 0)
                continue;
        }
        a.Level.Scene.AddFishesList.push_back(entry);
    }
}

void ApplyDialogList(TApply& a, const TQelXMLTag& tag)
{
    for (const auto& child : tag.Children)
        a.Level.Scene.DialogList.push_back({child->AttributeValue("FileName"), Int(*child, "TimeStart")});
    // Playback of the dialogs starts again from the first one after each load.
    a.Level.DialogIndex = 0;
}

void ApplyPosKabinki(TApply& a, const TQelXMLTag& tag)
{
    // Each cabin draws its own random number, so the order of the children decides which number
    // from the sequence each one gets.
    for (const auto& child : tag.Children)
        a.Level.Scene.PosKabinki.push_back(
            {Int(*child, "X"), Int(*child, "Y"), a.Level.Random().Between(kKabinkaRandomLow, kKabinkaRandomHigh)});
}

void ApplyAddPictures(TApply& a, const TQelXMLTag& tag)
{
    for (const auto& child : tag.Children) {
        TAddPicture picture;
        picture.FileName = child->AttributeValue("Add_BackPicture");
        picture.X = Int(*child, "Add_BackPicture_X");
        picture.Y = Int(*child, "Add_BackPicture_Y");
        // Left, Top, Right and Bottom stay raw here. LoadLevelPictures later turns them into the
        // picture's width and height.
        picture.Left = Int(*child, "Left");
        picture.Top = Int(*child, "Top");
        picture.Right = Int(*child, "Right");
        picture.Bottom = Int(*child, "Bottom");
        a.Level.Scene.AddPictures.push_back(std::move(picture));
    }
}

void ApplyPersPosition(TApply& a, const TQelXMLTag& tag)
{
    for (const auto& child : tag.Children)
        a.Level.Scene.PersPosition.push_back({Int(*child, "X"), Int(*child, "Y"), false});
}

void ApplyEffects(TApply& a, const TQelXMLTag& tag)
{
    for (const auto& child : tag.Children)
        a.Level.Scene.Effects.push_back({child->AttributeValue("FileName"), Int(*child, "ShiftX"), Int(*child, "ShiftY")});
}

// Rows fill the grid from the top; numbers beyond the grid's width or rows beyond its
// height have no cell and are left out.
void ApplyPutFishes(TApply& a, const TQelXMLTag& tag)
{
    // Cells are indexed from 1. Index 0 of both dimensions is allocated but left unset, and assign
    // discards any grid from an earlier load.
    TBoxGrid& box = a.Level.Box;
    box.PutFishes.assign(static_cast<size_t>(box.BoxWidth) + 1,
                         std::vector<TPutFish>(static_cast<size_t>(box.BoxHeght) + 1));
    // Child r fills the cells [k][r + 1]. A grid three cells high takes only the first three
    // children.
    for (size_t r = 0; r < tag.Children.size() && r + 1 <= box.BoxHeght; ++r) {
        std::string row = tag.Children[r]->Text;
        // Tabs become spaces, so one space-delimited scan splits on both.
        std::replace(row.begin(), row.end(), '\t', ' ');
        size_t k = 0;
        size_t pos = 0;
        while (pos < row.size()) {
            size_t start = row.find_first_not_of(' ', pos);
            if (start == std::string::npos)
                break;
            size_t end = row.find(' ', start);
            if (end == std::string::npos)
                end = row.size();
            ++k;
            if (k <= box.BoxWidth) {
                int32_t number = LeadingInt(std::string_view(row).substr(start, end - start));
                // Only the last decimal digit is kept, without sign: "23" stores 3 and "-7" stores
                // 7. The second field marks the cell as given.
                box.PutFishes[k][r + 1] = {static_cast<uint8_t>(std::abs(number % 10)), true};
            }
            pos = end;
        }
    }
}

// The elements in the order they are applied; the level's own steps run between them.
struct TElementRow {
    std::string_view Name;
    TFound Found;
    void (*Apply)(TApply&, const TQelXMLTag&);
};
// The four tables run in this order in LoadLevelText. A sceneOnly load stops after this one, and
// the other steps run between the later tables.
constexpr TElementRow kSceneElements[] = {
    {"Lentas", TFound::Direct, ApplyLentas},
    {"BackGround", TFound::Deep, ApplyBackGround},
};
constexpr TElementRow kTypeElements[] = {
    {"LevelFishes", TFound::Direct, ApplyLevelFishes},
    {"Params", TFound::Deep, ApplyParams},
};
constexpr TElementRow kHeapElements[] = {
    {"HeapPictures", TFound::Direct, ApplyHeapPictures},
    {"HintFishes", TFound::Direct, ApplyHintFishes},
    {"AddFishesList", TFound::Direct, ApplyAddFishesList},
    {"DialogList", TFound::Direct, ApplyDialogList},
    {"PosKabinki", TFound::Direct, ApplyPosKabinki},
};
constexpr TElementRow kPlaceElements[] = {
    {"AddPictures", TFound::Deep, ApplyAddPictures},
    {"PersPosition", TFound::Deep, ApplyPersPosition},
    {"Effects", TFound::Deep, ApplyEffects},
    {"PutFishes", TFound::Deep, ApplyPutFishes},
};

template <size_t N>
void ApplyRows(TApply& a, const TQelXMLTag& root, const TElementRow (&rows)[N])
{
    for (const TElementRow& row : rows) {
        // Direct looks only at the root's own child of that name, while Deep searches further
        // down. A missing element skips its row silently, and each row is applied at most once.
        const TQelXMLTag* tag = row.Found == TFound::Direct ? root.GetChildByName(row.Name) : root.FindChildByName(row.Name);
        if (tag)
            row.Apply(a, *tag);
    }
}

void Progress(const TLevelLoadContext& context, int32_t percent)
{
    // No progress object means no report; LoadLevel nulls it when progress is not to be shown.
    if (context.Progress)
        context.Progress->SetPercent(percent);
}

void AddName(std::vector<std::string>& names, const std::string& name)
{
    // Empty names are ignored, and a repeated name keeps its first position. The check is a linear
    // search of the list.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The pictures the level names, in the order of the file.
std::vector<std::string> LevelPictureNames(const tLevel& level)
{
    std::vector<std::string> names;
    // Heap AnimeFiles and effect files are not part of this list, so they are neither loaded nor
    // kept from release here.
    AddName(names, level.Scene.LentaImage);
    AddName(names, level.Scene.LentaParticle.Name);
    AddName(names, level.Scene.BackPicture);
    AddName(names, level.Scene.Stoika.Name);
    AddName(names, level.Scene.Cursor.Name);
    AddName(names, level.Box.CellFrame.Name);
    for (const tHeapRec& heap : level.Scene.HeapPictures)
        AddName(names, heap.FileName);
    for (const TAddPicture& picture : level.Scene.AddPictures)
        AddName(names, picture.FileName);
    return names;
}

void SizeOf(ILevelPictures& pictures, TPictureRef& ref)
{
    if (!ref.Name.empty())
        pictures.PictureSize(ref.Name, ref.Width, ref.Height);
}

// Loads what the level names and the store lacks, then lets go of the previous level's
// pictures that this level does not use.
void LoadLevelPictures(tLevel& level, const TLevelLoadContext& context)
{
    ILevelPictures& pictures = level.Pictures();
    // The list is also the level's record of what it uses. The next load compares against it
    // through PreviousPictures.
    level.LoadedPictures = LevelPictureNames(level);
    for (const std::string& name : level.LoadedPictures)
        if (!pictures.HasPicture(name))
            pictures.LoadPicture(name);
    SizeOf(pictures, level.Scene.Stoika);
    SizeOf(pictures, level.Scene.Cursor);
    SizeOf(pictures, level.Box.CellFrame);
    for (TAddPicture& picture : level.Scene.AddPictures) {
        pictures.PictureSize(picture.FileName, picture.Width, picture.Height);
        // Either bound being non-zero replaces the picture's own size with the rectangle's. Left
        // 10, Right 50, Top 5, Bottom 45 gives 40 by 40, and a bound below its start gives 0.
        if (picture.Right != 0 || picture.Bottom != 0) {
            picture.Width = std::max(0, picture.Right - picture.Left);
            picture.Height = std::max(0, picture.Bottom - picture.Top);
        }
    }
    if (context.PreviousPictures) {
        std::set<std::string> used(level.LoadedPictures.begin(), level.LoadedPictures.end());
        // A previous picture is released only when this level does not name it and the store does
        // not call it permanent. The previous list is then replaced so the following load frees
        // this level's pictures in turn.
        for (const std::string& name : *context.PreviousPictures)
            if (!used.count(name) && !pictures.IsPermanent(name))
                pictures.ReleasePicture(name);
        *context.PreviousPictures = level.LoadedPictures;
    }
}

// The level's lists and its running state are emptied before a file is applied, so a
// level object can load again (the demo levels do) without anything of its previous run:
// customers, the belt's running fields, the flow, the score and the result counters. What
// the belt is set up with (the bonuses bought, births by the rules or by a demo) stays.
void ResetLevel(tLevel& level)
{
    level.Scene.PersPosition.clear();
    level.Scene.AddFishesList.clear();
    level.Scene.HeapPictures.clear();
    level.Scene.DialogList.clear();
    level.Scene.PosKabinki.clear();
    level.Scene.AddPictures.clear();
    level.Scene.Effects.clear();
    level.Scene.Hints = {};
    level.LevelFishes.clear();
    level.CountCompleteFishes.clear();
    level.Lentas.clear();

    // The belt is rebuilt from defaults, carrying over only Bonuses and RuleBirths; everything
    // else on it starts over.
    TBelt fresh;
    fresh.Bonuses = level.Belt.Bonuses;
    fresh.RuleBirths = level.Belt.RuleBirths;
    level.Belt = std::move(fresh);
    level.Play = TLevelPlay{};
    level.Times = TLevelTimes{};
    level.DialogIndex = 0;
}

}  // namespace

bool LoadLevelText(tLevel& level, std::string_view text, bool withHeaps, bool sceneOnly,
                   const TLevelLoadContext& context)
{
    TQelParser document;
    document.LoadFromText(text);
    // An unreadable or empty document returns before ResetLevel, so the level keeps its previous
    // contents.
    if (document.ChildCount() == 0) {
        level.WriteLog(level.FileName + " XML file does not has tags!");
        level.WriteLog(kLoadError);
        return false;
    }
    const TQelXMLTag& root = *document.GetChild(0);
    ResetLevel(level);
    Progress(context, 10);

    TApply a{level, context, withHeaps};
    ApplyRows(a, root, kSceneElements);
    // A scene-only load returns true after the belts and background alone. It loads no pictures
    // through LoadLevelPictures, and its progress stays at 10.
    if (sceneOnly) {
        if (!a.Clean)
            level.WriteLog(kLoadError);
        return true;
    }
    ApplyRows(a, root, kTypeElements);
    // With outfits supplied, the file's LevelFishes and its CountCompleteFishes are replaced,
    // every count going back to the default.
    if (level.Rules().Facts().PlayersOwnOutfits && context.OutfitTypes) {
        level.LevelFishes = *context.OutfitTypes;
        level.CountCompleteFishes.assign(level.LevelFishes.size(), kDefaultCompleteCount);
    }
    ApplyRows(a, root, kHeapElements);
    Progress(context, 20);
    ApplyRows(a, root, kPlaceElements);

    LoadLevelPictures(level, context);
    // The special-piece countdown starts from the period read in Params, or from its earlier value
    // when Params is absent.
    level.Belt.SpecialCountdown = level.Scene.SpecialFishPeriod;
    // A load at Now = 5000 becomes playable at 7000.
    level.Times.ReadyAt = context.Now + kReadyDelay;
    Progress(context, 30);
    if (!a.Clean)
        level.WriteLog(kLoadError);
    return true;
}

bool LoadLevel(tLevel& level, const std::string& fileName, const std::string& folder, bool withHeaps, bool sceneOnly,
               bool showProgress, const TLevelLoadContext& context)
{
    // Set first so the log lines of LoadLevelText name this file.
    level.FileName = fileName;
    level.Pictures().LoadPicture(kTimeLine);
    if (showProgress && context.Progress) {
        context.Progress->Show();
        context.Progress->SetPercent(1);
    }
    // LoadLevelText reports progress through the copy. Without showProgress the copy carries no
    // progress object, so the load stays silent.
    TLevelLoadContext quiet = context;
    if (!showProgress)
        quiet.Progress = nullptr;

    std::optional<std::vector<uint8_t>> bytes;
    if (!folder.empty()) {
        // With a folder, only a bare file name is looked up, matching the name in any case. Any
        // other name leaves bytes empty and fails below, and the data source is not tried.
        if (IsBareFileName(fileName))
            if (auto path = ResolveFileNoCase(std::filesystem::path(folder), fileName))
                bytes = ReadFileBytes(*path);
    } else if (context.Data) {
        bytes = context.Data->Read(fileName);
    }
    if (!bytes) {
        level.WriteLog(kLoadError);
        return false;
    }
    // The bytes are read as text in place, with no conversion of encoding.
    return LoadLevelText(level, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                         withHeaps, sceneOnly, quiet);
}

std::string LevelScenePicture(const TDataSource& data, const std::string& fileName)
{
    const std::optional<std::vector<uint8_t>> bytes = data.Read(fileName);
    // A file the source cannot read gives an empty name, as do a document without a root element
    // and a root with no BackGround below it.
    if (!bytes)
        return {};
    // A damaged file only means no scene to show before its day; the day reports it.
    return LogAndCarryOn(nullptr, "", std::string(), [&] {
        TQelParser document;
        document.LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        const TQelXMLTag* root = document.ChildCount() > 0 ? document.GetChild(0) : nullptr;
        // Found with the same Deep search that ApplyRows uses for BackGround.
        const TQelXMLTag* scene = root ? root->FindChildByName("BackGround") : nullptr;
        return scene ? scene->AttributeValue("BackPicture") : std::string();
    });
}
