// glimmora-tool as its users run it: exit status, output and messages of each command.
#include "tests/common/RunCommand.h"
#include "tests/common/TempFolder.h"
#include "tools/imageio/ImageIo.h"

#include <gtest/gtest.h>

namespace {

// Runs the built tool through the shell with the arguments as given. "2>&1" folds standard error
// into Out, so the failure cases can search the error messages in the same string as the normal
// output.
TCommandRun Tool(const std::string& arguments)
{
    return RunCommand(std::string(GLIMMORA_TOOL) + " " + arguments + " 2>&1");
}

// Wraps a path in single quotes so that the shell passes a path containing spaces as one argument.
std::string Q(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

// The expected list lines are name, offset and size, separated by tabs, in the order the files
// were given. "<move/>" is 7 bytes at offset 0, so the 6-byte picture starts at offset 7.
TEST(GlimmoraTool, PackListCatRoundTrip)
{
    TTempFolder f;
    f.Write("efMove.xml", "<move/>");
    // The length constructor keeps the embedded zero byte, so the entry is exactly 6 bytes long,
    // as the list line expects.
    f.Write("Logo.png", std::string("\x89PNG\0\1", 6));
    ASSERT_EQ(Tool("pack " + Q(f / "game.zxc") + " " + Q(f / "efMove.xml") + " " + Q(f / "Logo.png")).Status, 0);
    TCommandRun list = Tool("list " + Q(f / "game.zxc"));
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out, "efMove.xml\t0\t7\nLogo.png\t7\t6\n");
    // The entry was packed as efMove.xml but is asked for in capitals, so cat must find entries
    // regardless of letter case.
    TCommandRun cat = Tool("cat " + Q(f / "game.zxc") + " EFMOVE.XML");
    EXPECT_EQ(cat.Status, 0);
    EXPECT_EQ(cat.Out, "<move/>");
}

TEST(GlimmoraTool, FailuresPrintTheSystemsMessage)
{
    TTempFolder f;
    // A 36-character name, one byte over the 35-byte limit that the first case expects pack to
    // reject.
    f.Write(std::string(36, 'n'), "x");
    f.Write("a.png", "a");
    std::filesystem::create_directory(f / "other");
    // A file whose name differs from a.png only in letter case. It sits in another folder so that
    // both files can exist on disk.
    f.Write("other/A.PNG", "b");
    f.Write("broken.zxc", std::string("09\0\0\xFF\xFF\0\0", 8));
    f.Write("empty.zxc", std::string("90\0\0\0\0\xFF\xFF", 8));
    // Each case expects exit status 1 and output containing its message. The missing-archive case
    // only expects its own file name to show up, whatever the system says about it.
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"pack " + Q(f / "x.zxc") + " " + Q(f / std::string(36, 'n')), "longer than 35 bytes"},
        {"pack " + Q(f / "x.zxc") + " " + Q(f / "a.png") + " " + Q(f / "other/A.PNG"), "differ only in letter case"},
        {"list " + Q(f / "broken.zxc"), "Cannot open FileFolder (broked label)"},
        {"cat " + Q(f / "empty.zxc") + " nothing.xml", "Cannot load file (wrong file name)"},
        {"list " + Q(f / "missing.zxc"), "missing.zxc"},
        {"frobnicate", "unknown command"},
        {"shift sideways a b", "usage: glimmora-tool shift"},
    };
    for (const Case& c : cases) {
        TCommandRun run = Tool(c.arguments);
        EXPECT_EQ(run.Status, 1) << c.arguments;
        // Only a substring is checked, so text around the message, such as paths, does not fail a
        // case. The failing output is streamed for diagnosis.
        EXPECT_NE(run.Out.find(c.message), std::string::npos) << c.arguments << " said: " << run.Out;
    }
    // Both pack cases fail, and neither may leave an archive at x.zxc behind.
    EXPECT_FALSE(std::filesystem::exists(f / "x.zxc"));
}

