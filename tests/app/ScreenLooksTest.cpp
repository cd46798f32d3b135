// What a player sees, read off the composed frame: the splash shows the title, typed names
// stand out from their field, the belt's track is drawn along its route, the town's life
// on the map stays under the windows over it, and the map marks the shops finished.
#include "GameRig.h"
#include "app/ScreenSet.h"
#include "gameplay/GameTables.h"
#include "gameplay/GarmentSymbols.h"
#include "gameplay/Lenta.h"
#include "gameplay/Level.h"
#include "gameplay/LevelSession.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceObject.h"
#include "metagame/Episods.h"
#include "metagame/Player.h"
#include "metagame/PlayersFile.h"
#include "screens/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kLoadFrames = 600;

struct TRgb {
    int R = 0, G = 0, B = 0;
};

// A pixel of a surface in the rig's 32-bit display format.
TRgb PixelAt(const TSurface& surface, int x, int y)
{
    const uint32_t p = reinterpret_cast<const uint32_t*>(surface.Row(y))[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// Relative luminance, as the contrast ratio of readable text is defined on it.
double Luminance(TRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.R) + 0.7152 * lin(c.G) + 0.0722 * lin(c.B);
}

class TLookRig : public TGameRig {
public:
    using TGameRig::TGameRig;
    const TSurface& Surface(const std::string& name) const
    {
        const TSurface* surface = Engine->Engines().Surfaces->FindSurface(name);
        EXPECT_NE(surface, nullptr) << name;
        EXPECT_TRUE(surface && surface->HasPixels() && surface->Pitch >= surface->Width * 4) << name;
        return *surface;
    }
    const TSurface& Frame() const { return Surface("MemorySurface"); }
    TRect Rect(const std::string& widget) const
    {
        const auto* object = dynamic_cast<const TQelInterfaceObject*>(Engine->Engines().Interface->GetObjectByName(widget));
        EXPECT_NE(object, nullptr) << widget;
        return object ? object->ScreenRect() : TRect{};
    }
    void Type(const std::u16string& text)
    {
        for (char16_t ch : text) {
            TInputEvent event;
            event.Kind = TInputKind::KeyPress;
            event.Char = ch;
            Engine->HandleInput(event);
            TGameRig::Frame();
        }
    }
    // The pixels of a rectangle of the frame, row by row.
    std::vector<uint32_t> Pixels(const TRect& r) const
    {
        const TSurface& frame = Frame();
        std::vector<uint32_t> pixels;
        for (int y = std::max(0, r.Top); y < std::min(frame.Height, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(frame.Width, r.Right); ++x)
                pixels.push_back(reinterpret_cast<const uint32_t*>(frame.Row(y))[x]);
        return pixels;
    }
};

// The splash shows the title's picture while its brushes sweep over it: never a black
// screen with the buttons floating on it.
TEST(ScreenLooks, TheSplashShowsTheTitleNotABlackScreen)
{
    TLookRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Mode() == TScreenMode::smSplash; }, kLoadFrames));
    for (int frame = 0; frame <= 100; ++frame) {
        rig.TGameRig::Frame();
        if (frame % 40 != 20)
            continue;
        const TSurface& shown = rig.Frame();
        int black = 0;
        for (int y = 0; y < shown.Height; y += 2)
            for (int x = 0; x < shown.Width; x += 2) {
                const TRgb c = PixelAt(shown, x, y);
                black += c.R < 24 && c.G < 24 && c.B < 24;
            }
        const double share = black / (shown.Width / 2.0 * shown.Height / 2.0);
        EXPECT_LT(share, 0.05) << "frame " << frame << " of the splash";
    }
}

// A typed name must be readable on its field: the text's darkest pixel against the field
// at a contrast of at least 4.5 to 1.
TEST(ScreenLooks, ATypedNameStandsOutFromItsField)
{
    TLookRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Visible("WYourName_EYourName"); }, kLoadFrames));
    rig.Frames(2);
    const TRect field = rig.Rect("WYourName_EYourName");
    // The field as drawn before typing gives its lightest tone: the paper under the text.
    double paper = 0;
    for (uint32_t p : rig.Pixels(field))
        paper = std::max(paper, Luminance({static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                           static_cast<int>(p & 255)}));
    rig.Type(u"Annabel");
    rig.Frames(2);
    EXPECT_EQ(rig.Value("WYourName_EYourName"), "Annabel");
    double ink = 1;
    for (uint32_t p : rig.Pixels(field))
        ink = std::min(ink, Luminance({static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                       static_cast<int>(p & 255)}));
    EXPECT_GE((paper + 0.05) / (ink + 0.05), 4.5);
}

// The track is painted into the day's scene along the belt's route: there the scene
// differs from the bare shop picture. One standard day of every shop.
class BeltTrack : public ::testing::TestWithParam<int32_t> {};

