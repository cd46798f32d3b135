// glimmora-tool layout-check on a small archive of its own: one window holding each kind of
// fault the checker looks for, next to the layouts it must let pass.
#include "tests/common/RunCommand.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TCommandRun Tool(const std::string& arguments)
{
    return RunCommand(std::string(GLIMMORA_TOOL) + " " + arguments + " 2>/dev/null");
}

std::string Q(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

// A plain 100 x 40 PNG: the font's glyph sheet and the card.
const std::string kPicture(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x64\x00\x00\x00\x28\x08\x06\x00"
    "\x00\x00\x08\x78\x5f\x43\x00\x00\x00\x53\x49\x44\x41\x54\x78\xda\xed\xd1\x31\x01\x00\x00\x0c\xc2\x30\xa4\xe3"
    "\x7c\xb3\xc1\x91\xa3\x06\x9a\x5c\x7b\xda\x29\x26\x00\x11\x10\x20\x02\x02\x44\x40\x80\x08\x08\x10\x23\x80\x08"
    "\x08\x10\x01\x01\x22\x20\x40\x04\x04\x88\x80\x08\x08\x10\x01\x01\x22\x20\x40\x04\x04\x88\x80\x08\x08\x10\x01"
    "\x01\x22\x20\x40\x04\x04\x88\x80\x08\xc8\x76\x0f\x94\xe4\xc3\x73\x38\x1f\xab\x27\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82",
    140);

// Every glyph is 10 px wide and 10 px high, the space 5 px; there is no Cyrillic.
const char* const kFont = R"(<?xml version="1.0" encoding="UTF-8"?>
<QelFont Name="QelUnicode" Height="10" Picture="Font.png" Metrics="32:0:0:0:5:0,65:0:0:0:10:0,66:10:0:0:10:0"/>
)";

std::string Label(const std::string& name, const std::string& parent, int left, int top, int width, int height,
                  const std::string& more)
{
    return "<o c=\"TQelLabel\"><p n=\"Name\">" + name + "</p><p n=\"ParentName\">" + parent + "</p><p n=\"Left\">" +
           std::to_string(left) + "</p><p n=\"Top\">" + std::to_string(top) + "</p><p n=\"Width\">" +
           std::to_string(width) + "</p><p n=\"Height\">" + std::to_string(height) + "</p>" + more + "</o>\n";
}

std::string Form(const std::string& name, const std::string& parent, const std::string& className,
                 const std::string& more)
{
    return "<o c=\"" + className + "\"><p n=\"Name\">" + name + "</p><p n=\"ParentName\">" + parent +
           "</p><p n=\"Left\">0</p><p n=\"Top\">0</p><p n=\"Width\">800</p><p n=\"Height\">600</p>" + more + "</o>\n";
}

std::string Caption(const std::string& text)
{
    return "<p n=\"Caption\">" + text + "</p>";
}

// The fixture window and its translation into a language with a caption too long.
struct TFixture {
    TTempFolder Folder;

