// Interface files: structural errors, default lines, the defaults object, property values
// that cannot be set, and modificators with their restore.
#include "InterfaceTestKit.h"

#include "foundation/DataSource.h"

#include <algorithm>

namespace {

// The prefix every structural message from object creation starts with; the rows that fail inside
// an element add a ClassName tag after it, and the rows that fail on the root or on an element's
// own attributes use it alone.
const std::string kPrefix = "[TQelInterfaceEngine.CreateInterfaceObjects] ";
// A form W with ParentName none, placed first in most structural rows so that the labels after it
// have a parent and so that the rows can show it was created before the broken element.
const std::string kForm = Obj("TQelForm", {{"Name", "W"}, {"ParentName", "none"}});
// A label placed after the broken element in the structural rows. When it is missing from a row's
// Created list, creation stopped at the first error instead of skipping the bad element.
const std::string kLast = Obj("TQelLabel", {{"Name", "Last"}, {"ParentName", "W"}});

// One structural row: Title names the generated test, File is the whole text given to Load,
// Message is the last log line expected, and Created lists the names the engine holds afterwards,
// in engine order.
struct TStructureCase {
    std::string Title;
    std::string File;
    std::string Message;  // empty: nothing logged
    std::vector<std::string> Created;
};

class StructureTest : public InterfaceTest, public ::testing::WithParamInterface<TStructureCase> {};

// A structural error must not throw out of Load and must show no message box. The created names
// are compared in the order Engine.Objects keeps them, so a row also fixes the creation order.
TEST_P(StructureTest, FirstStructuralErrorIsLoggedAndStopsCreation)
{
    const TStructureCase& c = GetParam();
    EXPECT_NO_THROW(Load(c.File));
    std::vector<std::string> created;
    for (const auto& o : Engine.Objects)
        created.push_back(o->Name());
    EXPECT_EQ(created, c.Created);
    if (c.Message.empty()) {
        // The streamed Log.front() is evaluated only when the expectation fails, that is, only
        // when the log is not empty.
        EXPECT_TRUE(Log.empty()) << Log.front();
    } else {
        ASSERT_FALSE(Log.empty());
        // Only the last line is compared, so a row may log earlier lines as well.
        EXPECT_EQ(Log.back(), c.Message);
    }
    // Structural errors go to the log only; the bad-value rows further down expect one box each.
    EXPECT_TRUE(Boxes.Boxes.empty());
}

// An object element with its Name subtag but left open, so that each row can add its own faulty
// second subtag and the closing tag.
const std::string kBadP = "<o c=\"TQelLabel\"><p n=\"Name\">L</p>";

// An empty text and an empty QelInterface root differ: the first logs that there are no tags, the
// second logs nothing. Each error after W leaves only W, so Last is never made. The defaults row
// creates nothing at all, although the form follows it. An unknown class is passed over without a
// message, and both W and Last are created. The duplicate name logs an exception from AddObject
// and leaves a second entry whose name reads empty, and still no Last.
INSTANTIATE_TEST_SUITE_P(
    Files, StructureTest,
    ::testing::Values(
        TStructureCase{"NoElements", "", kPrefix + "XML file does not has tags!", {}},
        TStructureCase{"EmptyRoot", "<QelInterface Version=\"2\"></QelInterface>", "", {}},
        TStructureCase{"OtherRoot", Doc({kForm}, "Interface"), kPrefix + "XML file does not has \"QelInterface\" tag!",
                       {}},
        TStructureCase{"WrongTag", Doc({kForm, "<x c=\"TQelForm\"><p n=\"Name\">X</p></x>", kLast}),
                       kPrefix + "QelInterface XML file contains wrong tag!", {"W"}},
        TStructureCase{"TwoAttributes", Doc({kForm, "<o c=\"TQelForm\" d=\"1\"><p n=\"Name\">X</p></o>", kLast}),
                       kPrefix + "Tag <o> has wrong number of attributes!", {"W"}},
        TStructureCase{"NoClassAttribute", Doc({kForm, "<o k=\"TQelForm\"><p n=\"Name\">X</p></o>", kLast}),
                       kPrefix + "Tag <o> does not has \"c\" attribute!", {"W"}},
        TStructureCase{"NoSubtags", Doc({kForm, "<o c=\"TQelForm\"></o>", kLast}),
                       kPrefix + "Tag <o> does not has subtags!", {"W"}},
        TStructureCase{"WrongSubtag", Doc({kForm, kBadP + "<q n=\"ParentName\">W</q></o>", kLast}),
                       kPrefix + "[ClassName:TQelInterfaceEngine] Tag <o> contains wrong subtag!", {"W"}},
        TStructureCase{"SubtagAttributes", Doc({kForm, kBadP + "<p n=\"ParentName\" m=\"1\">W</p></o>", kLast}),
                       kPrefix + "[ClassName:TQelInterfaceEngine] Tag <p> has wrong number of attributes!", {"W"}},
        TStructureCase{"SubtagWithoutN", Doc({kForm, kBadP + "<p m=\"ParentName\">W</p></o>", kLast}),
                       kPrefix + "[ClassName:TQelInterfaceEngine] Tag <p> does not has \"n\" attribute!", {"W"}},
        TStructureCase{"DefaultsWithOtherValue",
                       Doc({Obj("TQelDefaults", {{"DefLine", "TQelLabel;Alpha;1"}, {"Name", "D"}}), kForm}),
                       kPrefix + "[ClassName:TQelDefaults] Tag <p> has wrong \"n\" attribute value!", {}},
        TStructureCase{"OnlyName", Doc({kForm, Obj("TQelLabel", {{"Name", "L"}}), kLast}),
                       kPrefix + "[ClassName:TQelLabel] Attribute <n> does not has Name: \"ParentName\" or \"Name\"!",
                       {"W"}},
        TStructureCase{"EmptyParentName", Doc({kForm, Obj("TQelLabel", {{"Name", "L"}, {"ParentName", ""}}), kLast}),
                       kPrefix + "[ClassName:TQelLabel] Attribute <n> does not has Name: \"ParentName\" or \"Name\"!",
                       {"W"}},
        TStructureCase{"UnknownClassCreatesNothingQuietly",
                       Doc({kForm, Obj("TQelNothing", {{"Name", "N"}, {"ParentName", "W"}}), kLast}), "",
                       {"W", "Last"}},
        TStructureCase{"DuplicateName", Doc({kForm, Obj("TQelLabel", {{"Name", "W"}, {"ParentName", "W"}}), kLast}),
                       "Exception error in [TQelEngine.AddObject (ObjectName: \"W\") ]", {"W", ""}}),
    [](const auto& row) { return row.param.Title; });

// The label's AbsLeft 260 is the form's computed Left 250 plus its own Left 10. The form's Left
// comes from centring its Width 300, not from the file. Other_L names a parent that does not
// exist; it is neither logged nor counted among W's two children. "&lt;" is decoded in the
// Caption, and "true" reads back as "True".
TEST_F(InterfaceTest, ObjectsGetTheirValuesChildrenAndCleanMarks)
{
    Load("<QelInterface Version=\"1.5\">" +
         Obj("TQelForm", {{"Name", "W"}, {"ParentName", "none"}, {"Width", "300"}, {"Height", "200"},
                          {"HAlign", "haCenter"}}) +
         Obj("TQelLabel", {{"Name", "W_L1"}, {"ParentName", "W"}, {"Left", "10"}, {"Caption", "a &lt; b"}}) +
         Obj("TQelCheckBox", {{"Name", "W_CB"}, {"ParentName", "W"}, {"Checked", "true"}}) +
         Obj("TQelLabel", {{"Name", "Other_L"}, {"ParentName", "Other"}}) + "</QelInterface>");
    EXPECT_TRUE(Log.empty());
    auto& form = Get<TQelForm>("W");
    ASSERT_EQ(form.Childs.size(), 2u);
    EXPECT_EQ(form.Childs[0]->Name(), "W_L1");
    EXPECT_EQ(form.Left(), 250);
    EXPECT_EQ(Get("W_L1").AbsLeft, 260);
    EXPECT_EQ(Value("W_L1", "Caption"), "a < b");
    EXPECT_EQ(Value("W_CB", "Checked"), "True");
    // After a load the engine reports no reading state, and the loop below checks that no object
    // is left marked Invalidated.
    EXPECT_EQ(Engine.ReadingState(), "");
    for (const auto& o : Engine.Objects)
        EXPECT_FALSE(dynamic_cast<TQelInterfaceObject&>(*o).Invalidated) << o->Name();
    // GetInfo joins the root's Version attribute with the engine's and the classes' versions, each
    // part on its own line after CRLF and two tabs.
    EXPECT_EQ(Engine.GetInfo(), "QelInterfaceInfo:\r\n\t\tQelInterafce XML file: V1.5\r\n\t\tQelInterfaceEngine: "
                                "V4.00 (25.05.06)\r\n\t\tQelInterfaceClasses: V4.00 (25.05.06)");
}

// When the root carries no Version, the info shows a dash in its place.
TEST_F(InterfaceTest, InfoWithoutVersion)
{
    Load(Doc({kForm}));
    EXPECT_NE(Engine.GetInfo().find("\t\tQelInterface XML file: -\r\n"), std::string::npos);
}

// A default line is Class;Property;Value. The spaces around each part are trimmed, so the second
// line sets Caption to "Hi". A line applies only to objects of exactly that class. A value written
// in the object's own element wins over a default, as Own shows with Alpha 50.
TEST_F(InterfaceTest, DefaultLinesReachTheExactClassOnly)
{
    Load(Doc({Obj("TQelDefaults", {{"DefLine", "TQelLabel;Alpha;128"},
                                   {"DefLine", " TQelLabel ; Caption ;Hi"},
                                   {"DefLine", "TQelLabel;FontName"},
                                   {"DefLine", "TQelCheckBox;Hint;box"}}),
              kForm, Obj("TQelLabel", {{"Name", "Plain"}, {"ParentName", "W"}}),
              Obj("TQelLabel", {{"Name", "Own"}, {"ParentName", "W"}, {"Alpha", "50"}}),
              Obj("TQelCheckBox", {{"Name", "Box"}, {"ParentName", "W"}})}));
    EXPECT_EQ(Value("Plain", "Alpha"), "128");
    EXPECT_EQ(Value("Plain", "Caption"), "Hi");
    EXPECT_EQ(Value("Own", "Alpha"), "50");
    EXPECT_EQ(Value("Box", "Alpha"), "255");  // a subclass is not the class
    EXPECT_EQ(Value("Box", "Hint"), "box");
    // FontName keeps the class's own value, because its line was rejected.
    EXPECT_EQ(Value("Plain", "FontName"), "QelUnicode");
    // The line with one ";" is ignored, with both of its messages.
    EXPECT_EQ(Log, (std::vector<std::string>{"[TQelInterfaceEngine.DefLinePars] \";\" not found!",
                                             "[TQelInterfaceEngine.ApplyDefaultLine] DefLine does not have 3 "
                                             "parameters!"}));
}

// When the defaults element is the second one, the first element is passed over. First still
// exists and is one of W's two children, but neither its own Alpha 50 nor the default Caption
// reaches it. The default line does reach Second. Nothing is logged.
TEST_F(InterfaceTest, DefaultsObjectPlacedSecondSkipsTheFirstRealObject)
{
    Load(Doc({Obj("TQelLabel", {{"Name", "First"}, {"ParentName", "W"}, {"Alpha", "50"}}),
              Obj("TQelDefaults", {{"DefLine", "TQelLabel;Caption;dflt"}}), kForm,
              Obj("TQelLabel", {{"Name", "Second"}, {"ParentName", "W"}})}));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Value("First", "Alpha"), "255");  // passed over as if it were the defaults
    EXPECT_EQ(Value("First", "Caption"), "");
    EXPECT_EQ(Value("Second", "Caption"), "dflt");  // lines reach objects before and after
    EXPECT_EQ(Get<TQelForm>("W").Childs.size(), 2u);
}

