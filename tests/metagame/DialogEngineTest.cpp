// The dialog-script player on the manual clock: when lines become due, what each command
// does, pauses that only an allowed press or key ends, the skip to EndForSkip, moves and
// fades, and a dialog that waits while its level is paused.
#include "metagame/DialogEngine.h"

#include "MetagameTestKit.h"
#include "foundation/DataSource.h"
#include "foundation/Text.h"

#include <map>
#include <set>

namespace {

// Start time of every dialog here; the fixture sets the clock to it and At() adds offsets, so time
// stamps in expected calls read as 10000 plus elapsed ms, e.g. 10001 or 10501.
constexpr int64_t kStart = 10000;  // when every dialog here starts

using V = std::vector<std::string>;

// Widgets with properties given by the test; every write is recorded in the shared list.
class TFakeWidgets final : public IWidgetAccess {
public:
    explicit TFakeWidgets(V& calls) : calls_(calls) {}
    // Records every write, even to an object not in Props; the return value only tells whether the
    // object exists.
    bool SetObjectProperty(const std::string& object, const std::string& property, const std::string& value) override
    {
        calls_.push_back("Set " + object + "." + property + "=" + value);
        auto it = Props.find(object);
        if (it == Props.end())
            return false;
        it->second[property] = value;
        return true;
    }
    // An unknown object gives an empty variant, a known one without the property gives an empty
    // string, and a value StrictInt accepts comes back as a number, so Left and Top read as
    // integers.
    TQelVariant GetObjectValue(const std::string& object, const std::string& property) const override
    {
        auto it = Props.find(object);
        if (it == Props.end())
            return {};
        auto p = it->second.find(property);
        if (p == it->second.end())
            return std::string();
        if (auto n = StrictInt(p->second))
            return *n;
        return p->second;
    }
    std::map<std::string, std::map<std::string, std::string>> Props;

private:
    V& calls_;
};

// Pictures, effects, audio, the level and the typing labels, recording every call.
class TRecorder final : public IDialogPictures,
                        public IDialogEffects,
                        public IDialogAudio,
                        public IDialogLevel,
                        public ITypingLabels {
public:
    explicit TRecorder(V& calls) : calls_(calls) {}

    // Every picture is reported as 40 x 30, whatever its name.
    TDialogPictureSize LoadPicture(const std::string& name) override
    {
        calls_.push_back("Load " + name);
        return {40, 30};
    }
    // Returns the frames the test placed in Frames.
    std::vector<TDialogFrame> LoadAnime(const std::string& file) override
    {
        calls_.push_back("Anime " + file);
        return Frames;
    }
    void DrawPicture(const std::string& target, const std::string& picture, int32_t x, int32_t y,
                     uint8_t opacity) override
    {
        calls_.push_back("Draw " + target + " " + picture + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(opacity));
    }
    void CreateEffect(const std::string& file, int32_t x, int32_t y) override
    {
        calls_.push_back("Effect " + file + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void DeleteEffect(const std::string& name) override { calls_.push_back("DeleteEffect " + name); }
    void PlaySoundEvent(const std::string& event) override { calls_.push_back("Sound " + event); }
    std::string CurrentMusic() const override { return Music; }
    void ChangeMusic(const std::string& module, const std::string& pattern, int32_t fadeOutMs,
                     int32_t fadeInMs) override
    {
        calls_.push_back("Music " + module + " [" + pattern + "] " + std::to_string(fadeOutMs) + " " +
                         std::to_string(fadeInMs));
        // Remembering the new module lets StopMusic return to what was playing; after PlayMusic
        // the rows expect StopMusic to go back to title.mo3.
        Music = module;
    }
    bool AcceptsMessages() const override { return Accepts; }
    void ShowThings() override { calls_.push_back("ShowThings"); }
    void HideThings() override { calls_.push_back("HideThings"); }
    std::optional<TDialogBoxGrid> BoxGrid() const override { return Grid; }
    // Pieces are 50 x 50 from their point; their effect point is (20, 30) further on.
    std::optional<TPoint> PiecePoint(int32_t index, bool forEffect) const override
    {
        auto it = Pieces.find(index);
        if (it == Pieces.end())
            return std::nullopt;
        return forEffect ? TPoint{it->second.X + 20, it->second.Y + 30} : it->second;
    }
    // Returns the first piece in index order whose 50 x 50 square contains the point, or -1 when
    // none does.
    int32_t PieceAt(int32_t x, int32_t y) const override
    {
        for (const auto& [index, p] : Pieces)
            if (MakeRect(p.X, p.Y, 50, 50).Contains(x, y))
                return index;
        return -1;
    }
    void TutorialPress(int32_t x, int32_t y) override
    {
        calls_.push_back("TutorialPress " + std::to_string(x) + " " + std::to_string(y));
    }
    void ClearHintMarks() override { calls_.push_back("ClearHintMarks"); }
    void ShowCursorOnPiece(int32_t index, int64_t now) override
    {
        calls_.push_back("Cursor " + std::to_string(index) + " " + std::to_string(now));
    }
    void PrintingCaption(const std::string& label, int64_t endTime, bool nextButton) override
    {
        calls_.push_back("Printing " + label + " " + std::to_string(endTime) + (nextButton ? " next" : ""));
    }
    // Only labels listed in TypingLabels type, each taking 500 ms, so a caption started at tick
    // 10001 ends at 10501.
    std::optional<int64_t> PrintDuration(const std::string& widget) const override
    {
        if (TypingLabels.count(widget))
            return 500;
        return std::nullopt;
    }

    // Starts as title.mo3 so a StopMusic after PlayMusic has something to return to.
    std::string Music = "title.mo3";
    // When false, SendMessage lines are expected to produce no ShowThings or HideThings call.
    bool Accepts = true;
    // Set only for the bonus-box cases; with no grid, SelectOnFish cannot match a box cell.
    std::optional<TDialogBoxGrid> Grid;
    std::map<int32_t, TPoint> Pieces;
    std::vector<TDialogFrame> Frames;
    std::set<std::string> TypingLabels;

private:
    V& calls_;
};

// These props give WMap_BSkip the area (110, 220)-(160, 250) and WMap_BOk the area (110,
// 300)-(160, 330): each child's Left and Top plus WMap's (100, 200), with its own width and
// height.
class DialogTest : public ::testing::Test {
protected:
    DialogTest()
    {
        Logs.clock.Set(kStart);
        Widgets.Props["WMap"] = {{"Left", "100"}, {"Top", "200"}, {"Width", "800"}, {"Height", "600"}};
        Widgets.Props["WMap_BSkip"] = {{"Left", "10"}, {"Top", "20"}, {"Width", "50"}, {"Height", "30"},
                                       {"ParentName", "WMap"}};
        Widgets.Props["WMap_BOk"] = {{"Left", "10"}, {"Top", "100"}, {"Width", "50"}, {"Height", "30"},
                                     {"ParentName", "WMap"}};
        Widgets.Props["WMap_LText"] = {{"Caption", "old"}, {"Left", "7"}, {"Top", "8"}};
        Widgets.Props["WResource_LHello"] = {{"Caption", "Hello"}};
    }

    // One recorder serves all five dialog-side interfaces, so every call lands in the single Calls
    // list in the order it was made.
    TDialogServices Services()
    {
        TDialogServices s;
        s.Widgets = &Widgets;
        s.Typing = &Rec;
        s.Pictures = &Rec;
        s.Effects = &Rec;
        s.Audio = &Rec;
        s.Level = &Rec;
        s.Log = &Logs.game;
        return s;
    }
    // Plays the lines from kStart; the calls made before the first tick are dropped.
    void Play(const std::string& lines, const std::string& fileName = "Script_Test.xml")
    {
        // The lines are wrapped in a Dialog root; the file name appears in log lines, and
        // Script_Dialog_BeginLevel.xml changes what SelectOnFish on a widget does. The first line
        // already runs in StartDialog, before any tick.
        Dialog.LoadDialogText("<Dialog>" + lines + "</Dialog>", fileName);
        Dialog.StartDialog(kStart);
    }
    // The clock moves to kStart + ms and the dialog ticks.
    void At(int64_t ms)
    {
        // The clock is moved before the tick so anything the dialog reads from the clock agrees
        // with the tick time.
        Logs.clock.Set(kStart + ms);
        Dialog.TickDialog(kStart + ms);
    }
    // Keeps the recorded calls that start with the prefix, in the order they were made.
    V Only(const std::string& prefix) const
    {
        V found;
        for (const std::string& c : Calls)
            if (c.starts_with(prefix))
                found.push_back(c);
        return found;
    }
    // at() throws when the dialog holds fewer objects, failing the test instead of reading past
    // the end.
    const TDialogObject& Object(size_t i) const { return Dialog.Objects().at(i); }

    TCapturedLogs Logs;
    V Calls;
    TFakeWidgets Widgets{Calls};
    TRecorder Rec{Calls};
    // Declared after Widgets and Rec, and members are built in declaration order, so the pointers
    // Services() hands over already point at constructed objects.
    TDialog Dialog{Logs.clock, Services()};
};

// Builds one PlaySound line; the recorder logs it as "Sound " followed by the file name.
std::string Sound(int time, const std::string& name)
{
    return "<PlaySound Time=\"" + std::to_string(time) + "\" FileName=\"" + name + "\"/>";
}

// A last line far ahead, so the dialog (and what it moves) goes on while a test looks.
const std::string kKeepOn = Sound(60000, "end");

// ---------------------------------------------------------------------------------------
// Timing

struct TTimingCase {
    // Title names the instantiated test; Lines is the script body handed to Play.
    std::string Title;
    std::string Lines;
    std::vector<std::pair<int64_t, V>> Steps;  // tick at kStart + ms: the sounds played so far
};

class DialogTiming : public DialogTest, public ::testing::WithParamInterface<TTimingCase> {};

// A line runs on the first tick where its segment's age is above its Time, so c and d (500) run at
// 501, not 500, and e (2000) at 2001, because times count from the segment start, not from the
// line before.
TEST_P(DialogTiming, LinesRunWhenTheirTimeIsBelowTheirSegmentsAge)
{
    Play(GetParam().Lines);
    for (const auto& [ms, sounds] : GetParam().Steps) {
        At(ms);
        EXPECT_EQ(Only("Sound"), sounds) << "at " << ms << " ms";
    }
}

// In the pause row the pause ends at 301 and a new segment starts there; b (100) needs an age
// above 100, so it runs at 402 with c right behind it. Wait is no known command, yet it still
// holds b until 801.
INSTANTIATE_TEST_SUITE_P(
    Rules, DialogTiming,
    ::testing::Values(
        TTimingCase{"DueAfterTheirTimeSeveralInOneTickInFileOrder",
                    Sound(0, "a") + Sound(0, "b") + Sound(500, "c") + Sound(500, "d") + Sound(2000, "e"),
                    {{0, {"Sound a"}},
                     {1, {"Sound a", "Sound b"}},
                     {500, {"Sound a", "Sound b"}},
                     {501, {"Sound a", "Sound b", "Sound c", "Sound d"}},
                     {2000, {"Sound a", "Sound b", "Sound c", "Sound d"}},
                     {2001, {"Sound a", "Sound b", "Sound c", "Sound d", "Sound e"}}}},
        TTimingCase{"FirstLineRunsAtTheStartWhateverItsTime", Sound(1000, "a") + Sound(0, "b"),
                    {{0, {"Sound a"}}, {1, {"Sound a", "Sound b"}}}},
        TTimingCase{"TimedPauseStartsASegmentAndLinesWaitForTheOnesBefore",
                    Sound(0, "a") + "<Pause Time=\"300\"/>" + Sound(100, "b") + Sound(0, "c"),
                    {{301, {"Sound a"}}, {302, {"Sound a"}}, {401, {"Sound a"}}, {402, {"Sound a", "Sound b", "Sound c"}}}},
        TTimingCase{"UnknownCommandsTakeTheirPlace", Sound(0, "a") + "<Wait Time=\"800\"/>" + Sound(0, "b"),
                    {{500, {"Sound a"}}, {801, {"Sound a", "Sound b"}}}}),
    [](const auto& row) { return row.param.Title; });

TEST_F(DialogTest, EndsOnceTheLastLineIsReached)
{
    // b runs at 101; the end is seen only on the tick after the last line ran.
    Play(Sound(0, "a") + Sound(100, "b"));
    At(101);
    EXPECT_FALSE(Dialog.Ended());
    At(102);
    EXPECT_TRUE(Dialog.Ended());
}

TEST_F(DialogTest, ScriptWithoutLinesEndsAtItsFirstTickAndSaysWhy)
{
    // The scratch folder is empty, so loading fails, one log line names the file, and the dialog
    // ends at its first tick without calling any service.
    TScratchFolder folder;
    TDataSource data(folder.Path);
    Dialog.LoadDialog(data, "Script_None.xml");
    Dialog.StartDialog(kStart);
    At(0);
    EXPECT_TRUE(Dialog.Ended());
    EXPECT_EQ(Calls, V{});
    ASSERT_EQ(Logs.GameLines.size(), 1u);
    EXPECT_TRUE(Logs.GameLines[0].starts_with("Error LoadDialog: Script_None.xml: ")) << Logs.GameLines[0];
}

TEST_F(DialogTest, PauseThatNothingCanEndIsPassedWithALogLine)
{
    // With Time 0 and neither Mouse nor KeyDown, no input can end the pause, so it is passed at
    // once with a log line giving the file and the pause's 1-based line.
    Play(Sound(0, "a") + "<Pause Time=\"0\"/>" + Sound(0, "b"));
    At(1);
    EXPECT_FALSE(Dialog.WaitingForInput());
    ASSERT_EQ(Logs.GameLines.size(), 1u);
    EXPECT_NE(Logs.GameLines[0].find("Script_Test.xml: line 2: a pause that no press or key can end"),
              std::string::npos)
        << Logs.GameLines[0];
    At(2);
    EXPECT_EQ(Only("Sound"), (V{"Sound a", "Sound b"}));
}

TEST_F(DialogTest, WaitingTimesMoveWithAPausedLevel)
{
    Play(Sound(0, "a") + Sound(1000, "b"));
    At(500);
    // Shifting by 3000 at 500 ms moves b's due time from above 1000 to above 4000, which is why
    // 4000 still plays nothing.
    Dialog.ShiftDialogTime(3000);
    At(1001);
    EXPECT_EQ(Only("Sound"), V{"Sound a"});
    At(4000);
    EXPECT_EQ(Only("Sound"), V{"Sound a"});
    At(4001);
    EXPECT_EQ(Only("Sound"), (V{"Sound a", "Sound b"}));
}

// ---------------------------------------------------------------------------------------
// Pauses and what passes them

enum class TLevelKind { None, Pieces, Bonus };

struct TInput {
    // Key selects DialogKeyDown with Code; otherwise Button, X and Y go to DialogMouseDown.
    bool Key = false;
    TQelMouseButton Button = TQelMouseButton::Left;
    int32_t X = 0, Y = 0;
    int32_t Code = 0;
};

TInput Press(TQelMouseButton b, int32_t x, int32_t y)
{
    return {false, b, x, y, 0};
}
TInput KeyPress(int32_t code)
{
    return {true, TQelMouseButton::Left, 0, 0, code};
}

struct TPauseCase {
    std::string Title;
    std::string Pause;  // the attributes of a Pause with Time 0
    TLevelKind Level;
    TInput Input;
    // Whether the input is expected to end the pause.
    bool Passes;
};

class DialogPause : public DialogTest, public ::testing::WithParamInterface<TPauseCase> {};

TEST_P(DialogPause, OnlyAnAllowedPressOrKeyEndsIt)
{
    // Pieces lays out pieces 1 and 2 at (200, 300) and (300, 300); Bonus sets the grid used by the
    // box-cell rows.
    if (GetParam().Level == TLevelKind::Pieces)
        Rec.Pieces = {{1, {200, 300}}, {2, {300, 300}}};
    if (GetParam().Level == TLevelKind::Bonus)
        Rec.Grid = TDialogBoxGrid{100, 50, 40, 40, 5, 5};
    // "never" is the line right after the pause: once input passes the pause it counts as done
    // without playing, "after" runs on the next tick, and "later" needs 200 ms from the press.
    Play(Sound(0, "a") + "<Pause Time=\"0\" " + GetParam().Pause + "/>" + Sound(0, "never") + Sound(0, "after") +
         Sound(200, "later"));
    At(1);
    // Still waiting at 5000 shows that a Time 0 pause with input rules waits without limit.
    At(5000);
    EXPECT_TRUE(Dialog.WaitingForInput());
    EXPECT_EQ(Only("Sound"), V{"Sound a"});

    // The input is stamped 6000 by the clock, so the new segment starts there: "later" is not due
    // at 6200 and plays at 6201.
    Logs.clock.Set(kStart + 6000);
    const TInput& in = GetParam().Input;
    if (in.Key)
        Dialog.DialogKeyDown(in.Code);
    else
        EXPECT_FALSE(Dialog.DialogMouseDown(in.Button, in.X, in.Y));
    At(6001);
    if (!GetParam().Passes) {
        EXPECT_TRUE(Dialog.WaitingForInput());
        EXPECT_EQ(Only("Sound"), V{"Sound a"});
        EXPECT_EQ(Only("TutorialPress"), V{});
        return;
    }
    // The line after the pause counts as done; the next segment starts at the press.
    EXPECT_EQ(Only("Sound"), (V{"Sound a", "Sound after"}));
    EXPECT_EQ(Only("ClearHintMarks"), V{"ClearHintMarks"});
    At(6200);
    EXPECT_EQ(Only("Sound").size(), 2u);
    At(6201);
    EXPECT_EQ(Only("Sound").back(), "Sound later");
    // In levels with pieces or boxes, the passing press is also forwarded as a tutorial press at
    // its own coordinates.
    if (GetParam().Level != TLevelKind::None) {
        EXPECT_EQ(Only("TutorialPress"), V{"TutorialPress " + std::to_string(in.X) + " " + std::to_string(in.Y)});
    }
}

using B = TQelMouseButton;
// A press at x = 200 fails, so the rectangle's right edge lies outside it.
const std::string kRect = R"(Mouse="Left" MouseDownRect="100,100,200,200")";

// Piece 2 spans (300, 300) to (350, 350), so (310, 320) hits it and (210, 320) hits piece 1; a key
// is refused while a piece is asked for. Box cell 23 spans x 140 to 180 and y 130 to 170, so (150,
// 140) hits it and (110, 140) is one column to the left.
INSTANTIATE_TEST_SUITE_P(
    Input, DialogPause,
    ::testing::Values(
        TPauseCase{"LeftInsideItsRect", kRect, TLevelKind::None, Press(B::Left, 150, 150), true},
        TPauseCase{"LeftOutsideItsRect", kRect, TLevelKind::None, Press(B::Left, 250, 150), false},
        TPauseCase{"RightEdgeIsOutside", kRect, TLevelKind::None, Press(B::Left, 200, 150), false},
        TPauseCase{"ButtonNotAllowed", kRect, TLevelKind::None, Press(B::Right, 150, 150), false},
        TPauseCase{"SecondButtonAllowed", R"(Mouse="Left,Right")", TLevelKind::None, Press(B::Right, 5, 5), true},
        TPauseCase{"WholeScreenWithoutRect", R"(Mouse="Left")", TLevelKind::None, Press(B::Left, 799, 599), true},
        TPauseCase{"KeyInItsList", R"(KeyDown="13,27")", TLevelKind::None, KeyPress(27), true},
        TPauseCase{"KeyNotInItsList", R"(KeyDown="13,27")", TLevelKind::None, KeyPress(32), false},
        TPauseCase{"KeyWhileWaitingForAPiece", R"(KeyDown="13" Mouse="Left" SelectOnFish="2")", TLevelKind::Pieces,
                   KeyPress(13), false},
        TPauseCase{"PressOnItsPiece", R"(Mouse="Left" SelectOnFish="2")", TLevelKind::Pieces, Press(B::Left, 310, 320),
                   true},
        TPauseCase{"PressOnAnotherPiece", R"(Mouse="Left" SelectOnFish="2")", TLevelKind::Pieces,
                   Press(B::Left, 210, 320), false},
        TPauseCase{"PieceTheLevelDoesNotHave", R"(Mouse="Left" SelectOnFish="7")", TLevelKind::Pieces,
                   Press(B::Left, 310, 320), false},
        // 23: column 1, row 2 of cells 40 x 40 from (100, 50).
        TPauseCase{"PressOnItsBoxCell", R"(Mouse="Left" SelectOnFish="23")", TLevelKind::Bonus,
                   Press(B::Left, 150, 140), true},
        TPauseCase{"PressOnAnotherBoxCell", R"(Mouse="Left" SelectOnFish="23")", TLevelKind::Bonus,
                   Press(B::Left, 110, 140), false},
        TPauseCase{"PressLeftOfTheBox", R"(Mouse="Left" SelectOnFish="11")", TLevelKind::Bonus,
                   Press(B::Left, 90, 60), false},
        TPauseCase{"BoxCellTheLevelDoesNotHave", R"(Mouse="Left" SelectOnFish="99")", TLevelKind::Bonus,
                   Press(B::Left, 150, 140), false}),
    [](const auto& row) { return row.param.Title; });

TEST_F(DialogTest, TimedPauseAheadIsPassedEarlyByAPress)
{
    // The press at 20 ends the 1000 ms pause early; "never" counts as done and "after" runs on the
    // next tick.
    Play(Sound(0, "a") + "<Pause Time=\"1000\" Mouse=\"Left\"/>" + Sound(0, "never") + Sound(0, "after"));
    At(10);
    Logs.clock.Set(kStart + 20);
    Dialog.DialogMouseDown(TQelMouseButton::Left, 1, 1);
    At(21);
    EXPECT_EQ(Only("Sound"), (V{"Sound a", "Sound after"}));
}

// ---------------------------------------------------------------------------------------
// Button areas and the skip

TEST_F(DialogTest, SkipButtonContinuesAtEndForSkip)
{
    // Lines count from 0: the button, a, the Right-only pause, b, EndForSkip, c. The Left press on
    // the skip area returns false and moves to the EndForSkip line, even though the pause allows
    // only Right; b never plays, and c plays once 100 ms of the segment that started at the 300 ms
    // press have passed, at 401.
    Play(R"(<CreateButton InterfaceObject="WMap_BSkip"/>)" + Sound(0, "a") +
         R"(<Pause Time="0" Mouse="Right"/>)" + Sound(0, "b") + "<EndForSkip Time=\"0\"/>" + Sound(100, "c"));
    At(1);
    ASSERT_EQ(Dialog.Objects().size(), 1u);
    EXPECT_EQ(Object(0).Rect, (TRect{110, 220, 160, 250}));  // the widget's place plus its parent's
    Logs.clock.Set(kStart + 300);
    EXPECT_FALSE(Dialog.DialogMouseDown(TQelMouseButton::Left, 120, 230));
    EXPECT_EQ(Dialog.CurrentLine(), Dialog.SkipTarget());
    At(400);
    EXPECT_EQ(Only("Sound"), V{"Sound a"});
    At(401);
    EXPECT_EQ(Only("Sound"), (V{"Sound a", "Sound c"}));
    // Pressed again after the EndForSkip line, it does not go back.
    Logs.clock.Set(kStart + 402);
    Dialog.DialogMouseDown(TQelMouseButton::Left, 120, 230);
    EXPECT_EQ(Dialog.CurrentLine(), 5);
}

TEST_F(DialogTest, SkipWithoutEndForSkipEndsTheDialog)
{
    // With no EndForSkip line, the skip ends the dialog on the next tick, so neither a nor b
    // plays.
    Play(R"(<CreateButton InterfaceObject="WMap_BSkip"/>)" + Sound(5000, "a") + Sound(0, "b"));
    At(1);
    Dialog.DialogMouseDown(TQelMouseButton::Left, 120, 230);
    At(2);
    EXPECT_TRUE(Dialog.Ended());
    EXPECT_EQ(Only("Sound"), V{});
}

TEST_F(DialogTest, OtherButtonAreasAreReportedAndMissingWidgetsMakeNone)
{
    // WNone is not among the widget props, so only WMap_BOk gets an area, and its Visible
    // attribute is kept on the object.
    Play(R"(<CreateButton InterfaceObject="WMap_BOk" Visible="true"/><CreateButton Time="0" InterfaceObject="WNone"/>)"
         R"(<Pause Time="0" Mouse="Left"/>)" + Sound(0, "x") + Sound(0, "y"));
    At(1);
    ASSERT_EQ(Dialog.Objects().size(), 1u);
    EXPECT_TRUE(Object(0).Visible);
    // (5, 5) misses the BOk area at (110, 300)-(160, 330), hence false.
    EXPECT_FALSE(Dialog.DialogMouseDown(TQelMouseButton::Left, 5, 5));
    EXPECT_FALSE(Dialog.WaitingForInput());  // the press passed the pause all the same
}

TEST_F(DialogTest, ButtonAreaHitIsReported)
{
    // The area exists without a tick because the first line runs in StartDialog; (115, 305) lies
    // inside it, and (115, 335) lies below its bottom edge at 330.
    Play(R"(<CreateButton InterfaceObject="WMap_BOk"/>)" + Sound(5000, "a"));
    EXPECT_TRUE(Dialog.DialogMouseDown(TQelMouseButton::Left, 115, 305));
    EXPECT_FALSE(Dialog.DialogMouseDown(TQelMouseButton::Left, 115, 335));
}

// ---------------------------------------------------------------------------------------
// Commands

struct TCommandCase {
    std::string Title;
    std::string Lines;  // after a first line that does nothing
    V Calls;            // after the first tick, then drawing onto "MemorySurface"
};

class DialogCommand : public DialogTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(DialogCommand, DoesWhatItSays)
{
    // Piece 2 and the typing label are there for the rows that use them; every listed line has
    // Time 0 and runs at tick 1, after Begin, which only adds a log line, and drawing then appends
    // Draw calls for visible pictures.
    Rec.Pieces = {{2, {300, 300}}};
    Rec.TypingLabels = {"WMap_LText"};
    Play("<Begin/>" + GetParam().Lines);
    At(1);
    Dialog.DrawDialogPictures("MemorySurface");
    EXPECT_EQ(Calls, GetParam().Calls);
}

// Traced from the rows: a picture on piece 2 adds the piece point (300, 300) to Pos, while an
// effect uses the effect point, giving (325, 336); a missing piece leaves Pos as given. Booleans
// are written as True and False, a caption naming a resource label becomes that label's caption,
// and Pos splits into Left and Top. StopSound, unknown messages and unknown IDs make no call, and
// Visible true on a next button is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogCommand,
    ::testing::Values(
        TCommandCase{"CreatePicture", R"(<CreatePicture ID="P" FileName="p.png" Pos="10,20" Alpha="200" Visible="true"/>)",
                     {"Load p.png", "Draw MemorySurface p.png 10 20 200"}},
        TCommandCase{"CreatePictureHidden", R"(<CreatePicture ID="P" FileName="p.png" Alpha="200"/>)", {"Load p.png"}},
        TCommandCase{"CreatePictureOnAPiece",
                     R"(<CreatePicture ID="P" FileName="p.png" Pos="5,5" Alpha="9" Visible="true" SelectOnFish="2"/>)",
                     {"Load p.png", "Draw MemorySurface p.png 305 305 9"}},
        TCommandCase{"CreatePictureOnAMissingPiece",
                     R"(<CreatePicture ID="P" FileName="p.png" Pos="5,5" Alpha="9" Visible="true" SelectOnFish="4"/>)",
                     {"Load p.png", "Draw MemorySurface p.png 5 5 9"}},
        TCommandCase{"ChangePicture",
                     R"(<CreatePicture ID="P" FileName="p.png" Alpha="255"/>)"
                     R"(<ChangePicture ID="P" FileName="q.png" Pos="1,2" Visible="true"/><ChangePicture ID="Q" Visible="false"/>)",
                     {"Load p.png", "Load q.png", "Draw MemorySurface q.png 1 2 255"}},
        TCommandCase{"SoundsAndStopSound", R"(<PlaySound FileName="Click"/><StopSound FileName="Click"/>)", {"Sound Click"}},
        TCommandCase{"MusicAndBack",
                     R"(<PlayMusic FileName="story.mo3" Pattern="4"/><StopMusic/>)",
                     {"Music story.mo3 [4] 1000 1000", "Music title.mo3 [] 1000 1000"}},
        TCommandCase{"StopMusicWithNothingToGoBackTo", "<StopMusic/>", {}},
        TCommandCase{"Effects", R"(<CreateEffect FileName="efStar.xml" Pos="5,6"/><DeleteEffect FileName="efStar.xml"/>)",
                     {"Effect efStar.xml 5 6", "DeleteEffect efStar.xml"}},
        TCommandCase{"EffectOnAPieceUsesItsEffectPoint",
                     R"(<CreateEffect FileName="e.xml" Pos="5,6" SelectOnFish="2"/>)", {"Effect e.xml 325 336"}},
        TCommandCase{"Messages", R"(<SendMessage ID="ShowThings"/><SendMessage ID="HideThings"/><SendMessage ID="Other"/>)",
                     {"ShowThings", "HideThings"}},
        TCommandCase{"WidgetChanges",
                     R"(<ChangeInterfaceObject InterfaceObject="WMap_LTitle" Enabled="false" Color="255" )"
                     R"(MouseOverColor="65280" Caption="WResource_LHello" Visible="true" Pos="30,40"/>)",
                     {"Set WMap_LTitle.Enabled=False", "Set WMap_LTitle.Color=255",
                      "Set WMap_LTitle.MouseOverColor=65280", "Set WMap_LTitle.Caption=Hello",
                      "Set WMap_LTitle.Visible=True", "Set WMap_LTitle.Left=30", "Set WMap_LTitle.Top=40"}},
        TCommandCase{"EmptyCaptionWritesABlank", R"(<ChangeInterfaceObject InterfaceObject="WMap_LTitle" Caption=""/>)",
                     {"Set WMap_LTitle.Caption="}},
        TCommandCase{"TypingLabelPrintsItsCaption",
                     R"(<ChangeInterfaceObject InterfaceObject="WMap_LText" Caption="WResource_LHello"/>)"
                     R"(<ChangeInterfaceObject InterfaceObject="WMap_LText" Caption="WResource_LHello" NextButton="false"/>)",
                     {"Set WMap_LText.Caption=Hello", "Printing WMap_LText 10501 next", "Set WMap_LText.Caption=Hello",
                      "Printing WMap_LText 10501"}},
        TCommandCase{"NextButtonsAreNeverShownByTheScript",
                     R"(<ChangeInterfaceObject InterfaceObject="WMap_BNext" Visible="true"/>)"
                     R"(<ChangeInterfaceObject InterfaceObject="WGame_BNext" Visible="false"/>)",
                     {"Set WGame_BNext.Visible=False"}},
        TCommandCase{"UnknownCommandsAndPausesDoNothing", R"(<Explode FileName="x"/><Pause Time="0" Mouse="Left"/>)", {}}),
    [](const auto& row) { return row.param.Title; });

TEST_F(DialogTest, MessagesOnlyWhileTheLevelTakesThem)
{
    // With Accepts false, the SendMessage that runs in StartDialog calls nothing.
    Rec.Accepts = false;
    Play(R"(<SendMessage ID="ShowThings"/>)");
    EXPECT_EQ(Calls, V{});
}

TEST_F(DialogTest, BeginLevelScriptPutsTheCursorOnItsPiece)
{
    // Only under the BeginLevel file name does SelectOnFish on a widget put the cursor on that
    // piece, stamped with the tick time 10001; piece 5 does not exist and gets no cursor.
    Rec.Pieces = {{2, {300, 300}}};
    const std::string lines = "<Begin/>" R"(<ChangeInterfaceObject InterfaceObject="WGame_LHint" SelectOnFish="2"/>)"
                              R"(<ChangeInterfaceObject InterfaceObject="WGame_LHint" SelectOnFish="5"/>)";
    Play(lines, "Script_Dialog_BeginLevel.xml");
    At(1);
    EXPECT_EQ(Only("Cursor"), V{"Cursor 2 10001"});
    Calls.clear();
    Play(lines, "Script_Dialog_1_1.xml");
    At(1);
    EXPECT_EQ(Only("Cursor"), V{});
}

TEST_F(DialogTest, AnimatedPictureShowsItsFramesInTurn)
{
    // Frames last 100 and 200 ms and loop from the picture's creation at kStart: f0 for 0 to 99,
    // f1 for 100 to 299, f0 again at 300.
    Rec.Frames = {{"f0.png", 100}, {"f1.png", 200}};
    Play(R"(<CreatePicture ID="P" FileName="p.png" AnimeFiles="walk.xml" Alpha="255" Visible="true"/>)" + kKeepOn);
    EXPECT_EQ(Object(0).Surface, "f0.png");
    At(99);
    EXPECT_EQ(Object(0).Surface, "f0.png");
    At(100);
    EXPECT_EQ(Object(0).Surface, "f1.png");
    At(299);
    EXPECT_EQ(Object(0).Surface, "f1.png");
    At(300);
    EXPECT_EQ(Object(0).Surface, "f0.png");
}

TEST_F(DialogTest, LineThatFailsIsLoggedAndTheNextOneRuns)
{
    // A widget access that refuses a value with an exception, as the engine does.
    class TThrowingWidgets final : public IWidgetAccess {
    public:
        // Throws on every write, whatever the object or value.
        bool SetObjectProperty(const std::string&, const std::string&, const std::string&) override
        {
            throw std::runtime_error("bad value");
        }
        TQelVariant GetObjectValue(const std::string&, const std::string&) const override { return {}; }
    } throwing;
    TDialogServices s = Services();
    s.Widgets = &throwing;
    // A separate dialog is built so it can use the throwing widgets; its other services still
    // record into the fixture's Calls.
    TDialog dialog(Logs.clock, s);
    dialog.LoadDialogText("<Dialog><Begin/>" R"(<ChangeInterfaceObject InterfaceObject="L" Enabled="true"/>)" +
                              Sound(0, "after") + "</Dialog>",
                          "S.xml");
    dialog.StartDialog(kStart);
    dialog.TickDialog(kStart + 1);
    EXPECT_EQ(Only("Sound"), V{"Sound after"});
    // The element that is no command is named too, and the line after it still runs.
    EXPECT_EQ(Logs.GameLines, (std::vector<std::string>{
                                  "Error ExecuteDialogLine: S.xml: line 1 (Begin): unknown command",
                                  "Error ExecuteDialogLine: S.xml: line 2 (ChangeInterfaceObject): bad value"}));
}

// ---------------------------------------------------------------------------------------
// Moves and fades

struct TMoveCase {
    std::string Title;
    std::string Change;  // the ChangePicture attributes
    // Each step pairs a tick offset with the picture's expected position at that tick.
    std::vector<std::pair<int64_t, TPoint>> Steps;
};

class DialogMove : public DialogTest, public ::testing::WithParamInterface<TMoveCase> {};

TEST_P(DialogMove, FromWhereItIsSnappingToTheTarget)
{
    Play(R"(<CreatePicture ID="P" FileName="p.png" Alpha="255" Visible="true"/>)"
         R"(<ChangePicture ID="P" )" + GetParam().Change + "/>" + kKeepOn);
    // The picture stands at (0, 0) when the ChangePicture runs at tick 1, so elapsed time counts
    // from 1 ms.
    At(1);  // the move starts here
    for (const auto& [ms, pos] : GetParam().Steps) {
        At(ms);
        EXPECT_EQ(Object(0).Pos, pos) << "at " << ms << " ms";
    }
}

// First row: 100 px over 1000 ms gives 10 at 101 and 90 at 901, and 92 at 921 is within nine of
// 100, so it snaps there. Second row: the PosTo minus PosFrom offset is added to where the picture
// stands, so 500 becomes 550 at half time, and once the duration is over it goes to PosTo itself,
// 100.
INSTANTIATE_TEST_SUITE_P(
    Moves, DialogMove,
    ::testing::Values(
        TMoveCase{"HundredPixelsASecondSnappingWithinNine", R"(PosFrom="0,0" PosTo="100,0" Duration="1000")",
                  {{101, {10, 0}}, {501, {50, 0}}, {901, {90, 0}}, {921, {100, 0}}}},
        TMoveCase{"FromWhereItStandsEndingOnTime", R"(Pos="500,0" PosFrom="0,0" PosTo="100,0" Duration="1000")",
                  {{501, {550, 0}}, {1000, {600, 0}}, {1001, {100, 0}}}},
        TMoveCase{"NoDurationGoesThereAtOnce", R"(PosFrom="0,0" PosTo="70,80" Duration="0")",
                  {{2, {70, 80}}}}),
    [](const auto& row) { return row.param.Title; });

TEST_F(DialogTest, WidgetMovesAndFadesThroughItsProperties)
{
    // The widget moves from its own place by the PosTo minus PosFrom offset: 50 of 100 ms gives
    // Left 7 + 50 = 57 with Top unchanged, and Alpha half of 255, written as 128; at the end Left
    // is PosTo's 100.
    Play("<Begin/>" R"(<ChangeInterfaceObject InterfaceObject="WMap_LText" PosFrom="0,0" PosTo="100,0" )"
         R"(Duration="100" AlphaFrom="0" AlphaTo="255"/>)" + kKeepOn);
    At(1);
    At(51);
    EXPECT_EQ(Widgets.Props["WMap_LText"]["Left"], "57");  // from its place (7, 8)
    EXPECT_EQ(Widgets.Props["WMap_LText"]["Top"], "8");
    EXPECT_EQ(Widgets.Props["WMap_LText"]["Alpha"], "128");
    At(101);
    EXPECT_EQ(Widgets.Props["WMap_LText"]["Left"], "100");
    EXPECT_EQ(Widgets.Props["WMap_LText"]["Alpha"], "255");
}

TEST_F(DialogTest, FadeEndsWithinTwentyOfItsTargetOrOnTime)
{
    // P fades 0 to 255 over 1000 ms from tick 1: 500 ms gives 127.5, read as 128, and 920 ms gives
    // 235, exactly 20 short, so it is still fading; at 926 ms it is 236, less than 20 short, so it
    // snaps to 255 and stops fading.
    Play(R"(<CreatePicture ID="P" FileName="p.png" Alpha="255" Visible="true"/>)"
         R"(<ChangePicture ID="P" AlphaFrom="0" AlphaTo="255" Duration="1000"/>)"
         R"(<CreatePicture ID="Q" FileName="q.png" Alpha="255" Visible="true"/>)"
         R"(<ChangePicture ID="Q" AlphaFrom="200" AlphaTo="10" Duration="0"/>)" + kKeepOn);
    At(1);
    EXPECT_EQ(Object(0).Alpha, 0);
    EXPECT_EQ(Object(1).Alpha, 10);  // no duration: the target at once
    At(501);
    EXPECT_EQ(Object(0).Alpha, 128);
    At(921);
    EXPECT_EQ(Object(0).Alpha, 235);
    EXPECT_TRUE(Object(0).Fading);
    At(927);
    EXPECT_EQ(Object(0).Alpha, 255);
    EXPECT_FALSE(Object(0).Fading);
}

TEST_F(DialogTest, MoveWaitsWhileTheLevelIsPaused)
{
    // 500 ms of the move pass before the 5000 ms shift, so at 5601 only 600 ms count and the
    // picture stands at 60.
    Play(R"(<CreatePicture ID="P" FileName="p.png" Alpha="255" Visible="true"/>)"
         R"(<ChangePicture ID="P" PosFrom="0,0" PosTo="100,0" Duration="1000"/>)" + kKeepOn);
    At(1);
    At(501);
    Dialog.ShiftDialogTime(5000);
    At(5601);
    EXPECT_EQ(Object(0).Pos, (TPoint{60, 0}));
}

}  // namespace
