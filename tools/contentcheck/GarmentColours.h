// The outfit types of each day, as the symbols and the colours must tell them apart: the days
// of the episodes with the types that can meet on them, the check that no two of them share a
// symbol, and how far apart their colours stay for players with a colour vision deficiency.
#pragma once

#include "gameplay/GarmentSymbols.h"
#include "graphics/PixelFormat.h"  // TRgb

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDataSource;
class TEpisods;
class TFishkaTypes;
struct TDecodedImage;

// ---- Colour vision -------------------------------------------------------------------------

struct TLab {
    double L = 0, A = 0, B = 0;
};

enum class TVision : uint8_t { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<TVision, 4> kVisions = {TVision::Normal, TVision::Protanopia, TVision::Deuteranopia,
                                                    TVision::Tritanopia};
std::string_view VisionName(TVision vision);

// The sRGB colour as a dichromat sees it: the model of Machado, Oliveira and Fernandes (2009)
// at severity 1, applied to linear RGB and clipped to the gamut. Normal vision keeps it.
TRgb SimulateVision(TRgb colour, TVision vision);
// CIE L*a*b* of an sRGB colour under the D65 white, after simulating the vision.
TLab SeenAsLab(TRgb colour, TVision vision = TVision::Normal);
// The CIE76 colour difference: the distance in L*a*b*.
double DeltaE76(const TLab& a, const TLab& b);

// Two colours a player tells apart at a glance differ by at least this much.
inline constexpr double kClearDifference = 20;

// The colour of a garment's cloth as the eye sums it up: the mean, in linear light, of the
// pixels inside the picture's shape, at least kOutlineReach pixels from where it turns
// transparent, so the ink of the outline that runs along the edge stays out; a shape too
// thin to have an inside is taken whole. Nothing for a picture without opaque pixels.
inline constexpr int kOutlineReach = 3;
std::optional<TRgb> ClothColour(const TDecodedImage& image);

// ---- The days ------------------------------------------------------------------------------

struct TGameDay {
    int32_t Shop = 0;  // from 1, in the order of Episods.xml
    int32_t Day = 0;   // from 1 within the shop, bonus and picture days included
    std::string File;
    bool Bonus = false;
    std::vector<std::vector<int32_t>> Sets;  // the types that can be on the belt together
};

// Every day of every episode; the level file's own list of types is read from the source.
std::vector<TGameDay> GameDays(const TDataSource& source, const TFishkaTypes& types, const TEpisods& episods);

// One line per pair of a day's garment types that share a symbol or lack one.
std::vector<std::string> SymbolClashErrors(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                                           const std::vector<TGameDay>& days);

// ---- The colour report ---------------------------------------------------------------------

// The colour of part (1 to 4) of a type as it is shown; nothing when it cannot be measured.
using TPartColour = std::function<std::optional<TRgb>(int32_t type, int part)>;

// Two types of one day and how far apart their colours are. The pieces that need telling
// apart by colour are the same part of two outfits (two tops, two skirts): a pair is as close
// as its closest common part.
struct TPairSeen {
    int32_t First = -1;
    int32_t Second = -1;
    int Part = 0;
    double DeltaE = std::numeric_limits<double>::infinity();
};

struct TShopColours {
    int32_t Shop = 0;
    std::array<TPairSeen, kVisions.size()> Worst;                // per vision
    std::array<std::vector<int32_t>, kVisions.size()> DaysShort;  // days under kClearDifference
};

std::vector<TShopColours> CompareDayColours(const TFishkaTypes& types, const std::vector<TGameDay>& days,
                                            const TPartColour& colour);
// The report as a table, with each shop's symbols: what covers the short days.
std::string ColourReportText(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                             const std::vector<TGameDay>& days, const std::vector<TShopColours>& shops);