// One value that the property's setter rejects: the class to create, the property, and the text
// given for it.
struct TBadValueCase {
    std::string Class, Property, Value;
};

class BadValueTest : public InterfaceTest, public ::testing::WithParamInterface<TBadValueCase> {};

// A rejected value is logged as an exception naming the object, the property and the value. The
// same text is shown in exactly one box, and loading goes on with the object's next subtag.
TEST_P(BadValueTest, IsLoggedShownAndSkipped)
{
    const TBadValueCase& c = GetParam();
    Load(Doc({kForm, Obj(c.Class, {{"Name", "X"}, {"ParentName", "W"}, {c.Property, c.Value}, {"Tag", "7"}})}));
    const std::string message = "Exception error in [TQelInterfaceEngine.SetPropByTag] [Name:X] [Property:" +
                                c.Property + "] [Value:" + c.Value + "]";
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back(), message);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, message);
    EXPECT_EQ(Value("X", "Tag"), "7");  // the next value is still applied
}

// The rows mix numbers out of range, words where a boolean or a number is read, and list-like
// strings whose parts do not parse, on both a label and a form.
INSTANTIATE_TEST_SUITE_P(Files, BadValueTest,
                         ::testing::Values(TBadValueCase{"TQelLabel", "Alpha", "300"},
                                           TBadValueCase{"TQelLabel", "Visible", "yes"},
                                           TBadValueCase{"TQelLabel", "Left", "ten"},
                                           TBadValueCase{"TQelLabel", "Colour", "1"},
                                           TBadValueCase{"TQelLabel", "OnMouseUpHotKey", "13;x;"},
                                           TBadValueCase{"TQelLabel", "SourcesList", "X"},
                                           TBadValueCase{"TQelForm", "HeadLine", "0;top;"},
                                           TBadValueCase{"TQelLabel", "Alignment", "taMiddle"}));

