// The garment symbols: who gets which shape (a family per wear column, apart from the other
// columns of its shop), which types can meet on a day, the clashes a day's own list can make,
// and the badges drawn apart at the smallest size.
#include "GameplayTestKit.h"

#include "gameplay/GarmentSymbols.h"

#include <cmath>
#include <set>

namespace {

// Seven garments and a box piece: two shops of two columns, one shop sharing a type with
// the first, and two garments in no shop.
constexpr const char* kTypes = R"(<FishkaTypes>
  <FishkaType Name="Tee_2" FileName="Tee_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
  <FishkaType Name="Jean_2" FileName="Jean_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
  <FishkaType Name="Tee_3" FileName="Tee_3" PieceCount="3"><Pieces><Piece Hierarchy="123"/></Pieces></FishkaType>
  <FishkaType Name="Jean_3" FileName="Jean_3" PieceCount="3"><Pieces><Piece Hierarchy="123"/></Pieces></FishkaType>
  <FishkaType Name="Box_Bow" FileName="Box_Bow" PieceCount="1" Style="bonus"><Pieces><Piece Hierarchy="1"/></Pieces></FishkaType>
  <FishkaType Name="Gown_2" FileName="Gown_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
  <FishkaType Name="Demo_2" FileName="Tee_2" PieceCount="2"><Pieces><Piece Hierarchy="12"/></Pieces></FishkaType>
  <FishkaType Name="Demo_3" FileName="Jean_3" PieceCount="3"><Pieces><Piece Hierarchy="123"/></Pieces></FishkaType>
</FishkaTypes>)";

class GarmentSymbolsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(types.LoadFishkaTypesText(kTypes, t.log)); }

    TTestLog t;
    TFishkaTypes types;
    // Shop 1: columns Tee (0, 2) and Jean (1, 3); shop 2: Gown (5) beside Jean_2 (1) again.
    std::vector<TShopStages> shops = {{{0, 1}, {2, 3}}, {{5, 1}}};
};

TEST_F(GarmentSymbolsTest, AColumnSharesOneSymbolAndTheColumnsOfAShopDiffer)
{
    const TGarmentSymbols s = AssignGarmentSymbols(types, shops);
    ASSERT_EQ(s.ByType.size(), 8u);
    // A stage is the same outfit grown: the player learns its symbol once.
    EXPECT_EQ(s.Of(0), s.Of(2));
    EXPECT_EQ(s.Of(1), s.Of(3));
    EXPECT_NE(s.Of(0), s.Of(1));
    // Jean meets Tee in shop 1 and Gown in shop 2: all three differ, and Jean keeps one shape.
    EXPECT_NE(s.Of(5), s.Of(1));
    // The garments in no shop are shown together by the demonstration.
    EXPECT_NE(s.Of(6), s.Of(7));
    // The box piece is a shape already; nothing and no index outside the table has one.
    EXPECT_EQ(s.Of(4), TGarmentSymbol::None);
    EXPECT_EQ(s.Of(-1), TGarmentSymbol::None);
    EXPECT_EQ(s.Of(8), TGarmentSymbol::None);
    // The least used shape is taken first: five families, five shapes.
    const std::set<TGarmentSymbol> used = {s.Of(0), s.Of(1), s.Of(5), s.Of(6), s.Of(7)};
    EXPECT_EQ(used.size(), 5u);
    EXPECT_EQ(used.count(TGarmentSymbol::None), 0u);
}

TEST_F(GarmentSymbolsTest, ADayListingTwoStagesOfOneOutfitIsAClash)
{
    const TGarmentSymbols s = AssignGarmentSymbols(types, shops);
    struct TCase {
        const char* What;
        std::vector<int32_t> Day;
        size_t Clashes;
    };
    const TCase cases[] = {
        {"one per column", {0, 1}, 0},
        {"the same type twice", {0, 0, 1}, 0},
        {"a box piece beside the garments", {0, 4, 1}, 0},
        {"two stages of the Tee column", {0, 2, 1}, 1},
        {"both columns at both stages", {0, 1, 2, 3}, 2},
    };
    for (const TCase& c : cases) {
        const std::vector<TSymbolClash> clashes = FindSymbolClashes(types, s, c.Day);
        EXPECT_EQ(clashes.size(), c.Clashes) << c.What;
    }
    const std::vector<TSymbolClash> clash = FindSymbolClashes(types, s, {0, 2});
    ASSERT_EQ(clash.size(), 1u);
    EXPECT_EQ(clash[0].First, 0);
    EXPECT_EQ(clash[0].Second, 2);
}