TEST_P(BeltTrack, IsDrawnAlongItsRoute)
{
    const int32_t shop = GetParam();
    TLookRig rig(std::pair{shop, 1});
    TStandardLevelScreen& screen = rig.Engine->Engines().Screens->Level;
    ASSERT_TRUE(rig.RunUntil([&] { return screen.Session() != nullptr; }, kLoadFrames));
    rig.Frames(2);
    const tLevel& level = screen.Session()->Level();
    const TLenta* lenta = level.FirstLenta();
    ASSERT_NE(lenta, nullptr);
    const TSurface& bare = rig.Surface(level.Scene.BackPicture);
    const TSurface& scene = rig.Surface("BackGround");
    int samples = 0, drawn = 0;
    // Between the hatches, where the track runs in the open.
    for (int32_t at = 1000; at < lenta->PathLength - 1000; at += 200) {
        const TLentaPoint p = lenta->PointAt(at);
        const int x = static_cast<int>(std::lround(p.X));
        const int y = static_cast<int>(std::lround(p.Y));
        if (x < 0 || y < 0 || x >= bare.Width || y >= bare.Height)
            continue;
        const TRgb a = PixelAt(bare, x, y);
        const TRgb b = PixelAt(scene, x, y);
        ++samples;
        drawn += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) >= 60;
    }
    ASSERT_GT(samples, 10);
    EXPECT_GE(drawn, samples * 9 / 10) << drawn << " of " << samples << " points along the route show the track";
}

INSTANTIATE_TEST_SUITE_P(EveryShop, BeltTrack, ::testing::Range(0, 8));

// The symbols switched on in the middle of a day (the game menu's options window): the day's
// piece and order pictures are made again with the badge, whose rim shows in plum ink at the
// top of the disc in the pictures' top right corner.
TEST(ScreenLooks, SymbolsSwitchedOnDuringADayMarkItsPiecesAndOrders)
{
    TLookRig rig(std::pair{0, 1});
    TStandardLevelScreen& screen = rig.Engine->Engines().Screens->Level;
    ASSERT_TRUE(rig.RunUntil([&] { return screen.Session() != nullptr; }, kLoadFrames));
    rig.Frames(2);
    const std::vector<int32_t> types = screen.Session()->Level().LevelFishes;
    ASSERT_FALSE(types.empty());
    auto rimOf = [&](const std::string& picture) {
        const TSurface& s = rig.Surface(picture);
        const int size = GarmentSymbolSize(s.Height);
        return std::pair{PixelAt(s, s.Width - size / 2, 0), s.HasAlpha() ? s.Alpha[static_cast<size_t>(s.Width - size / 2)] : 255};
    };
    auto pictures = [&] {
        std::vector<std::string> names;
        for (int32_t t : types)
            for (const char* kind : {"FishkaTypes%_1.png", "FishkaTypes%_12.png", "PFishkaTypes%_all.png"}) {
                std::string name = kind;
                name.replace(name.find('%'), 1, std::to_string(t));
                names.push_back(name);
            }
        return names;
    };
    rig.Engine->Shared().Options.GarmentSymbols = true;
    rig.Frames(2);
    for (const std::string& picture : pictures()) {
        const auto [rim, alpha] = rimOf(picture);
        EXPECT_LT(std::abs(rim.R - 0x2A) + std::abs(rim.G - 0x1E) + std::abs(rim.B - 0x33), 24) << picture;
        EXPECT_EQ(alpha, 255) << picture;
    }
    rig.Engine->Shared().Options.GarmentSymbols = false;
    rig.Frames(2);
    for (const std::string& picture : pictures())
        EXPECT_EQ(rimOf(picture).second, 0) << picture << ": the garment leaves the corner empty again";
}

// A window over the map stands still: the cars, clouds and fountain pass under it.
TEST(ScreenLooks, AWindowOverTheMapStaysTheSameWhileTheTownMoves)
{
    TLookRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WYourName"; }, kLoadFrames));
    rig.Engine->Engines().Interface->SetObjectProperty("WYourName_EYourName", "Text", "Ann");
    rig.Click("WYourName_BOk");
    rig.Frames(2);
    TScreenSet& screens = *rig.Engine->Engines().Screens;
    screens.Map.OpenMap(true, false);
    if (TEpisod* episod = screens.Context.Tables.Episods.Episod(0))
        episod->DialogCounter = static_cast<int32_t>(episod->DialogList.size());
    rig.Frames(60);
    rig.Click("WMap_BQuit");
    rig.Frames(10);
    const std::string window = rig.TopWindow();
    ASSERT_FALSE(window.empty());
    // The card itself: its soft shadow at the edges lets the town show through.
    constexpr int kShadow = 10;
    TRect r = rig.Rect(window);
    r = {r.Left + kShadow, r.Top + kShadow, r.Right - kShadow, r.Bottom - kShadow};
    const std::vector<uint32_t> before = rig.Pixels(r);
    rig.Frames(90);
    const std::vector<uint32_t> after = rig.Pixels(r);
    ASSERT_EQ(before.size(), after.size());
    size_t changed = 0;
    TRect where{r.Right, r.Bottom, r.Left, r.Top};
    const int width = r.Right - r.Left;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++changed;
        const int x = r.Left + static_cast<int>(i) % width;
        const int y = r.Top + static_cast<int>(i) / width;
        where = {std::min(where.Left, x), std::min(where.Top, y), std::max(where.Right, x), std::max(where.Bottom, y)};
    }
    EXPECT_EQ(changed, 0u) << window << " changed under the town's animations, within " << where.Left << ","
                           << where.Top << " - " << where.Right << "," << where.Bottom;
}

