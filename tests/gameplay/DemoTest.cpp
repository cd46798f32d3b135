// The demo file: reading its lines and values, stepping through it in time, and writing it.
#include "gameplay/DemoFile.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoFile, LinesAreRecognisedByTheirTextAndValuesDefaultToZero)
{
    // One input line and every field expected back from it.
    struct TCase {
        std::string Line;
        TDemoEventKind Kind;
        int32_t X, Y, Type, Part, Time;
    };
    // "5px" is not a number and reads 0, and a time past the range of int32_t reads 0 too.
    const TCase cases[] = {
        {"<MouseMove x=\"12\" y=\"34\" time=\"56\" />", TDemoEventKind::MouseMove, 12, 34, 0, 0, 56},
        {"<MouseLDown x=\"-3\" y=\"600\" time=\"7\" />", TDemoEventKind::MouseLDown, -3, 600, 0, 0, 7},
        {"<PutFishes x=\"2\" y=\"8\" FT=\"11\" time=\"0\" />", TDemoEventKind::PutFishes, 2, 8, 11, 0, 0},
        {"<AddFishes FT=\"73\" H=\"2\" time=\"16\" />", TDemoEventKind::AddFishes, 0, 0, 73, 2, 16},
        // missing, empty, unclosed and too large values read as 0
        {"<MouseLDown y=\"\" time=\"99999999999\" />", TDemoEventKind::MouseLDown, 0, 0, 0, 0, 0},
        {"<MouseMove x=\"5", TDemoEventKind::MouseMove, 0, 0, 0, 0, 0},
        {"<MouseMove x=\"5px\" y=\"1\" />", TDemoEventKind::MouseMove, 0, 1, 0, 0, 0},
        // never written, and the header: nothing to do
        {"<MouseLUp x=\"1\" y=\"1\" time=\"3\" />", TDemoEventKind::None, 0, 0, 0, 0, 3},
        {"<MouseRDown x=\"1\" y=\"1\" time=\"4\" />", TDemoEventKind::None, 0, 0, 0, 0, 4},
        {"Level= 3", TDemoEventKind::None, 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        const TDemoEvent e = ParseDemoLine(c.Line);
        EXPECT_EQ(e.Kind, c.Kind) << c.Line;
        EXPECT_EQ(e.X, c.X) << c.Line;
        EXPECT_EQ(e.Y, c.Y) << c.Line;
        EXPECT_EQ(e.Type, c.Type) << c.Line;
        EXPECT_EQ(e.Part, c.Part) << c.Line;
        EXPECT_EQ(e.Time, c.Time) << c.Line;
    }
}

// Prefixes the events with the header DemoHeader writes, which the test below shows as three
// lines: Episod=0, Level= 0, FileName=Level_Demo.xml.
std::vector<std::string> Demo(std::vector<std::string> events)
{
    std::vector<std::string> lines = DemoHeader(0, 0, "Level_Demo.xml");
    lines.insert(lines.end(), events.begin(), events.end());
    return lines;
}

TEST(DemoFile, EventsPlayAtTheirTimesAndTheDemoLoopsFromTheSecondLine)
{
    TDemoCursor cursor(Demo({"<MouseLDown x=\"1\" y=\"2\" time=\"100\" />",
                             "<MouseLDown x=\"3\" y=\"4\" time=\"250\" />"}));
    // Times are counted from 1000: the first event is due at 1100, the second at 1250.
    cursor.Restart(1000);
    std::vector<TDemoEvent> seen;
    auto act = [&](const TDemoEvent& e) { seen.push_back(e); };

    // Before any event is due the cursor walks the header lines after the first, handing each on
    // as a None event.
    EXPECT_FALSE(cursor.Step(1099, act));
    EXPECT_EQ(seen.size(), 2u);  // the two header lines after the first, as nothing
    EXPECT_EQ(seen[0].Kind, TDemoEventKind::None);
    seen.clear();
    EXPECT_FALSE(cursor.Step(1100, act));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].X, 1);
    EXPECT_FALSE(cursor.Step(1249, act));
    EXPECT_EQ(seen.size(), 1u);
    // Step returns true once it has played the last line.
    EXPECT_TRUE(cursor.Step(1250, act));  // the last line: the caller starts again
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].X, 3);

    cursor.Restart(5000);
    // A restart resumes at index 1, after the Episod line.
    EXPECT_EQ(cursor.NextIndex(), 1u);
    seen.clear();
    // The offset delays every event: the first is due at 5000 + 100 + 500 = 5600.
    cursor.Offset = 500;  // paused for half a second
    EXPECT_FALSE(cursor.Step(5599, act));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(cursor.Step(5600, act));
    EXPECT_EQ(seen.size(), 3u);
}

// An empty demo and one of a single header line both act on nothing at any time and are not
// playable.
TEST(DemoFile, ShortDemosStandStill)
{
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{}, std::vector<std::string>{"Episod=0"}}) {
        TDemoCursor cursor(lines);
        cursor.Restart(0);
        int acted = 0;
        EXPECT_FALSE(cursor.Step(100000, [&](const TDemoEvent&) { ++acted; }));
        EXPECT_EQ(acted, 0);
        EXPECT_FALSE(cursor.Playable());
    }
}

TEST(DemoFile, WrittenCrLfAndReadBackWhateverTheLineEnds)
{
    TTempFolder folder;
    const auto lines = Demo({"<AddFishes FT=\"73\" H=\"1\" time=\"16\" />"});
    std::string error;
    // On failure the error text is filled in and printed with the assertion.
    ASSERT_TRUE(WriteDemoLines(folder / "Demo.dat", lines, &error)) << error;
    EXPECT_EQ(ReadDemoLines(folder / "Demo.dat"), lines);
    EXPECT_EQ(lines[0], "Episod=0");
    EXPECT_EQ(lines[1], "Level= 0");
    EXPECT_EQ(lines[2], "FileName=Level_Demo.xml");
    // nothing left beside it
    int files = 0;
    // Counts the folder's entries; only Demo.dat may remain, so writing leaves no other file
    // behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);

    // A file with bare line feeds reads into the same lines as one written with CR LF.
    folder.Write("Lf.dat", "Episod=1\nLevel= 2\nFileName=x.xml");
    EXPECT_EQ(ReadDemoLines(folder / "Lf.dat"), (std::vector<std::string>{"Episod=1", "Level= 2", "FileName=x.xml"}));
    EXPECT_TRUE(ReadDemoLines(folder / "missing.dat").empty());
    // a folder where the demo should be is no demo and is not replaced
    std::filesystem::create_directory(folder / "Dir.dat");
    // Writing fails when the path is a folder.
    EXPECT_FALSE(WriteDemoLines(folder / "Dir.dat", lines, &error));
}

TEST(DemoFile, NamesFollowTheKindOfDay)
{
    // Each kind of day has its own demo file name.
    EXPECT_EQ(DemoFileName(TDayKind::Belt), "Demo.dat");
    EXPECT_EQ(DemoFileName(TDayKind::BonusBox), "DemoB.dat");
    EXPECT_EQ(DemoFileName(TDayKind::PictureSearch), "DemoP.dat");
}

}  // namespace
