// Symbols on garments: a shape per outfit type, drawn on its pieces, its orders and its
// catalogue card when the player asks for them, so that outfits are told apart by shape
// and not by colour alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFishkaTypes;
class TEpisods;
class TSurfEngine;

enum class TGarmentSymbol : uint8_t {
    None = 0,
    Circle,
    Square,
    Triangle,
    Diamond,
    Star,
    Heart,
    Cross,
    Crescent,
    Hexagon,
    Drop,
};
inline constexpr int kGarmentSymbolCount = 10;  // the shapes, None left out

std::string_view GarmentSymbolName(TGarmentSymbol symbol);

// A shop's outfit stages as the episode file lists them: entry k holds the types of stage
// k + 1, one per wear column.
using TShopStages = std::vector<std::vector<int32_t>>;

// The symbol of every piece type, by type index. A type keeps one symbol for the whole game,
// so a player learns it once: the stages of one wear column of a shop are the same outfit
// growing, and share it. The columns of one shop meet on every day of that shop and never
// share a shape; so do the garments outside every shop (the instruction demo's), which are
// shown together. Among the shapes a family may take, the one used least so far is chosen,
// so the shops spread over all the shapes instead of all starting with the circle. Pieces of
// the bonus box carry no symbol: they are shapes themselves.
struct TGarmentSymbols {
    std::vector<TGarmentSymbol> ByType;

    TGarmentSymbol Of(int32_t type) const;
};

TGarmentSymbols AssignGarmentSymbols(const TFishkaTypes& types, const std::vector<TShopStages>& shops);
TGarmentSymbols AssignGarmentSymbols(const TFishkaTypes& types, const TEpisods& episods);

// The sets of piece types that can be on the belt together on one day of a shop: the day's
// own list (the level file's), and on a standard day, where the outfits the player owns take
// its place, every choice of one stage per wear column of the shop's stages.
std::vector<std::vector<int32_t>> DayTypeSets(const TShopStages& stages, bool standardDay,
                                              const std::vector<int32_t>& levelTypes);

// Two types that can meet on one day and share a symbol (or have none).
struct TSymbolClash {
    int32_t First = -1;
    int32_t Second = -1;
};
// The pairs of garment types among day that carry the same symbol or none; bonus-box pieces
// are left out. Each pair once, in the order of day.
std::vector<TSymbolClash> FindSymbolClashes(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                                            const std::vector<int32_t>& day);

// A symbol drawn as a badge: a light disc with a dark rim and the shape in dark ink, size x
// size pixels, anti-aliased; 24-bit blue, green, red rows and an alpha plane.
struct TSymbolBitmap {
    int Size = 0;
    std::vector<uint8_t> Bgr;
    std::vector<uint8_t> Alpha;
};
TSymbolBitmap RasteriseGarmentSymbol(TGarmentSymbol symbol, int size);

// The badge's side for a picture of that height: about a fifth of it, and never so small
// that the shapes run together.
int GarmentSymbolSize(int pictureHeight);

// Draws the badge into the picture's top right corner and makes the picture opaque under it,
// so it shows where the garment leaves the corner empty. Nothing for None or a missing
// picture. The badge surfaces are made once per shape and size ("GarmentSymbol<n>@<size>").
void StampGarmentSymbol(TSurfEngine& surfaces, const std::string& picture, TGarmentSymbol symbol);
