// The colour report and the symbol check of the content check: the colour maths against known
// values, the measured colour of a picture, the comparison of a day's types, and the shipped
// days, whose outfits never share a symbol.
#include "tools/contentcheck/GarmentColours.h"

#include "foundation/DataSource.h"
#include "foundation/QelLog.h"
#include "gameplay/GameTables.h"
#include "graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// CIE L*a*b* (D65) of sRGB colours, as the standard tables give them.
TEST(ColourMaths, SrgbColoursHaveTheirKnownLab)
{
    struct TCase {
        TRgb Colour;
        TLab Lab;
    };
    const TCase cases[] = {
        {{255, 255, 255}, {100, 0, 0}},         {{0, 0, 0}, {0, 0, 0}},
        {{128, 128, 128}, {53.59, 0, 0}},       {{255, 0, 0}, {53.24, 80.09, 67.20}},
        {{0, 255, 0}, {87.73, -86.18, 83.18}}, {{0, 0, 255}, {32.30, 79.19, -107.86}},
    };
    for (const TCase& c : cases) {
        const TLab lab = SeenAsLab(c.Colour);
        SCOPED_TRACE(testing::Message() << int(c.Colour.R) << "," << int(c.Colour.G) << "," << int(c.Colour.B));
        EXPECT_NEAR(lab.L, c.Lab.L, 0.01);
        EXPECT_NEAR(lab.A, c.Lab.A, 0.01);
        EXPECT_NEAR(lab.B, c.Lab.B, 0.01);
    }
    EXPECT_NEAR(DeltaE76(SeenAsLab({255, 255, 255}), SeenAsLab({0, 0, 0})), 100, 0.01);
    EXPECT_NEAR(DeltaE76(SeenAsLab({255, 0, 0}), SeenAsLab({0, 255, 0})), 170.57, 0.01);
}

// The primaries through the published matrices (severity 1) on linear RGB, back in sRGB; a grey
// stays itself in every vision, since each row of a matrix sums to one.
TEST(ColourMaths, DichromaciesSimulatedWithTheMachadoMatrices)
{
    struct TCase {
        TVision Vision;
        TRgb Colour;
        TRgb Seen;
    };
    const TCase cases[] = {
        {TVision::Normal, {255, 0, 0}, {255, 0, 0}},
        {TVision::Protanopia, {255, 0, 0}, {109, 95, 0}},
        {TVision::Protanopia, {0, 255, 0}, {255, 229, 0}},
        {TVision::Protanopia, {0, 0, 255}, {0, 89, 255}},
        {TVision::Deuteranopia, {255, 0, 0}, {163, 144, 0}},
        {TVision::Deuteranopia, {0, 255, 0}, {239, 214, 58}},
        {TVision::Deuteranopia, {0, 0, 255}, {0, 61, 251}},
        {TVision::Tritanopia, {255, 0, 0}, {255, 0, 15}},
        {TVision::Tritanopia, {0, 255, 0}, {0, 247, 217}},
        {TVision::Tritanopia, {0, 0, 255}, {0, 107, 150}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SimulateVision(c.Colour, c.Vision), c.Seen)
            << VisionName(c.Vision) << " " << int(c.Colour.R) << "," << int(c.Colour.G) << "," << int(c.Colour.B);
    for (TVision vision : kVisions)
        for (uint8_t grey : {0, 77, 128, 255})
            EXPECT_EQ(SimulateVision({grey, grey, grey}, vision), (TRgb{grey, grey, grey})) << VisionName(vision);

    // A brick red and an olive green, far apart for most eyes, nearly one colour without green cones.
    struct TPair {
        TVision Vision;
        double DeltaE;
    };
    for (const TPair p : {TPair{TVision::Normal, 69.00}, TPair{TVision::Protanopia, 31.64},
                          TPair{TVision::Deuteranopia, 8.75}, TPair{TVision::Tritanopia, 69.95}})
        EXPECT_NEAR(DeltaE76(SeenAsLab({204, 85, 85}, p.Vision), SeenAsLab({120, 140, 60}, p.Vision)), p.DeltaE, 0.01)
            << VisionName(p.Vision);
}

// A square garment of side 2 * half: cloth inside an ink outline of the given width, on a
// transparent ground one pixel wide.
TDecodedImage Garment(int half, int outline, TRgb cloth, TRgb ink)
{
    TDecodedImage image;
    image.Width = image.Height = 2 * half + 2;
    image.HasAlpha = true;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const int edge = std::min({x, y, image.Width - 1 - x, image.Height - 1 - y});
            const TRgb rgb = edge == 0 ? TRgb{0, 255, 0} : edge <= outline ? ink : cloth;
            image.Bgr.insert(image.Bgr.end(), {rgb.B, rgb.G, rgb.R});
            image.Alpha.push_back(edge == 0 ? 0 : 255);
        }
    return image;
}

// The outline along the edge stays out of the cloth's colour, and so does the hidden colour
// of the transparent ground; a shape too thin for an inside is taken whole, in linear light.
TEST(ColourMaths, AGarmentIsMeasuredByTheClothInsideItsOutline)
{
    const TRgb cloth{200, 60, 100}, ink{40, 30, 50};
    EXPECT_EQ(ClothColour(Garment(8, 2, cloth, ink)), cloth);
    EXPECT_EQ(ClothColour(Garment(8, 3, cloth, ink)), cloth);
    // Four white pixels in a ring of twelve black: a quarter of the light, not of the value (64).
    const std::optional<TRgb> thin = ClothColour(Garment(2, 1, {255, 255, 255}, {0, 0, 0}));
    ASSERT_TRUE(thin);
    EXPECT_EQ(*thin, (TRgb{137, 137, 137}));
    TDecodedImage clear = Garment(4, 1, cloth, ink);
    std::fill(clear.Alpha.begin(), clear.Alpha.end(), uint8_t{100});
    EXPECT_FALSE(ClothColour(clear));
    EXPECT_FALSE(ClothColour(TDecodedImage{}));
}

class GarmentDaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* text = R"(<FishkaTypes>
          <FishkaType Name="Rose_2" FileName="Rose_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
          <FishkaType Name="Moss_2" FileName="Moss_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
          <FishkaType Name="Rose_3" FileName="Rose_3" PieceCount="3"><Pieces><Piece Hierarchy="123"/></Pieces></FishkaType>
        </FishkaTypes>)";
        ASSERT_TRUE(types.LoadFishkaTypesText(text, log));
        symbols = AssignGarmentSymbols(types, std::vector<TShopStages>{{{0, 1}, {2, 1}}});
    }

    TManualClock clock;
    TGameLog log{fs::path(), clock};
    TFishkaTypes types;
    TGarmentSymbols symbols;
};

// Rose and Moss are red and green tops over one skirt colour; the closest common part
// decides, and only deuteranopia brings a day under the line.
TEST_F(GarmentDaysTest, TheWorstPairOfEachVisionAndItsShortDays)
{
    const std::map<std::pair<int32_t, int>, TRgb> colours = {
        {{0, 1}, {204, 85, 85}},  {{0, 2}, {30, 30, 160}},  {{1, 1}, {120, 140, 60}},
        {{1, 2}, {30, 30, 160}},  {{2, 1}, {204, 85, 85}},  {{2, 2}, {240, 240, 240}},
        {{2, 3}, {90, 60, 30}},
    };
    const TPartColour colour = [&](int32_t type, int part) -> std::optional<TRgb> {
        const auto it = colours.find({type, part});
        return it == colours.end() ? std::nullopt : std::optional<TRgb>(it->second);
    };
    std::vector<TGameDay> days(2);
    days[0] = {1, 1, "Day_1.xml", false, {{0, 1}}};
    days[1] = {1, 2, "Day_2.xml", false, {{2, 1}}};
    // The second day's skirts differ; the first day's do not, so its closest part is the skirt.
    const std::vector<TShopColours> shops = CompareDayColours(types, days, colour);
    ASSERT_EQ(shops.size(), 1u);
    const TShopColours& shop = shops[0];
    EXPECT_EQ(shop.Worst[0].First, 0);
    EXPECT_EQ(shop.Worst[0].Second, 1);
    EXPECT_EQ(shop.Worst[0].Part, 2);
    EXPECT_NEAR(shop.Worst[0].DeltaE, 0, 1e-9);
    EXPECT_EQ(shop.DaysShort[0], (std::vector<int32_t>{1}));
    // Day 2: tops 8.75 apart under deuteranopia, skirts far apart.
    EXPECT_EQ(shop.DaysShort[static_cast<size_t>(TVision::Deuteranopia)], (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(shop.DaysShort[static_cast<size_t>(TVision::Tritanopia)], (std::vector<int32_t>{1}));

    const std::string report = ColourReportText(types, symbols, days, shops);
    EXPECT_NE(report.find("deuteranopia  Rose_2 / Moss_2 (2)"), std::string::npos) << report;
    EXPECT_NE(report.find("2 of 2 days with outfits are short"), std::string::npos) << report;
    EXPECT_NE(report.find("2 of them have a different symbol"), std::string::npos) << report;
}

TEST_F(GarmentDaysTest, ADayWithTwoStagesOfOneOutfitIsAnError)
{
    std::vector<TGameDay> days(1);
    days[0] = {3, 5, "Level_3_5.xml", false, {{0, 1}, {0, 2, 1}}};
    const std::vector<std::string> errors = SymbolClashErrors(types, symbols, days);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "episode 3 day 5 (Level_3_5.xml): \"Rose_2\" and \"Rose_3\" share the symbol " +
                             std::string(GarmentSymbolName(symbols.Of(0))));
}

// Every day of the shipped episodes, from the data as it is authored: no two outfits that can
// meet on one day share a symbol.
TEST(ShippedGarmentDays, NoDayHasTwoOutfitsWithOneSymbol)
{
    TManualClock clock;
    TGameLog log{fs::path(), clock};
    TGameTables tables;
    tables.LoadGameTables(TDataSource(fs::path(GLIM_CONTENT_DIR) / "data"), false, log);
    const std::vector<TGameDay> days =
        GameDays(TDataSource(fs::path(GLIM_CONTENT_DIR) / "data" / "levels"), tables.FishkaTypes, tables.Episods);
    ASSERT_EQ(days.size(), 64u);
    int standard = 0;
    for (const TGameDay& day : days) {
        EXPECT_FALSE(day.Sets.empty()) << day.File;
        standard += day.Sets.size() > 1;
    }
    EXPECT_EQ(standard, 48);  // six standard days a shop, where the player's outfits come
    const TGarmentSymbols symbols = AssignGarmentSymbols(tables.FishkaTypes, tables.Episods);
    EXPECT_EQ(SymbolClashErrors(tables.FishkaTypes, symbols, days), std::vector<std::string>{});
}

}  // namespace
