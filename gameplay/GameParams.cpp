// Reading "GameParams.xml" into the game parameters.
#include "gameplay/GameParams.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "foundation/MemoryStream.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"

#include <exception>

namespace {

// Loads the game's tuning file: its bytes are read, unscrambled with the data key unless they are
// already plain text, then parsed as XML whose root must be GamePlayParams. Helper readers take
// each element by name and fall back to defaults or empty values when it is missing. Any failure,
// whether an unreadable file, no tags, the wrong root or a parser exception, writes one log line
// and returns a default TGameParams, so loading never stops the game. BeltTuning then copies the
// fields the belt uses into its own struct.
const char kLoadError[] = "Error LoadGameParams: ";
const char kNoTags[] = "XML file does not has tags!";
// Added after every failure message except the no-tags one.
const char kZeroNote[] = "; every game parameter is 0";

// An attribute of the element, or else the text of its child element of that name (content
// may write list entries either way); empty when it has neither.
std::string AttributeOrChild(const TQelXMLTag& tag, std::string_view name)
{
    // When both are present the attribute wins over the child element.
    if (const TQelParserAttribute* attribute = tag.GetAttributeByName(name))
        return attribute->Value;
    if (const TQelXMLTag* child = tag.GetChildByName(name))
        return child->Text;
    return {};
}

double RealOf(const TQelXMLTag& tag, std::string_view name) { return XMLStrToFloat(AttributeOrChild(tag, name)); }

int32_t IntElement(const TQelXMLTag& root, std::string_view name, int32_t fallback)
{
    const TQelXMLTag* tag = root.GetChildByName(name);
    // A missing element gives the fallback. A present one is read by LeadingInt from its text.
    return tag ? LeadingInt(tag->Text) : fallback;
}

TScreenMusic MusicElement(const TQelXMLTag& root, std::string_view name)
{
    const TQelXMLTag* tag = root.GetChildByName(name);
    // A missing element gives empty music. Otherwise the text is the music and StartPattern comes
    // from its attribute.
    if (!tag)
        return {};
    return {tag->Text, tag->AttributeValue("StartPattern")};
}

// Every child of the list is an entry, whatever its name.
std::vector<TSpeedInterval> Intervals(const TQelXMLTag& root, std::string_view name)
{
    std::vector<TSpeedInterval> intervals;
    if (const TQelXMLTag* list = root.GetChildByName(name))
        for (const auto& entry : list->Children)
            intervals.push_back({LeadingInt(AttributeOrChild(*entry, "Value")), RealOf(*entry, "KoeffSpeed")});
    return intervals;
}

TLevelTimeParams Timers(const TQelXMLTag& root)
{
    TLevelTimeParams timers;
    const TQelXMLTag* tag = root.GetChildByName("BonusTimers");
    // With no BonusTimers element every timer keeps its default from TLevelTimeParams.
    if (!tag)
        return timers;
    timers.NewKostum = RealOf(*tag, "NewKostum");
    timers.NewLevel = RealOf(*tag, "NewLevel");
    timers.NewEpisod = RealOf(*tag, "NewEpisod");
    timers.NewStartGame = RealOf(*tag, "NewStartGame");
    timers.LoseLevel = RealOf(*tag, "LoseLevel");
    timers.Deduction1 = RealOf(*tag, "Deduction1");
    timers.Deduction2 = RealOf(*tag, "Deduction2");
    timers.Deduction3 = RealOf(*tag, "Deduction3");
    timers.EpisodeTimes = RealOf(*tag, "EpisodeTimes");
    return timers;
}

// The three integer parameters fall back to their named defaults when missing. Music, interval
// lists and the money bag time follow the rules of their own readers.
TGameParams ReadRoot(const TQelXMLTag& root)
{
    TGameParams params;
    params.ParamReverceLenta = IntElement(root, "ParamReverceLenta", kDefaultParamReverceLenta);
    params.ParamPauseLenta = IntElement(root, "ParamPauseLenta", kDefaultParamPauseLenta);
    params.HintButtonDuration = IntElement(root, "HintButtonDuration", kDefaultHintButtonDuration);
    params.MusicInTitle = MusicElement(root, "MusicInTitle");
    params.MusicInMap = MusicElement(root, "MusicInMap");
    params.MusicInCatalog = MusicElement(root, "MusicInCatalog");
    params.SpeedIntervals = Intervals(root, "SpeedIntervals");
    params.SpeedIntervalsAfterGoal = Intervals(root, "SpeedIntervalsAfterGoal");
    params.TimeShowMoneyBag = IntElement(root, "TimeShowMoneyBag", kDefaultTimeShowMoneyBag);
    params.BonusTimers = Timers(root);
    return params;
}

}  // namespace

TBeltTuning TGameParams::BeltTuning() const
{
    TBeltTuning tuning;
    tuning.ReverseParam = ParamReverceLenta;
    tuning.PauseDuration = ParamPauseLenta;
    // The interval lists are copied into the tuning, so it does not depend on these params living
    // on.
    tuning.SpeedIntervals = SpeedIntervals;
    tuning.SpeedIntervalsAfterGoal = SpeedIntervalsAfterGoal;
    tuning.TimeShowMoneyBag = TimeShowMoneyBag;
    return tuning;
}

std::string GameParamsText(std::vector<uint8_t> bytes)
{
    TMemoryStream loaded(std::move(bytes));
    // Plain text is used as it is; anything else is unscrambled with kDataKey into a second
    // stream.
    if (IsPlainText(loaded))
        return std::string(loaded.View());
    TMemoryStream plain;
    ScrambleStream(loaded, plain, kDataKey);
    return std::string(plain.View());
}

TGameParams ReadGameParamsText(std::string_view text, std::string_view fileName, TGameLog& log)
{
    // A broken file must never end the loading of the game: whatever happens is one line.
    try {
        TQelParser document;
        document.LoadFromText(text);
        // A document with no elements is logged under the file name alone, without the
        // LoadGameParams prefix.
        if (document.Children.empty()) {
            log.WriteLog(std::string(fileName) + kNoTags);
            return {};
        }
        const TQelXMLTag& root = *document.Children.front();
        // The root element's name is checked exactly, so any other first element gives default
        // params.
        if (root.Name != "GamePlayParams") {
            log.WriteLog(kLoadError + std::string(fileName) + ": the first element is " + root.Name +
                         ", not GamePlayParams" + kZeroNote);
            return {};
        }
        return ReadRoot(root);
    } catch (const std::exception& e) {
        log.WriteLog(kLoadError + std::string(fileName) + ": " + e.what() + kZeroNote);
        return {};
    }
}

TGameParams LoadGameParams(const std::filesystem::path& fileName, TGameLog& log)
{
    // ReadFileBytes fills why with a reason that already names the file, so the message adds no
    // file name.
    std::string why;  // names the file
    auto bytes = ReadFileBytes(fileName, &why);
    if (!bytes) {
        log.WriteLog(kLoadError + why + kZeroNote);
        return {};
    }
    // The file's name goes along only for the log messages.
    return ReadGameParamsText(GameParamsText(std::move(*bytes)), fileName.string(), log);
}