TEST_F(GarmentSymbolsTest, MoreFamiliesOnADayThanShapesLeaveTheLastWithoutASymbol)
{
    // Eleven single-stage columns in one shop: one more than there are shapes.
    std::string text = "<FishkaTypes>";
    for (int i = 0; i <= kGarmentSymbolCount; ++i)
        text += "<FishkaType Name=\"T" + std::to_string(i) + "\" FileName=\"T\" PieceCount=\"2\"><Pieces><Piece "
                "Hierarchy=\"12\"/></Pieces></FishkaType>";
    text += "</FishkaTypes>";
    TFishkaTypes many;
    ASSERT_TRUE(many.LoadFishkaTypesText(text, t.log));
    std::vector<int32_t> columns;
    for (int32_t i = 0; i <= kGarmentSymbolCount; ++i)
        columns.push_back(i);
    const TGarmentSymbols s = AssignGarmentSymbols(many, std::vector<TShopStages>{{columns}});
    EXPECT_EQ(s.Of(kGarmentSymbolCount), TGarmentSymbol::None);
    EXPECT_EQ(FindSymbolClashes(many, s, columns).size(), static_cast<size_t>(kGarmentSymbolCount));
}

TEST_F(GarmentSymbolsTest, AStandardDayMeetsEveryChoiceOfOneStagePerColumn)
{
    const TShopStages stages = {{0, 1}, {2, 3}};
    using TSets = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(DayTypeSets(stages, true, {0, 1}), (TSets{{0, 1}, {0, 1}, {2, 1}, {0, 3}, {2, 3}}));
    // Bonus and picture days play their own list only.
    EXPECT_EQ(DayTypeSets(stages, false, {2, 3}), (TSets{{2, 3}}));
    EXPECT_TRUE(DayTypeSets({}, true, {}).empty());
}

// At the smallest badge the shapes must still differ in a good share of the ink inside the
// rim (which they all share), or nobody would tell them apart.
TEST(GarmentSymbolBadges, EveryShapeDiffersFromEveryOtherAtTheSmallestSize)
{
    const int size = GarmentSymbolSize(0);
    EXPECT_EQ(size, GarmentSymbolSize(40));  // small pictures get the smallest badge, never less
    EXPECT_GT(GarmentSymbolSize(104), size);
    const double half = size / 2.0;
    std::vector<std::vector<bool>> ink;
    for (int s = 1; s <= kGarmentSymbolCount; ++s) {
        const TSymbolBitmap b = RasteriseGarmentSymbol(static_cast<TGarmentSymbol>(s), size);
        ASSERT_EQ(b.Size, size);
        // Round: the corners are transparent, the centre opaque.
        EXPECT_EQ(b.Alpha[0], 0);
        EXPECT_EQ(b.Alpha[static_cast<size_t>(size * size - 1)], 0);
        EXPECT_EQ(b.Alpha[static_cast<size_t>(size / 2 * size + size / 2)], 255);
        std::vector<bool> dark;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y * size + x);
                const bool insideRim = std::hypot(x + 0.5 - half, y + 0.5 - half) < half - 2.5;
                dark.push_back(insideRim && b.Alpha[i] > 128 && b.Bgr[i * 3 + 1] < 128);
            }
        ink.push_back(std::move(dark));
    }
    for (size_t a = 0; a < ink.size(); ++a)
        for (size_t b = a + 1; b < ink.size(); ++b) {
            int differ = 0, either = 0;
            for (size_t i = 0; i < ink[a].size(); ++i) {
                differ += ink[a][i] != ink[b][i];
                either += ink[a][i] || ink[b][i];
            }
            EXPECT_GE(differ * 5, either) << GarmentSymbolName(static_cast<TGarmentSymbol>(a + 1)) << " and "
                                          << GarmentSymbolName(static_cast<TGarmentSymbol>(b + 1));
        }
    EXPECT_TRUE(RasteriseGarmentSymbol(TGarmentSymbol::Star, 0).Alpha.empty());
}

}  // namespace
