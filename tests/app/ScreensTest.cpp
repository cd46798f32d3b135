// The screens on the main window: the loading's order and the rhythm of its progress, the
// splash's end, and the handlers a screen registers.
#include "AppDoubles.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/ScreenMethods.h"

#include <gtest/gtest.h>

namespace {

// Keeps each trace event as one "kind detail" line, so the tests can check both the order of
// events and the values they carry.
class TRecordingTrace final : public IScreenTrace {
public:
    void Event(std::string_view kind, std::string_view detail) override
    {
        Lines.push_back(std::string(kind) + " " + std::string(detail));
    }
    // Picks out the numbers from the "progress " lines in the order they were recorded; the offset
    // of 9 skips that prefix, trailing space included.
    std::vector<int> Progress() const
    {
        std::vector<int> values;
        for (const std::string& line : Lines)
            if (line.starts_with("progress "))
                values.push_back(std::stoi(line.substr(9)));
        return values;
    }
    std::vector<std::string> Lines;
};

TEST(Loading, FortyPicturesReportProgressEveryTwoAndReachHalfBeforeTheFontPictures)
{
    TShellRig rig;
    // One dot picture under forty names, and as the glyphs of the first font.
    std::vector<uint8_t> dot;
    {
        // A separate surface engine builds a 1×1 PNG in memory and goes out of scope before the
        // engine under test is created.
        TSurfEngine scratch(TDisplayFormat::Bgr32());
        ASSERT_TRUE(scratch.NewSurface("Dot", 1, 1));
        ASSERT_TRUE(scratch.SaveSurfaceToPng("Dot", dot));
    }
    const std::string dotText(dot.begin(), dot.end());
    std::string list;
    // Every name ends in CRLF, so surfaces.dat lists P0.png to P39.png in order.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "P" + std::to_string(i) + ".png";
        rig.Program.Write("data/" + name, dotText);
        list += name + "\r\n";
    }
    rig.Program.Write("data/surfaces.dat", list);
    rig.Program.Write("data/Glyphs.png", dotText);
    // The font's glyphs come from Glyphs.png, which is not in surfaces.dat, so the font loading
    // has to fetch it after the list is done.
    rig.Program.Write("data/QelUnicode.xml",
                      "<Font Name=\"QelUnicode\" Height=\"9\" Picture=\"Glyphs.png\" Metrics=\"32:0:0:0:4\"/>");
    TRecordingTrace trace;
    TQelGameEngine::TSetup setup;
    setup.ProgramFolder = rig.Program.Path();
    setup.UserFolder = rig.UserFolder();
    setup.DataFolder = rig.Program.Path() / "data";
    setup.Trace = &trace;
    auto engine = std::make_unique<TQelGameEngine>(rig.Services, setup);
    // Activating the window runs the loading, and the trace records every progress step.
    engine->FormActivate();

    const std::vector<int> progress = trace.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The list is the first half of the bar, reported every second name at least.
    const auto half = std::find(progress.begin(), progress.end(), 50);
    ASSERT_NE(half, progress.end());
    // Reaching 50 at index 19 or later means at least 20 reports were made for the list, which is
    // one report for every two of the forty names.
    EXPECT_GE(half - progress.begin() + 1, 20);
    EXPECT_EQ(progress.back(), 100);

    // The pictures load in the list's order, the list before what the fonts need.
    const TSurfEngine& surfaces = *engine->Engines().Surfaces;
    // Starting at -1 lets the first picture sit at index 0.
    int previous = -1;
    for (int i = 0; i < 40; ++i) {
        const int at = surfaces.IndexOfSurface("P" + std::to_string(i) + ".png");
        EXPECT_GT(at, previous) << i;
        previous = at;
    }
    EXPECT_GT(surfaces.IndexOfSurface("Glyphs.png"), previous);
}