// L starts with Caption Play and Picture a.png, and M with Caption Quit. These are the values a
// restore has to bring back.
class ModificatorTest : public InterfaceTest {
protected:
    void SetUp() override
    {
        Load(Doc({kForm,
                  Obj("TQelLabel", {{"Name", "L"}, {"ParentName", "W"}, {"Caption", "Play"}, {"Picture", "a.png"}}),
                  Obj("TQelLabel", {{"Name", "M"}, {"ParentName", "W"}, {"Caption", "Quit"}})}));
    }
};

// Objects in a modificator are matched by Name; the element's class attribute plays no part. The
// later of two values for one property wins, which gives "Los". An unknown name is ignored without
// a log line. ModProps holds one record per changed property, which makes two for L. The second
// load changes Caption again without replacing its record, so a restore goes back to Play, not to
// Los.
TEST_F(ModificatorTest, FirstRecordedValueComesBack)
{
    Engine.LoadModificatorFromText(
        Doc({Obj("x", {{"Name", "L"}, {"Caption", "Spielen"}, {"Caption", "Los"}, {"Picture", "b.png"}}),
             Obj("TQelLabel", {{"Name", "Nobody"}, {"Caption", "?"}})},
            "QelModificator"));
    EXPECT_EQ(Value("L", "Caption"), "Los");
    EXPECT_EQ(Value("L", "Picture"), "b.png");
    EXPECT_EQ(Engine.ModProps().size(), 2u);
    Engine.LoadModificatorFromText(Doc({Obj("o", {{"Name", "L"}, {"Caption", "Jouer"}})}, "QelModificator"));
    EXPECT_EQ(Value("L", "Caption"), "Jouer");
    Engine.RestoreModificators();
    EXPECT_EQ(Value("L", "Caption"), "Play");
    EXPECT_EQ(Value("L", "Picture"), "a.png");
    EXPECT_EQ(Value("M", "Caption"), "Quit");
    Engine.RestoreModificators();  // records are kept: restoring again changes nothing
    EXPECT_EQ(Value("L", "Caption"), "Play");
    EXPECT_TRUE(Log.empty());
}

