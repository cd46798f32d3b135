// The interface's languages and the logo links: which files make the language list and a
// translation, where the buttons stand, the stored choice, switching the shipped game to
// German and back, and which logo links reach the desktop's opener.
#include "AppDoubles.h"
#include "GameRig.h"
#include "app/ScreenSet.h"
#include "graphics/SurfEngine.h"
#include "interface/QelLabel.h"
#include "screens/LanguageWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/LogoLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frame limit for the shipped game to reach its name window after start; RunUntil returns false
// past it and the assertion stops the test.
constexpr int kLoadFrames = 600;

// The file with its folders made first.
void WriteFile(const fs::path& file, std::string_view text)
{
    // A std::ofstream on a path whose folder is missing opens nothing and the write is silently
    // lost, so the rig's "lng" folder has to exist before the first translation is written.
    fs::create_directories(file.parent_path());
    // Binary mode keeps the given bytes exactly, CRLF included. The temporary stream is flushed
    // and closed at the end of this statement, so the file is complete before the caller goes on.
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // istreambuf_iterator takes every byte without skipping whitespace, and {} is its end
    // iterator. A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- The language files ------------------------------------------------------------------

TEST(LanguageFiles, TheListIsOrderedByTheNumberAfterTheCode)
{
    struct TCase {
        const char* What;
        // Names are the file names in the order a folder scan would give them. Codes are the
        // language codes ListedLanguages must return, in button order.
        std::vector<std::string> Names;  // in scan order
        std::vector<std::string> Codes;
    };
    // Worked rows: fra_1 comes before deu_2 by number. rus.lng counts as 0, so it comes before
    // deu_1. In deu_levels, "levels" is not a number, so deu still comes before fra's 1. Files
    // tagged _scn are left out entirely.
    const TCase cases[] = {
        {"numbers order the buttons", {"deu_2.lng", "fra_1.lng"}, {"fra", "deu"}},
        {"no number counts as 0", {"deu_1.lng", "rus.lng"}, {"rus", "deu"}},
        {"equal numbers keep the scan order", {"deu.lng", "fra.lng", "rus.lng"}, {"deu", "fra", "rus"}},
        {"a word after the code is not a number", {"deu_levels.lng", "fra_1.lng"}, {"deu", "fra"}},
        {"scene files are not listed", {"deu_scn.lng", "fra.lng"}, {"fra"}},
        {"codes are lower-cased", {"DEU.LNG"}, {"deu"}},
        {"a name shorter than a code is no language", {"ab.lng"}, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListedLanguages(c.Names), c.Codes) << c.What;
}

TEST(LanguageFiles, LevelsFilesAreListedButNotApplied)
{
    const std::vector<std::string> names = {"DEU_2.lng", "deu_levels.lng", "deu_pictures.lng", "fra.lng"};
    // Of deu's three files, only the levels one is dropped. The names come back exactly as given,
    // upper case included, so "DEU_2.lng" matches the lower-case code.
    EXPECT_EQ(TranslationFiles(names, "deu"), (std::vector<std::string>{"DEU_2.lng", "deu_pictures.lng"}));
    // Case is ignored on the code side too: "FRA" finds fra.lng.
    EXPECT_EQ(TranslationFiles(names, "FRA"), std::vector<std::string>{"fra.lng"});
    EXPECT_TRUE(TranslationFiles(names, "rus").empty());
}

TEST(LanguageFiles, TheFolderGivesOnlyFilesEndingInLng)
{
    TTempFolder folder;
    // Only two of the four names end in ".lng", in any case. "fra.lng.bak" only contains the
    // ending and is not picked.
    for (const char* name : {"rus.lng", "Deu.LNG", "readme.txt", "fra.lng.bak"})
        folder.Write(name, "<QelModificator/>");
    EXPECT_EQ(LanguageFileNames(folder.Path()), (std::vector<std::string>{"Deu.LNG", "rus.lng"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(LanguageFileNames(folder.Path() / "missing").empty());
}

TEST(LanguageSetting, IsWrittenAsItsOwnKeyAndKeepsTheOtherLines)
{
    TTempFolder folder;
    // The file already has a LangStr key, but under [Other]. The read below returns nothing
    // because a value is looked up only within its own section.
    const fs::path file = folder.Write("settings.cfg", "; kept\r\n[Other]\r\nLangStr=xxx\r\n");
    EXPECT_EQ(ReadSettingValue(file, kSettingsSection, "LangStr"), std::nullopt);
    ASSERT_TRUE(WriteSettingValue(file, kSettingsSection, "LangStr", "deu"));
    // The second write replaces the first value. The expected text further down has just one
    // LangStr line in the new section.
    ASSERT_TRUE(WriteSettingValue(file, kSettingsSection, "LangStr", "rus"));
    // Section and key are matched ignoring case.
    EXPECT_EQ(ReadSettingValue(file, "software\\orvanta\\GLIMMORA", "langstr"), "rus");
    EXPECT_EQ(ReadSettingValue(file, "Other", "LangStr"), "xxx");
    // The comment and the [Other] section are kept byte for byte. The missing section is added at
    // the end with CRLF line ends.
    EXPECT_EQ(folder.Read("settings.cfg"), "; kept\r\n[Other]\r\nLangStr=xxx\r\n[Software\\Orvanta\\Glimmora]\r\nLangStr=rus\r\n");
}

// A settings file that is a link to another file: the game writes a file of its own in the
// link's place, and neither copies the target's text nor changes the target.
TEST(LanguageSetting, ALinkedFileIsReplacedByTheGamesOwnAndItsTargetIsLeftAlone)
{
    TTempFolder folder;
    const fs::path target = folder.Write("elsewhere.txt", "private text\n");
    const fs::path file = folder.Path() / "settings.cfg";
    // settings.cfg is made a symbolic link to elsewhere.txt before the first write.
    fs::create_symlink(target, file);
    ASSERT_TRUE(WriteSettingValue(file, kSettingsSection, "LangStr", "deu"));
    EXPECT_FALSE(fs::is_symlink(file));
    // The new file holds only the game's section. None of the target's text carried through the
    // link.
    EXPECT_EQ(folder.Read("settings.cfg"), "[Software\\Orvanta\\Glimmora]\r\nLangStr=deu\r\n");
    EXPECT_EQ(folder.Read("elsewhere.txt"), "private text\n");
}

// ---- The language window on a small interface ----------------------------------------------

// The language window alone, with the translations the test writes beside the program.
class TLanguageRig {
public:
    // Everything the engine reads is written before Start: the interface file, one translation per
    // name, and optionally the stored choice. An empty stored string writes no settings file, so
    // the game starts with no choice on record.
    explicit TLanguageRig(const std::vector<std::string>& files, const std::string& stored = {})
    {
        // The only radio button is English, at Left 30, Top 4, Width 180, in RadioGroup 1. The
        // window test derives every other button's expected place from these numbers. OK runs
        // WLanguage_BOk_MouseUp through its script.
        rig.Program.Write("data/Glimmora.li", R"(<QelInterface Version="1.0">
  <o c="TQelForm"><p n="Name">WLanguage</p><p n="ParentName">none</p><p n="Width">480</p><p n="Height">380</p></o>
  <o c="TQelForm"><p n="Name">WLanguage_TFNames</p><p n="ParentName">WLanguage</p><p n="Width">440</p><p n="Height">150</p></o>
  <o c="TQelRadioButton"><p n="Name">WLanguage_RBENU</p><p n="ParentName">WLanguage_TFNames</p>
    <p n="Left">30</p><p n="Top">4</p><p n="Width">180</p><p n="Height">24</p><p n="RadioGroup">1</p>
    <p n="Caption">English</p></o>
  <o c="TQelLabel"><p n="Name">WLanguage_LTitle</p><p n="ParentName">WLanguage</p><p n="Caption">Language</p></o>
  <o c="TQelLabel"><p n="Name">WLanguage_BOk</p><p n="ParentName">WLanguage</p><p n="Picture">Ok.png</p>
    <p n="OnMouseUp">ExecMethod Method="WLanguage_BOk_MouseUp";</p></o>
</QelInterface>)");
        // The code is the name's first three characters: "deu_levels.lng" gives a translation
        // titled "Title deu".
        for (const std::string& name : files)
            WriteFile(rig.Program.Path() / "lng" / name, Translation(name.substr(0, 3)));
        // The user folder is made even when nothing is stored, so the game has a place to write
        // its setting.
        fs::create_directories(rig.UserFolder());
        if (!stored.empty())
            WriteSettingValue(rig.UserFolder() / "settings.cfg", kSettingsSection, "LangStr", stored);
        Engine = rig.Start();
        Engine->FormActivate();
    }
    // A translation whose title names its own code.
    static std::string Translation(const std::string& code)
    {
        // Each translation changes only the title's Caption. The tests tell which translation is
        // in force by reading "Title <code>" there, and "Language" when none is.
        return "<QelModificator><o><p n=\"Name\">WLanguage_LTitle</p><p n=\"Caption\">Title " + code +
               "</p></o></QelModificator>";
    }
    TLanguageWindow& Window() { return Engine->Engines().Screens->Language; }
    std::string Value(const std::string& widget, const std::string& property) const
    {
        // Every property comes back as text through VariantToString, e.g. "True" or "180", so the
        // expectations compare strings.
        return VariantToString(Engine->Engines().Interface->GetObjectValue(widget, property));
    }
    std::string Stored() const { return rig.UserFile("settings.cfg"); }
    bool Shown(const std::string& window) const
    {
        // dynamic_cast gives null both for an unknown name and for an object that is not a form.
        // Either way the window counts as not shown.
        const auto* form = dynamic_cast<const TQelForm*>(Engine->Engines().Interface->GetObjectByName(window));
        return form && Engine->Engines().Interface->IsShown(form);
    }

    // Members are destroyed in reverse order of declaration, so Engine goes before the rig it was
    // started from.
    TShellRig rig;
    std::unique_ptr<TQelGameEngine> Engine;
};

TEST(LanguageWindow, ButtonsStandInColumnsOfFiveBesideEnglish)
{
    const std::vector<std::string> codes = {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "hhh"};
    std::vector<std::string> files;
    // The files are numbered 1 to 8 in code order, e.g. "aaa_1.lng", so the buttons follow that
    // order.
    for (size_t i = 0; i < codes.size(); ++i)
        files.push_back(codes[i] + "_" + std::to_string(i + 1) + ".lng");
    TLanguageRig rig(files);
    struct TPlace {
        const char* Button;
        int Left;
        int Top;
    };
    // English stands at 30, 4; five below it a row (40) apart, then a column 200 to the right
    // level with it.
    const TPlace places[] = {
        {"WLanguage_RBENU", 30, 4},   {"WLanguage_RBAAA", 30, 44},  {"WLanguage_RBBBB", 30, 84},
        {"WLanguage_RBCCC", 30, 124}, {"WLanguage_RBDDD", 30, 164}, {"WLanguage_RBEEE", 30, 204},
        {"WLanguage_RBFFF", 230, 4},  {"WLanguage_RBGGG", 230, 44}, {"WLanguage_RBHHH", 230, 84},
    };
    // Worked places: aaa to eee fill English's column at 44 to 204 (4 + 40 each). The sixth, fff,
    // starts a new column at 230 (30 + 200), level with English at 4.
    for (const TPlace& p : places) {
        EXPECT_EQ(rig.Value(p.Button, "Left"), std::to_string(p.Left)) << p.Button;
        EXPECT_EQ(rig.Value(p.Button, "Top"), std::to_string(p.Top)) << p.Button;
        EXPECT_EQ(rig.Value(p.Button, "Width"), "180") << p.Button;
        EXPECT_EQ(rig.Value(p.Button, "Visible"), "True") << p.Button;
    }
    // A copy of English with its own name: German would read "Deutsch", unknown codes their code.
    EXPECT_EQ(rig.Value("WLanguage_RBAAA", "Caption"), "AAA");
    // The new button keeps English's RadioGroup, 1, so all the language buttons form one group.
    EXPECT_EQ(rig.Value("WLanguage_RBAAA", "RadioGroup"), "1");
}

TEST(LanguageWindow, TheStoredCodeIsAppliedAndAnUnknownOneFallsBackToEnglish)
{
    {
        // The stored code is upper case. The window works with "rus", while the shell keeps the
        // stored spelling "RUS".
        TLanguageRig rig({"deu.lng", "rus.lng"}, "RUS");
        EXPECT_EQ(rig.Window().LanguageCode, "rus");
        EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Title rus");
        EXPECT_EQ(rig.Value("WLanguage_RBRUS", "Checked"), "True");
        EXPECT_EQ(rig.Engine->Shared().Shell.Language, "RUS");
        // Russian text is drawn in the Russian faces of the fonts where the data has them.
        EXPECT_EQ(rig.Engine->Engines().Interface->FontVariant, "rus");
    }
    {
        // "xyz" has no file. The window falls back to English, rewrites the setting as enu, and
        // keeps the plain font faces.
        TLanguageRig rig({"deu.lng"}, "xyz");
        EXPECT_EQ(rig.Window().LanguageCode, "enu");
        EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Language");
        EXPECT_EQ(rig.Value("WLanguage_RBENU", "Checked"), "True");
        EXPECT_NE(rig.Stored().find("LangStr=enu"), std::string::npos) << rig.Stored();
        EXPECT_EQ(rig.Engine->Engines().Interface->FontVariant, "");
    }
}

TEST(LanguageWindow, ALevelsFileIsListedButNeverApplied)
{
    // The only file for deu is a levels file. Its button appears, but the stored deu is not
    // applied and the title keeps its English caption.
    TLanguageRig rig({"deu_levels.lng"}, "deu");
    EXPECT_EQ(rig.Value("WLanguage_RBDEU", "Visible"), "True");
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Language");
    EXPECT_EQ(rig.Window().LanguageCode, "enu");
}

TEST(LanguageWindow, OkSwitchesAndStoresAndTheSameLanguageOnlyCloses)
{
    TLanguageRig rig({"deu.lng", "rus.lng"});
    TQelInterfaceEngine& ui = *rig.Engine->Engines().Interface.get();
    ui.ShowModal("WLanguage");
    // Checking the button alone changes nothing. The switch happens in the OK handler called next.
    ui.SetObjectProperty("WLanguage_RBDEU", "Checked", "True");
    rig.Window().WLanguage_BOk_MouseUp();
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Title deu");
    EXPECT_NE(rig.Stored().find("LangStr=deu"), std::string::npos) << rig.Stored();
    // OK also closes the window after applying and storing.
    EXPECT_FALSE(rig.Shown("WLanguage"));

    // Back to English: the interface file's captions come back.
    ui.ShowModal("WLanguage");
    ui.SetObjectProperty("WLanguage_RBENU", "Checked", "True");
    rig.Window().WLanguage_BOk_MouseUp();
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Language");
    EXPECT_NE(rig.Stored().find("LangStr=enu"), std::string::npos) << rig.Stored();

    // Nothing to change: the setting file is not written again.
    fs::remove(rig.rig.UserFolder() / "settings.cfg");
    // English is already current here and the setting file was just deleted. OK only closes the
    // window, as the file's continued absence shows.
    ui.ShowModal("WLanguage");
    rig.Window().WLanguage_BOk_MouseUp();
    EXPECT_FALSE(fs::exists(rig.rig.UserFolder() / "settings.cfg"));
    EXPECT_FALSE(rig.Shown("WLanguage"));
}

// Cancel in the options window takes back the last language change, stored as well; with
// no change since the start it changes nothing.
TEST(LanguageWindow, OptionsCancelRestoresTheLanguageBeforeTheLastChange)
{
    TLanguageRig rig({"deu.lng", "rus.lng"}, "deu");
    TQelInterfaceEngine& ui = *rig.Engine->Engines().Interface.get();
    TOptionsWindow& options = rig.Engine->Engines().Screens->Options;
    // No language change since the start: Cancel leaves deu in place.
    options.WOptions_BCancel_MouseUp();
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Title deu");

    ui.ShowModal("WLanguage");
    ui.SetObjectProperty("WLanguage_RBRUS", "Checked", "True");
    rig.Window().WLanguage_BOk_MouseUp();
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Title rus");
    // Cancel returns from rus to deu on the screen, in LanguageCode, and in the stored setting.
    options.WOptions_BCancel_MouseUp();
    EXPECT_EQ(rig.Value("WLanguage_LTitle", "Caption"), "Title deu");
    EXPECT_EQ(rig.Window().LanguageCode, "deu");
    EXPECT_NE(rig.Stored().find("LangStr=deu"), std::string::npos) << rig.Stored();
}

TEST(LanguageWindow, TranslatedPicturesLoadUnderTheirOwnNamesFromBareNamesOnly)
{
    TLanguageRig rig(std::vector<std::string>{});
    const fs::path lng = rig.rig.Program.Path() / "lng";
    // A real picture: a small PNG made by the surface engine itself.
    TSurfEngine& surfaces = *rig.Engine->Engines().Surfaces;
    // A 2 by 2 surface saved as PNG bytes gives a real picture file to load.
    surfaces.NewSurface("Tiny", 2, 2);
    std::vector<uint8_t> png;
    ASSERT_TRUE(surfaces.SaveSurfaceToPng("Tiny", png));
    WriteFile(lng / "Ok_deu.png", std::string(png.begin(), png.end()));
    // outside.png sits in the program folder, one level above lng, so only a name containing "../"
    // reaches it from there.
    rig.rig.Program.Write("outside.png", std::string(png.begin(), png.end()));
    // The surface Ok.png stands for the English picture already in use.
    surfaces.NewSurface("Ok.png", 2, 2);
    // The translation holds both a modifier and an interface block. The OK label names one bare
    // picture plus two names with folders: a relative one and an absolute one.
    const std::string file = R"(<QelModificator><o><p n="Name">WLanguage_BOk</p><p n="Picture">Ok_deu.png</p></o></QelModificator>
<QelInterface>
  <o c="TQelDefaults"><p n="DefLine">TQelLabel;Picture;First.png</p></o>
  <o c="TQelLabel"><p n="Name">WLanguage_BOk</p><p n="Picture">Ok_deu.png</p>
    <p n="MouseOverPicture">../outside.png</p><p n="MouseDownPicture">/etc/passwd</p></o>
</QelInterface>)";
    WriteFile(lng / "deu.lng", file);
    // The code is set directly and applied, without going through the window's OK.
    rig.Window().LanguageCode = "deu";
    rig.Window().ApplyLanguage();
    EXPECT_GE(surfaces.IndexOfSurface("Ok_deu.png"), 0);
    // The English picture stays for whoever still shows it.
    EXPECT_GE(surfaces.IndexOfSurface("Ok.png"), 0);
    // The "../" name is never loaded as a surface; only the bare Ok_deu.png is.
    EXPECT_LT(surfaces.IndexOfSurface("../outside.png"), 0);
    EXPECT_EQ(rig.Value("WLanguage_BOk", "Picture"), "Ok_deu.png");
    rig.Window().LanguageCode = "enu";
    rig.Window().ApplyLanguage();
    // Switching back to English restores the interface file's picture name.
    EXPECT_EQ(rig.Value("WLanguage_BOk", "Picture"), "Ok.png");
}

// ---- The shipped game in German -------------------------------------------------------------

TEST(LanguageGame, GermanFromTheTitleWritesTheSettingAndEnglishComesBackWhole)
{
    TGameRig game;
    ASSERT_TRUE(game.RunUntil([&] { return game.TopWindow() == "WYourName"; }, kLoadFrames)) << game.TopWindow();
    // A name is typed in and confirmed, so the title's welcome line carries it, e.g. "Welcome,
    // Ann".
    game.Engine->Engines().Interface->SetObjectProperty("WYourName_EYourName", "Text", "Ann");
    game.Click("WYourName_BOk");
    game.Frames(2);
    // The English caption is recorded now, to compare against after the round trip to German.
    const std::string englishPlay = game.Value("WTitle_BPlay");
    // Lists every picture the interface names that has no loaded surface.
    auto missingPictures = [&] {
        std::vector<std::string> missing;
        for (const std::string& picture : game.Engine->Engines().Interface->GetPicturesList())
            if (game.Engine->Engines().Surfaces->IndexOfSurface(picture) < 0)
                missing.push_back(picture);
        return missing;
    };
    // The English baseline may itself have gaps. The final check compares against it, not against
    // an empty list.
    const std::vector<std::string> missingInEnglish = missingPictures();

    game.Click("WTitle_BLanguage");
    game.Frames(2);
    ASSERT_EQ(game.TopWindow(), "WLanguage");
    game.Click("WLanguage_RBDEU");
    game.Click("WLanguage_BOk");
    game.Frames(2);
    // The OK click must have run through the window's script method, which the trace records as
    // this line.
    EXPECT_NE(game.Trace.Lines.end(),
              std::find(game.Trace.Lines.begin(), game.Trace.Lines.end(), "exec WLanguage_BOk_MouseUp"));
    const std::string settings = ReadText(game.UserFolder() / "settings.cfg");
    EXPECT_NE(settings.find("LangStr=deu"), std::string::npos) << settings;
    EXPECT_EQ(game.Value("WTitle_BPlay"), "Spielen");
    EXPECT_EQ(game.Value("WTitle_BOptions"), "Optionen");
    // The welcome line the game wrote for the player is written again in German.
    EXPECT_EQ(game.Value("WTitle_LWelcome"), "Willkommen, Ann");
    // rfind(..., 0) == 0 tests that the dialog text starts with the German greeting.
    EXPECT_EQ(game.Value("WDialogText_1_1_1").rfind("Willkommen bei Glimmora!", 0), 0u);

    game.Click("WTitle_BLanguage");
    game.Frames(2);
    game.Click("WLanguage_RBENU");
    game.Click("WLanguage_BOk");
    game.Frames(2);
    EXPECT_EQ(game.Value("WTitle_BPlay"), englishPlay);
    EXPECT_EQ(game.Value("WTitle_LWelcome"), "Welcome, Ann");
    // Every picture a window named before is still there to be drawn.
    EXPECT_EQ(missingPictures(), missingInEnglish);
}

// ---- Logo links ----------------------------------------------------------------------------

TEST(LogoLinks, OnlyWebAddressesAndDocumentsOfTheProgramFolderOpen)
{
    TShellRig rig;
    // A bare interface with only WTitle gives the logos a parent to attach to.
    rig.Program.Write("data/Glimmora.li", R"(<QelInterface Version="1.0">
  <o c="TQelForm"><p n="Name">WTitle</p><p n="ParentName">none</p><p n="Width">800</p><p n="Height">600</p></o>
</QelInterface>)");
    rig.Program.Write("about.html", "<html></html>");
    rig.Program.Write("glimmora.desktop", "[Desktop Entry]\nExec=sh\n");
    // Labels are named AddLogo plus the entry's index in this list, 0 to 10. Entry 9 has no y and
    // entry 10 names a form that does not exist.
    rig.Program.Write("AddLogo.xml", R"(<Logos>
  <Logo><URL Source="web">https://orvanta.example/glimmora</URL><Position x="10" y="20"/><Parent>WTitle</Parent><Caption>Orvanta</Caption></Logo>
  <Logo><URL>about.html</URL><Position x="10" y="40"/><Parent>WTitle</Parent><Caption>About</Caption></Logo>
  <Logo><URL>../../bin/sh</URL><Position x="10" y="60"/><Parent>WTitle</Parent><Caption>a</Caption></Logo>
  <Logo><URL Source="web">/etc/passwd</URL><Position x="10" y="80"/><Parent>WTitle</Parent><Caption>b</Caption></Logo>
  <Logo><URL Source="web">file:///</URL><Position x="10" y="100"/><Parent>WTitle</Parent><Caption>c</Caption></Logo>
  <Logo><URL Source="web">javascript:alert(1)</URL><Position x="10" y="120"/><Parent>WTitle</Parent><Caption>d</Caption></Logo>
  <Logo><URL>glimmora.desktop</URL><Position x="10" y="140"/><Parent>WTitle</Parent><Caption>e</Caption></Logo>
  <Logo><URL>/etc/passwd</URL><Position x="10" y="160"/><Parent>WTitle</Parent><Caption>f</Caption></Logo>
  <Logo><URL Source="registry">HKEY_CURRENT_USER\Software\Orvanta\Glimmora.NoSuchValue</URL><Position x="10" y="180"/><Parent>WTitle</Parent><Caption>g</Caption></Logo>
  <Logo><URL>about.html</URL><Position x="10"/><Parent>WTitle</Parent></Logo>
  <Logo><URL>about.html</URL><Position x="10" y="10"/><Parent>WNoSuchForm</Parent></Logo>
</Logos>)");
    std::unique_ptr<TQelGameEngine> engine = rig.Start();
    engine->FormActivate();
    TQelInterfaceEngine& ui = *engine->Engines().Interface.get();
    // AddLogo0 takes its Top from its Position y, 20.
    EXPECT_EQ(VariantToString(ui.GetObjectValue("AddLogo0", "Top")), "20");
    EXPECT_EQ(VariantToString(ui.GetObjectValue("AddLogo1", "Caption")), "About");
    EXPECT_EQ(ui.GetObjectByName("AddLogo9"), nullptr) << "no y";
    EXPECT_EQ(ui.GetObjectByName("AddLogo10"), nullptr) << "no such parent";
    // Only the labels that exist can be clicked.
    for (int i = 0; i <= 8; ++i) {
        // Each label's script runs AddLogoMouseUp as a click would. RunScripts after each one
        // keeps the nine clicks separate.
        ui.AddScript("AddLogo" + std::to_string(i), "ExecMethod Method=\"AddLogoMouseUp\";");
        ui.RunScripts();
    }
    const std::string page = "file://" + (fs::absolute(rig.Program.Path()) / "about.html").lexically_normal().string();
    // Of the nine labels clicked, only the web address and about.html reach the opener, in click
    // order.
    EXPECT_EQ(rig.Urls.Opened, (std::vector<std::string>{"https://orvanta.example/glimmora", page}));

    // Read again after a display change: the labels are reused.
    const size_t objects = ui.Objects.size();
    engine->Engines().Screens->Logos.LoadLogoLinks();
    // Reading the list again reuses the existing labels instead of adding new objects.
    EXPECT_EQ(ui.Objects.size(), objects);
}

TEST(LogoLinks, TheSafetyTestByKindOfTarget)
{
    TTempFolder program;
    program.Write("page.htm", "x");
    program.Write("run.sh", "x");
    program.Write("good.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    program.Write("bad.url", "[InternetShortcut]\r\nURL=file:///bin/sh\r\n");
    struct TCase {
        TLogoLink Link;
        bool Opens;
    };
    // The bool marks the target as a name in the program folder rather than an address. That is
    // why a bare https address marked true is refused, and why sub/page.htm and ".." are refused
    // as names.
    const TCase cases[] = {
        {{"http://example.org/a b", false}, false},  // a space ends an address early
        {{"HTTPS://example.org/", false}, true},
        {{"mailto:shop@example.org", false}, true},
        {{"ftp://example.org/", false}, false},
        {{"", false}, false},
        {{"page.htm", true}, true},
        {{"missing.htm", true}, false},
        {{"run.sh", true}, false},
        {{"sub/page.htm", true}, false},
        {{"..", true}, false},
        {{"good.url", true}, true},
        {{"bad.url", true}, false},
        {{"https://example.org/", true}, false},  // a name of the program folder, not an address
    };
    for (const TCase& c : cases) {
        std::string why;
        // On refusal, why receives the reason, printed next to the target.
        EXPECT_EQ(SafeLinkTarget(c.Link, program.Path(), &why).has_value(), c.Opens) << c.Link.Target << ": " << why;
    }
    // For a .url file, the result is the address inside it, not the file's path.
    EXPECT_EQ(SafeLinkTarget({"good.url", true}, program.Path()), "https://example.org/");
}

// A mail link opens without any file its address asks the mail program to attach.
TEST(LogoLinks, MailAddressesLoseTheirAttachments)
{
    TTempFolder program;
    program.Write("mail.url", "[InternetShortcut]\r\nURL=mailto:a@example.org?Attach=/etc/passwd&subject=Hi\r\n");
    // Attach parameters are dropped whatever their case: Attach, ATTACHMENT, attach.
    // "subject=attach=no" stays because its name is subject. When every parameter goes, the "?"
    // goes with them. A .url file's address is stripped the same way.
    const std::pair<TLogoLink, std::string> cases[] = {
        {{"mailto:a@example.org?attach=/home/me/.ssh/id_rsa", false}, "mailto:a@example.org"},
        {{"mailto:a@example.org?subject=Hi&ATTACHMENT=x&body=Yes&attach=y", false},
         "mailto:a@example.org?subject=Hi&body=Yes"},
        {{"mailto:a@example.org?subject=attach=no", false}, "mailto:a@example.org?subject=attach=no"},
        {{"https://example.org/?attach=x", false}, "https://example.org/?attach=x"},
        {{"mail.url", true}, "mailto:a@example.org?subject=Hi"},
    };
    for (const auto& [link, opened] : cases)
        EXPECT_EQ(SafeLinkTarget(link, program.Path()), opened) << link.Target;
}

}  // namespace