// The town shows how far the player has come: each shop already finished wears a rosette
// on its top right corner; the shop being played does not. (The map opens on the player's
// furthest shop, so the shops drawn are those up to it.)
TEST(ScreenLooks, FinishedShopsWearARosetteOnTheMap)
{
    // The top right corners of the first three shops on the map's background, for a player
    // who has finished the first `finished` shops.
    auto cornersOfShops = [](int32_t finished) {
        TLookRig rig;
        EXPECT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WYourName"; }, kLoadFrames));
        rig.Engine->Engines().Interface->SetObjectProperty("WYourName_EYourName", "Text", "Ann");
        rig.Click("WYourName_BOk");
        rig.Frames(2);
        TScreenSet& screens = *rig.Engine->Engines().Screens;
        screens.Context.Player.CurrentEpisod = finished;
        screens.Context.Player.MaxEpisod = finished;
        screens.Map.OpenMap(true, false);
        rig.Frames(2);
        const TSurface& background = rig.Surface("BackGround");
        std::vector<std::vector<uint32_t>> corners;
        for (int32_t i = 0; i < 3; ++i) {
            const TEpisod* episod = screens.Context.Tables.Episods.Episod(i);
            EXPECT_NE(episod, nullptr);
            if (!episod)
                return corners;
            const TPoint at = episod->PosEpisodInMap;
            const TPoint size = episod->ShopPictureSize;
            std::vector<uint32_t> corner;
            for (int y = std::max(0, at.Y - 8); y < at.Y + 30; ++y)
                for (int x = at.X + size.X - 30; x < std::min(background.Width, at.X + size.X + 8); ++x)
                    corner.push_back(reinterpret_cast<const uint32_t*>(background.Row(y))[x]);
            corners.push_back(corner);
        }
        return corners;
    };
    const auto inThird = cornersOfShops(2);
    const auto inFourth = cornersOfShops(3);
    ASSERT_EQ(inThird.size(), 3u);
    ASSERT_EQ(inFourth.size(), 3u);
    auto changed = [&](int32_t shop) {
        size_t n = 0;
        for (size_t k = 0; k < inThird[shop].size(); ++k)
            n += inThird[shop][k] != inFourth[shop][k];
        return n;
    };
    EXPECT_EQ(changed(0), 0u) << "the first shop's rosette is the same whatever comes after";
    EXPECT_EQ(changed(1), 0u);
    EXPECT_GT(changed(2), inThird[2].size() / 4) << "the third shop, played and then finished, got no rosette";
}

// An empty high-score table says so instead of showing a blank field; the line goes once
// the table has a row.
TEST(ScreenLooks, AnEmptyScoreTableSaysItIsEmpty)
{
    TLookRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.TopWindow() == "WYourName"; }, kLoadFrames));
    rig.Engine->Engines().Interface->SetObjectProperty("WYourName_EYourName", "Text", "Ann");
    rig.Click("WYourName_BOk");
    rig.Frames(2);
    rig.Click("WTitle_BHighScores");
    rig.Frames(2);
    ASSERT_EQ(rig.TopWindow(), "WHighScores");
    EXPECT_TRUE(rig.Visible("WHighScores_LEmpty"));
    rig.Click("WHighScores_BOk");
    rig.Frames(2);
    // A profile with money of its own is a running row of the table.
    rig.Engine->Engines().Screens->Context.Player.CurrentScore = 120;
    rig.Engine->Engines().Screens->Context.Player.CurrentLevel = 2;
    ASSERT_EQ(rig.Engine->Engines().Players->SavePlayerState(rig.Engine->Engines().Screens->Context.Player, TSaveMode::Full),
              TProfileResult::Done);
    rig.Click("WTitle_BHighScores");
    rig.Frames(2);
    EXPECT_FALSE(rig.Visible("WHighScores_LEmpty"));
}

}  // namespace