TEST(Loading, TheSplashHandsOverToTheTitleAfterItsTime)
{
    TShellRig rig;
    TRecordingTrace trace;
    TQelGameEngine::TSetup setup;
    setup.ProgramFolder = rig.Program.Path();
    setup.UserFolder = rig.UserFolder();
    setup.DataFolder = rig.Program.Path() / "data";
    setup.Trace = &trace;
    auto engine = std::make_unique<TQelGameEngine>(rig.Services, setup);
    engine->FormActivate();
    // Durations are measured from this start time, not from the clock's zero.
    const int64_t splash = engine->Shared().Shell.SplashStartTime;
    engine->AppIdle();
    EXPECT_EQ(engine->Shared().Shell.ScreenMode, TScreenMode::smSplash);
    // Each pass is one 16 ms frame, and the 5000 ms limit ends the loop if the title never comes.
    while (engine->Shared().Shell.ScreenMode != TScreenMode::smTitle && rig.Clock.NowMs() < splash + 5000) {
        rig.Clock.Advance(16);
        engine->AppIdle();
    }
    EXPECT_EQ(engine->Shared().Shell.ScreenMode, TScreenMode::smTitle);
    // The title is asked for by the first frame more than 1800 ms into the splash and
    // begins with the frame after it.
    EXPECT_GT(rig.Clock.NowMs() - splash, 1800);
    // The frame that asks for the title falls at most 16 ms past 1800, and the switch happens one
    // frame later, so 1800 + 32 is the latest allowed.
    EXPECT_LE(rig.Clock.NowMs() - splash, 1800 + 2 * 16);
    // Only the "mode" lines are kept, so the check below fails if the splash or the title is
    // entered twice.
    const std::vector<std::string> modes = [&] {
        std::vector<std::string> found;
        for (const std::string& line : trace.Lines)
            if (line.starts_with("mode "))
                found.push_back(line);
        return found;
    }();
    EXPECT_EQ(modes, (std::vector<std::string>{"mode smSplash", "mode smTitle"}));
}

// The increments of 1 and 10 show which handler ran: 11 means each ran once.
struct TTwoHandlers {
    void First() { ++Calls; }
    void Second() { Calls += 10; }
    int Calls = 0;
};

TEST(ScreenMethods, HandlersLiveWithTheirScreenAndANameIsNeverTakenTwice)
{
    TQelMethodTable table;
    TTwoHandlers owner;
    const TScreenMethod<TTwoHandlers> rows[] = {{"W_BFirst_MouseUp", &TTwoHandlers::First},
                                                 {"W_BSecond_MouseUp", &TTwoHandlers::Second}};
    TQelClassReg classes;
    RegisterInterfaceClasses(classes);
    TQelInterfaceEngine engine(classes);
    {
        // The registration lives only inside this block, and its end is what the last check relies
        // on.
        TScreenMethods methods(table, owner, std::span<const TScreenMethod<TTwoHandlers>>(rows));
        EXPECT_TRUE(table.Call("W_BFirst_MouseUp", engine));
        EXPECT_TRUE(table.Call("W_BSecond_MouseUp", engine));
        EXPECT_EQ(owner.Calls, 11);

        // A second screen answering the same button is refused whole.
        TTwoHandlers other;
        const TScreenMethod<TTwoHandlers> clash[] = {{"W_BOther_MouseUp", &TTwoHandlers::First},
                                                      {"W_BSecond_MouseUp", &TTwoHandlers::First}};
        // Only the second row clashes, yet the whole table is refused, so the earlier
        // "W_BOther_MouseUp" row must not be left behind.
        EXPECT_THROW(TScreenMethods(table, other, std::span<const TScreenMethod<TTwoHandlers>>(clash)),
                     TQelException);
        EXPECT_FALSE(table.Has("W_BOther_MouseUp")) << "nothing of the refused table stays";
        EXPECT_TRUE(table.Call("W_BSecond_MouseUp", engine));
        // 21 = 11 + 10: the call still reaches Second on the first owner, not First on the other
        // one.
        EXPECT_EQ(owner.Calls, 21) << "the first owner keeps its handler";
    }
    // The block has ended, so the registration's destruction must have removed both of the first
    // owner's names.
    EXPECT_EQ(table.Count(), 0u) << "a screen that goes takes its handlers with it";
}

}  // namespace