// A p subtag without an n attribute ends the pass without throwing: L has already got "One", and M
// never gets "Two".
TEST_F(ModificatorTest, MalformedValueElementEndsThePass)
{
    Engine.LoadModificatorFromText("<QelModificator>" + Obj("o", {{"Name", "L"}, {"Caption", "One"}}) +
                                   "<o c=\"x\"><p n=\"Name\">M</p><p>bad</p></o>" +
                                   Obj("o", {{"Name", "M"}, {"Caption", "Two"}}) + "</QelModificator>");
    EXPECT_EQ(Value("L", "Caption"), "One");
    EXPECT_EQ(Value("M", "Caption"), "Quit");
}

// Clear drops the objects and the modificator records together, so a later restore has nothing to
// restore.
TEST_F(ModificatorTest, ClearForgetsTheRecords)
{
    Engine.LoadModificatorFromText(Doc({Obj("o", {{"Name", "L"}, {"Caption", "X"}})}, "QelModificator"));
    Engine.Clear();
    EXPECT_TRUE(Engine.Objects.empty());
    EXPECT_TRUE(Engine.ModProps().empty());
}

// Each loader logs its own method name when the file is missing: LoadFromFile for a path,
// LoadFromStream for a data source. A second engine sharing classes_ loads the same file by path
// and gets as many objects.
TEST_F(InterfaceTest, FilesFromDiskAndDataSource)
{
    TDataSource data(std::filesystem::path(GLIM_TEST_DATA));
    Engine.LoadFromSource(data, "uisample.li");  // names are looked up ignoring case
    EXPECT_NE(Engine.GetObjectByName("WSample"), nullptr);
    EXPECT_TRUE(Log.empty());
    TQelInterfaceEngine other(classes_);
    other.LoadFromFile(std::filesystem::path(GLIM_TEST_DATA) / "UiSample.li");
    EXPECT_EQ(other.Objects.size(), Engine.Objects.size());
    EXPECT_THROW(other.LoadFromFile(std::filesystem::path(GLIM_TEST_DATA) / "Missing.li"), TQelException);
    EXPECT_EQ(Log.back(), "Exception error in [TQelInterfaceEngine.LoadFromFile]");
    EXPECT_THROW(Engine.LoadFromSource(data, "Missing.li"), TQelException);
    EXPECT_EQ(Log.back(), "Exception error in [TQelInterfaceEngine.LoadFromStream]");
}