TEST(GlimmoraTool, ScramblePlainShiftAndXml)
{
    TTempFolder f;
    // CRLF line ends and a tab, so the round trip also checks that these bytes come back
    // unchanged.
    const std::string xml = "<GamePlayParams>\r\n\t<Speed>1</Speed>\r\n</GamePlayParams>\r\n";
    f.Write("params.xml", xml);
    ASSERT_EQ(Tool("scramble " + Q(f / "params.xml") + " " + Q(f / "s.xml")).Status, 0);
    EXPECT_EQ(Tool("plain " + Q(f / "params.xml")).Out, "plain\n");
    EXPECT_EQ(Tool("plain " + Q(f / "s.xml")).Out, "scrambled\n");
    // Scrambling the scrambled file again must give the original bytes back: with the default key
    // the same command both encodes and decodes.
    ASSERT_EQ(Tool("scramble " + Q(f / "s.xml") + " " + Q(f / "back.xml")).Status, 0);
    EXPECT_EQ(f.Read("back.xml"), xml);
    // A different key must give output that differs from the default key's.
    ASSERT_EQ(Tool("scramble --key abc " + Q(f / "params.xml") + " " + Q(f / "k.xml")).Status, 0);
    EXPECT_NE(f.Read("k.xml"), f.Read("s.xml"));

    f.Write("high.txt", "<High name=\"Ann\" score=\"10\" />\r\n");
    ASSERT_EQ(Tool("shift up " + Q(f / "high.txt") + " " + Q(f / "up.txt")).Status, 0);
    ASSERT_EQ(Tool("shift down " + Q(f / "up.txt") + " " + Q(f / "down.txt")).Status, 0);
    // shift up must change the bytes, and shift down must restore them exactly.
    EXPECT_NE(f.Read("up.txt"), f.Read("high.txt"));
    EXPECT_EQ(f.Read("down.txt"), f.Read("high.txt"));

    f.Write("in.xml", "<a x=\"1\"><b/>text</a>");
    ASSERT_EQ(Tool("xml " + Q(f / "in.xml") + " " + Q(f / "out.xml")).Status, 0);
    // The expected output shows how the xml command rewrites a document: the text comes before the
    // child elements, children are indented by a tab, empty elements get a space before "/>", and
    // lines end in CRLF.
    EXPECT_EQ(f.Read("out.xml"), "<a x=\"1\">text\t<b />\r\n</a>\r\n");
    f.Write("bad.xml", "<a><!-- never closed");
    // An unterminated comment makes the parse fail, so the command exits with 1 and writes no
    // success status.
    EXPECT_EQ(Tool("xml " + Q(f / "bad.xml") + " " + Q(f / "out2.xml")).Status, 1);
}

TEST(GlimmoraTool, DaysSheetNamesTheClosestShopsAndEveryMissingScene)
{
    // Eight first days, each a dark band at its own height on a light ground; shop 6 is
    // shop 2's drawing lightened, as a recolour would be, so those two must come out
    // closest. The other days are missing: the sheet still draws, names each, fails.
    TTempFolder f;
    std::string files;
    for (int shop = 1; shop <= 8; ++shop) {
        // Shop 6 reuses band row 2 and adds 40 to every grey level. Its picture therefore differs
        // from shop 2's only by a uniform lightening: the band goes from 60 to 100 and the ground
        // from 190 to 230.
        const int band = shop == 6 ? 2 : shop, light = shop == 6 ? 40 : 0;
        TRgbaImage scene(80, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                uint8_t* p = scene.At(x, y);
                // y / 6 splits the 60-pixel height into ten 6-pixel rows. Shop n's band covers
                // rows 6n to 6n+5.
                p[0] = p[1] = p[2] = uint8_t((y / 6 == band ? 60 : 190) + light);
                p[3] = 255;
            }
        std::vector<uint8_t> png = WritePngRgba(scene);
        const std::string name = "Shop" + std::to_string(shop) + "_Day1.jpg";
        // f.Write returns the path it wrote. That path is quoted and appended to the pack argument
        // list.
        files += " " + Q(f.Write(name, std::string(png.begin(), png.end())));
    }
    ASSERT_EQ(Tool("pack " + Q(f / "days.zxc") + files).Status, 0);
    TCommandRun run = Tool("days-sheet " + Q(f / "days.zxc") + " " + Q(f / "days.png"));
    // The status is 1 because every day other than the first ones is missing, yet the sheet is
    // still written and is read back below.
    EXPECT_EQ(run.Status, 1);
    // A mean difference of 0.0 between shops 2 and 6 shows that the comparison ignores the uniform
    // +40 lightening.
    EXPECT_NE(run.Out.find("closest first days: shops 2 and 6, mean grey difference 0.0"), std::string::npos)
        << run.Out;
    for (const char* missing : {"Shop1_Day2.jpg", "Shop8_Day6.jpg", "Shop3_Bonus.jpg", "Shop5_Pixel.jpg"})
        EXPECT_NE(run.Out.find(missing), std::string::npos) << missing;
    std::string sheet = f.Read("days.png");
    auto picture = ReadPngRgba(std::vector<uint8_t>(sheet.begin(), sheet.end()));
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(picture->Width, picture->Height);
}

TEST(GlimmoraTool, HelpDescribesEveryCommand)
{
    TCommandRun help = Tool("--help");
    EXPECT_EQ(help.Status, 0);
    // Each name must appear after two spaces and before one space, the form of a help line. This
    // way "sheet" is not satisfied by "days-sheet", which has a hyphen before it.
    for (const char* command : {"pack", "list", "cat", "scramble", "plain", "shift", "xml", "sheet", "days-sheet"})
        EXPECT_NE(help.Out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

}  // namespace
