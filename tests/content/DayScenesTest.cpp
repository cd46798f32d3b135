// The shops' day scenes in the built archive: each shop has its eight full-screen scenes,
// and no two shops' rooms are recolours or near copies of one drawing.
#include "tools/imageio/ImageIo.h"
#include "tools/imageio/SceneThumb.h"

#include "foundation/DataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two first days closer than this (mean absolute difference of their 32 x 24 grey
// thumbnails, each less its mean and scaled to a spread of 50 grey levels) read as one
// room: the recolours of one drawing that shops 1 to 6 once shared measured 10 to 18.5
// apart, the rooms drawn for each shop 28 and more.
constexpr double kNearCopy = 22.0;

std::optional<TRgbaImage> Scene(TDataSource& source, const std::string& name)
{
    auto bytes = source.Read(name);
    return bytes ? ReadPictureRgba(*bytes) : std::nullopt;
}

TEST(DayScenes, EveryShopHasItsEightScenesAtFullScreenSize)
{
    TDataSource source(std::make_unique<TFileFolder>(GLIM_ARCHIVE));
    for (int shop = 1; shop <= 8; ++shop)
        for (const char* day : {"Day1", "Day2", "Day3", "Day4", "Day5", "Day6", "Bonus", "Pixel"}) {
            const std::string name = "Shop" + std::to_string(shop) + "_" + day + ".jpg";
            SCOPED_TRACE(name);
            auto scene = Scene(source, name);
            ASSERT_TRUE(scene.has_value());
            EXPECT_EQ(scene->Width, 800);
            EXPECT_EQ(scene->Height, 600);
        }
}

TEST(DayScenes, NoTwoShopsFirstDaysAreNearCopiesAndARecolourWouldBeCaught)
{
    TDataSource source(std::make_unique<TFileFolder>(GLIM_ARCHIVE));
    std::vector<std::vector<double>> thumbs;
    for (int shop = 1; shop <= 8; ++shop) {
        auto scene = Scene(source, "Shop" + std::to_string(shop) + "_Day1.jpg");
        ASSERT_TRUE(scene.has_value()) << "shop " << shop;
        thumbs.push_back(GreyThumb(*scene));
    }
    double smallest = 1e9;
    for (size_t a = 0; a < thumbs.size(); ++a)
        for (size_t b = a + 1; b < thumbs.size(); ++b) {
            const double difference = MeanDifference(thumbs[a], thumbs[b]);
            smallest = std::min(smallest, difference);
            EXPECT_GE(difference, kNearCopy) << "shops " << a + 1 << " and " << b + 1 << " look alike";
        }
    std::cout << "[ figures  ] closest first days: mean grey difference " << smallest << "\n";

    // The measure itself: shop 1's room warmed, lightened and softened, as a recolour
    // would, stays well under the line, so the pairs above differ by their drawing and
    // not by their tone.
    auto scene = Scene(source, "Shop1_Day1.jpg");
    ASSERT_TRUE(scene.has_value());
    TRgbaImage recolour = *scene;
    for (size_t i = 0; i < recolour.Pixels.size(); i += 4) {
        recolour.Pixels[i] = uint8_t(std::min(255, recolour.Pixels[i] + 12));
        recolour.Pixels[i + 1] = uint8_t(recolour.Pixels[i + 1] * 0.9 + 20);
        recolour.Pixels[i + 2] = uint8_t(recolour.Pixels[i + 2] * 0.8);
    }
    EXPECT_LT(MeanDifference(GreyThumb(recolour), thumbs[0]), kNearCopy / 3);
}

}  // namespace