// Without InterfaceFolder no stream is returned and nothing is thrown. With a folder, the stream
// starts at position 0 and is not empty. A missing file then throws, and the message logged names
// InterfaceFolder.
TEST_F(InterfaceTest, InterfaceStreamNeedsAFolder)
{
    EXPECT_FALSE(Engine.GetInterfaceStream("UiSample.li").has_value());
    TDataSource data(std::filesystem::path(GLIM_TEST_DATA));
    Engine.InterfaceFolder = &data;
    auto stream = Engine.GetInterfaceStream("UiSample.li");
    ASSERT_TRUE(stream.has_value());
    EXPECT_GT(stream->Size(), 0u);
    EXPECT_EQ(stream->Position(), 0u);
    EXPECT_THROW(Engine.GetInterfaceStream("Missing.li"), TQelException);
    EXPECT_EQ(Log.back(), "Exception error in QelInterfaceEngine. Variable InterfaceFolder not assignment!");
}

// The screen size is read from Host during Load. With haRight the form's Left is 1024 - 24 = 1000.
// After the host reports 800 wide, UpdateScreenSize lays the form out again at 800 - 24 = 776.
TEST_F(InterfaceTest, ScreenSizeComesFromTheHostBeforeObjectsAreLaidOut)
{
    Host.Screen = {1024, 768};
    Load(Doc({Obj("TQelForm",
                  {{"Name", "W"}, {"ParentName", "none"}, {"Width", "24"}, {"HAlign", "haRight"}})}));
    EXPECT_EQ(Engine.ScreenWidth, 1024);
    EXPECT_EQ(Get("W").Left(), 1000);
    Host.Screen = {800, 600};
    Engine.UpdateScreenSize();
    EXPECT_EQ(Get("W").Left(), 776);
}

}  // namespace

namespace {

// A language's own face takes the place of a font while the language is shown; a font
// without one, and every font in English, is used as it is.
TEST_F(InterfaceTest, TheLanguagesFontVariantIsPreferredWhereItExists)
{
    auto plain = std::make_unique<TQelMonoFont>(&Host, 10, 20);
    auto russian = std::make_unique<TQelMonoFont>(&Host, 12, 22);
    // The raw pointers are taken before the fonts are moved into Fonts, which then owns them; the
    // cases compare the results with them by identity.
    IQelTextFont* const plainFont = plain.get();
    IQelTextFont* const russianFont = russian.get();
    Fonts.Fonts["Title"] = std::move(plain);
    Fonts.Fonts["Title_rus"] = std::move(russian);
    // For a variant "v" the font "Name_v" is looked up first. Without it, the plain name is used:
    // "Title" with "deu", and the fixture's Font for "QelUnicode". An unknown or empty name gives
    // nullptr.
    const struct {
        const char* Variant;
        const char* Font;
        IQelTextFont* Found;
    } cases[] = {
        {"", "Title", plainFont},          {"rus", "Title", russianFont}, {"deu", "Title", plainFont},
        {"rus", "QelUnicode", Font},       {"rus", "Missing", nullptr},   {"rus", "", nullptr},
    };
    for (const auto& c : cases) {
        Engine.FontVariant = c.Variant;
        EXPECT_EQ(Engine.FindFont(c.Font), c.Found) << c.Variant << " " << c.Font;
    }
}

}  // namespace