    TFixture()
    {
        const std::string w = "WFixture";
        const std::string press = "<p n=\"OnMouseUp\">ExecMethod Method=\"Go\";</p>";
        std::string li = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QelInterface Version=\"1.0\">\n"
                         "<o c=\"TQelDefaults\"><p n=\"DefLine\">TQelLabel;Visible;True</p></o>\n";
        li += Form(w, "none", "TQelForm", "");
        // Faults: a caption one line too tall, a word cut in two, a glyph the font lacks, two
        // captions over each other, a button half off its card, a picture the archive lacks.
        li += Label(w + "_LLong", w, 10, 10, 40, 10, Caption("AAA BBBB"));
        li += Label(w + "_LWord", w, 10, 100, 30, 40, Caption("AAAAA"));
        li += Label(w + "_LGlyph", w, 600, 10, 100, 10, Caption("AЖB"));
        li += Label(w + "_LOne", w, 100, 200, 50, 10, Caption("AB"));
        li += Label(w + "_LTwo", w, 110, 200, 50, 10, Caption("AB"));
        li += Label(w + "_LCard", w, 300, 300, 100, 40, "<p n=\"Picture\">Card.png</p>");
        li += Label(w + "_LOnCard", w, 310, 310, 50, 10, Caption("AB") + press);
        li += Label(w + "_BStraddle", w, 390, 320, 50, 10, Caption("AB") + press);
        li += Label(w + "_LIcon", w, 500, 500, 20, 20, "<p n=\"Picture\">Missing.png</p>");
        // Allowed: a badge over a caption, a hidden label, pages of one group in one place.
        li += Label(w + "_LBadge", w, 100, 200, 10, 10, Caption("B") + "<p n=\"Style\">Overlay</p>");
        li += Label(w + "_LHidden", w, 100, 200, 50, 10, Caption("AB") + "<p n=\"Visible\">False</p>");
        li += Form(w + "_TFPage1", w, "TQelTabForm", "<p n=\"TabGroup\">1</p><p n=\"Visible\">True</p>");
        li += Label(w + "_TFPage1_LText", w + "_TFPage1", 10, 400, 100, 10, Caption("AB"));
        li += Form(w + "_TFPage2", w, "TQelTabForm", "<p n=\"TabGroup\">1</p><p n=\"Visible\">False</p>");
        li += Label(w + "_TFPage2_LText", w + "_TFPage2", 10, 400, 100, 10, Caption("BA"));
        // A caption window that is never shown, whose day name the code writes into a label
        // of another window: measured there, never in its own box.
        li += Form("WResource", "none", "TQelForm", "");
        li += Label("WResource_LDay1", "WResource", 0, 0, 10, 10, Caption("ABABAB"));
        li += Form("WChangePlayer", "none", "TQelForm", "");
        li += Label("WChangePlayer_LLevelCount", "WChangePlayer", 10, 10, 40, 20, Caption("AB"));
        li += "</QelInterface>\n";
        Folder.Write("Glimmora.li", li);
        Folder.Write("QelUnicode.xml", kFont);
        Folder.Write("Font.png", kPicture);
        Folder.Write("Card.png", kPicture);
        std::filesystem::create_directory(Folder / "lng");
        Folder.Write("lng/deu.lng", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QelModificator>\n"
                                    "<o c=\"TQelLabel\"><p n=\"Name\">WFixture_TFPage2_LText</p>" +
                                        Caption("BBBB BBBB BBBB") + "</o>\n</QelModificator>\n");
        EXPECT_EQ(Tool("pack " + Q(Archive()) + " " + Q(Folder / "Glimmora.li") + " " + Q(Folder / "QelUnicode.xml") +
                       " " + Q(Folder / "Font.png") + " " + Q(Folder / "Card.png"))
                      .Status,
                  0);
    }

    std::filesystem::path Archive() const { return Folder / "game.zxc"; }
};

TEST(LayoutCheck, ReportsEachFaultOfTheFixtureAndNothingElse)
{
    TFixture f;
    TCommandRun run = Tool("layout-check " + Q(f.Archive()));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "WFixture: WFixture_LLong: \"AAA BBBB\" is too tall: 2 line(s), 20 px for a text area of 10\n"
                       "WFixture: WFixture_LWord: \"AAAAA\" breaks a word: AAA/AA\n"
                       "WFixture: WFixture_LGlyph: the font QelUnicode lacks U+0416 'Ж' of \"AЖB\"\n"
                       "WFixture: WFixture_LIcon names the picture Missing.png, which the archive lacks\n"
                       "WFixture: WFixture_LTwo overlaps WFixture_LOne\n"
                       "WFixture: WFixture_BStraddle sticks out of WFixture_LCard\n"
                       "WChangePlayer: WChangePlayer_LLevelCount: \"ABABAB\" breaks a word: ABAB/AB\n"
                       "7 findings\n");
}

TEST(LayoutCheck, AppliesTheTranslationFromTheLanguageFolder)
{
    TFixture f;
    TCommandRun run = Tool("layout-check " + Q(f.Archive()) + " --lang DEU");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Out.find("WFixture_TFPage2_LText: \"BBBB BBBB BBBB\" is too tall"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("8 findings"), std::string::npos) << run.Out;
}

TEST(LayoutCheck, BadArgumentsFailWithAMessage)
{
    TFixture f;
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"layout-check " + Q(f.Folder / "none.zxc"), "cannot open"},
        {"layout-check " + Q(f.Archive()) + " --lang xyz", "no translation for \"xyz\""},
        {"layout-check " + Q(f.Archive()) + " --lang", "usage: glimmora-tool layout-check"},
        {"layout-check", "usage: glimmora-tool layout-check"},
    };
    for (const Case& c : cases) {
        TCommandRun run = RunCommand(std::string(GLIMMORA_TOOL) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(run.Status, 1) << c.arguments;
        EXPECT_NE(run.Out.find(c.message), std::string::npos) << c.arguments << " said: " << run.Out;
    }
}

}  // namespace
