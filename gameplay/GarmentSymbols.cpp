// The garment symbols: who gets which shape, and the shapes drawn as badges.
#include "gameplay/GarmentSymbols.h"

#include "gameplay/FishkaType.h"
#include "graphics/SurfEngine.h"
#include "graphics/Surface.h"
#include "metagame/Episods.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <span>
#include <utility>

namespace {

constexpr std::array<std::string_view, kGarmentSymbolCount + 1> kNames = {
    "none", "circle", "square", "triangle", "diamond", "star", "heart", "cross", "crescent", "hexagon", "drop"};

bool IsGarment(const TFishkaTypes& types, int32_t index)
{
    const TFishkaType* type = types.Type(index);
    return type && !type->IsBonusStyle();
}

// Families of types by union: the stages of one wear column are one family.
class TFamilies {
public:
    explicit TFamilies(int32_t count) : parent_(static_cast<size_t>(std::max(count, 0)))
    {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int32_t Root(int32_t t)
    {
        while (parent_[static_cast<size_t>(t)] != t)
            t = parent_[static_cast<size_t>(t)] = parent_[static_cast<size_t>(parent_[static_cast<size_t>(t)])];
        return t;
    }
    // The smaller index stays the root, so a family is known by its first type.
    void Unite(int32_t a, int32_t b)
    {
        a = Root(a);
        b = Root(b);
        if (a != b)
            parent_[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int32_t> parent_;
};

// ---- The shapes ----------------------------------------------------------------------------
// In the badge's own units: the disc has radius 1, y grows downwards.

struct TVec {
    double X, Y;
};

bool InPolygon(std::span<const TVec> polygon, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const TVec& a = polygon[i];
        const TVec& b = polygon[j];
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

bool InCircle(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

// A regular polygon or star of n points around the centre, the first one straight up.
std::vector<TVec> Ring(int points, double outer, double inner, double turn = 0)
{
    const double pi = std::acos(-1.0);
    std::vector<TVec> ring;
    const int corners = inner > 0 ? 2 * points : points;
    for (int k = 0; k < corners; ++k) {
        const double r = inner > 0 && k % 2 == 1 ? inner : outer;
        const double angle = -pi / 2 + turn + 2 * pi * k / corners;
        ring.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return ring;
}

// The shapes keep to about 0.6 of the disc, leaving a light margin inside the rim that keeps
// them apart from it at the smallest sizes.
bool InShape(TGarmentSymbol symbol, double x, double y)
{
    static const std::vector<TVec> kTriangle = {{0, -0.6}, {0.58, 0.44}, {-0.58, 0.44}};
    static const std::vector<TVec> kStar = Ring(5, 0.66, 0.28);
    static const std::vector<TVec> kHexagon = Ring(6, 0.6, 0, std::acos(-1.0) / 6);
    static const std::vector<TVec> kDropTip = {{0, -0.64}, {0.34, 0.05}, {-0.34, 0.05}};
    switch (symbol) {
    case TGarmentSymbol::None:
        return false;
    case TGarmentSymbol::Circle:
        // A ring: a filled disc would pass for the hexagon at the smallest sizes.
        return InCircle(x, y, 0, 0, 0.56) && !InCircle(x, y, 0, 0, 0.30);
    case TGarmentSymbol::Square:
        return std::abs(x) < 0.44 && std::abs(y) < 0.44;
    case TGarmentSymbol::Triangle:
        return InPolygon(kTriangle, x, y);
    case TGarmentSymbol::Diamond:
        return std::abs(x) / 0.5 + std::abs(y) / 0.68 < 1;
    case TGarmentSymbol::Star:
        return InPolygon(kStar, x, y);
    case TGarmentSymbol::Heart: {
        // The classic sextic heart, about 2.3 wide and 2.25 high, shrunk into the disc.
        const double hx = x / 0.5;
        const double hy = -(y - 0.06) / 0.5;
        const double q = hx * hx + hy * hy - 1;
        return q * q * q - hx * hx * hy * hy * hy < 0;
    }
    case TGarmentSymbol::Cross:
        return (std::abs(x) < 0.18 && std::abs(y) < 0.6) || (std::abs(y) < 0.18 && std::abs(x) < 0.6);
    case TGarmentSymbol::Crescent:
        return InCircle(x, y, 0, 0, 0.58) && !InCircle(x, y, 0.26, -0.14, 0.46);
    case TGarmentSymbol::Hexagon:
        return InPolygon(kHexagon, x, y);
    case TGarmentSymbol::Drop:
        return InCircle(x, y, 0, 0.2, 0.38) || InPolygon(kDropTip, x, y);
    }
    return false;
}

// The badge's colours as red, green, blue: a cream disc and an ink that reads on it.
constexpr std::array<uint8_t, 3> kDiscColor = {0xFF, 0xF7, 0xE6};
constexpr std::array<uint8_t, 3> kInkColor = {0x2A, 0x1E, 0x33};
constexpr int kSubSamples = 4;         // per side of a pixel, for the anti-aliasing
constexpr double kRimPixels = 1.3;     // the dark rim, wide enough to survive the resampling
constexpr int kMinBadge = 18;          // below this the heart, the hexagon and the drop run together
constexpr double kBadgeShare = 0.21;   // of the picture's height

}  // namespace

std::string_view GarmentSymbolName(TGarmentSymbol symbol)
{
    const size_t index = static_cast<size_t>(symbol);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

TGarmentSymbol TGarmentSymbols::Of(int32_t type) const
{
    if (type < 0 || static_cast<size_t>(type) >= ByType.size())
        return TGarmentSymbol::None;
    return ByType[static_cast<size_t>(type)];
}

TGarmentSymbols AssignGarmentSymbols(const TFishkaTypes& types, const std::vector<TShopStages>& shops)
{
    const int32_t count = types.Count();
    TFamilies families(count);
    std::vector<bool> inShop(static_cast<size_t>(count), false);
    for (const TShopStages& stages : shops) {
        size_t columns = 0;
        for (const auto& stage : stages)
            columns = std::max(columns, stage.size());
        for (size_t c = 0; c < columns; ++c) {
            int32_t first = -1;
            for (const auto& stage : stages) {
                const int32_t t = c < stage.size() ? stage[c] : -1;
                if (!IsGarment(types, t))
                    continue;
                inShop[static_cast<size_t>(t)] = true;
                if (first < 0)
                    first = t;
                else
                    families.Unite(first, t);
            }
        }
    }

    // Which families meet: all of one shop, and all of the garments outside the shops.
    std::set<std::pair<int32_t, int32_t>> meet;
    auto meetAll = [&](const std::vector<int32_t>& members) {
        for (int32_t a : members)
            for (int32_t b : members)
                if (a != b)
                    meet.insert({families.Root(a), families.Root(b)});
    };
    for (const TShopStages& stages : shops) {
        std::vector<int32_t> members;
        for (const auto& stage : stages)
            for (int32_t t : stage)
                if (IsGarment(types, t))
                    members.push_back(t);
        meetAll(members);
    }
    std::vector<int32_t> outside;
    for (int32_t t = 0; t < count; ++t)
        if (IsGarment(types, t) && !inShop[static_cast<size_t>(t)])
            outside.push_back(t);
    meetAll(outside);

    TGarmentSymbols symbols;
    symbols.ByType.assign(static_cast<size_t>(count), TGarmentSymbol::None);
    std::array<int, kGarmentSymbolCount + 1> uses{};
    for (int32_t t = 0; t < count; ++t) {
        if (!IsGarment(types, t))
            continue;
        const int32_t root = families.Root(t);
        if (root != t) {  // the family's first type chose already
            symbols.ByType[static_cast<size_t>(t)] = symbols.ByType[static_cast<size_t>(root)];
            continue;
        }
        std::array<bool, kGarmentSymbolCount + 1> taken{};
        for (int32_t other = 0; other < t; ++other)
            if (meet.count({root, families.Root(other)}))
                taken[static_cast<size_t>(symbols.ByType[static_cast<size_t>(other)])] = true;
        int best = 0;
        for (int s = 1; s <= kGarmentSymbolCount; ++s)
            if (!taken[static_cast<size_t>(s)] && (best == 0 || uses[static_cast<size_t>(s)] < uses[static_cast<size_t>(best)]))
                best = s;
        // More families on one day than shapes: the last ones go without, and the check says so.
        symbols.ByType[static_cast<size_t>(t)] = static_cast<TGarmentSymbol>(best);
        ++uses[static_cast<size_t>(best)];
    }
    return symbols;
}

TGarmentSymbols AssignGarmentSymbols(const TFishkaTypes& types, const TEpisods& episods)
{
    std::vector<TShopStages> shops;
    for (const TEpisod& episod : episods.Items)
        shops.push_back(episod.LevelFishes);
    return AssignGarmentSymbols(types, shops);
}

std::vector<std::vector<int32_t>> DayTypeSets(const TShopStages& stages, bool standardDay,
                                              const std::vector<int32_t>& levelTypes)
{
    std::vector<std::vector<int32_t>> sets;
    if (!levelTypes.empty())
        sets.push_back(levelTypes);
    if (!standardDay)
        return sets;
    // Each column's types over the stages; a column a stage lacks offers what the others do.
    std::vector<std::vector<int32_t>> columns;
    for (const auto& stage : stages)
        for (size_t c = 0; c < stage.size(); ++c) {
            if (columns.size() <= c)
                columns.resize(c + 1);
            if (stage[c] >= 0 && std::find(columns[c].begin(), columns[c].end(), stage[c]) == columns[c].end())
                columns[c].push_back(stage[c]);
        }
    std::erase_if(columns, [](const std::vector<int32_t>& column) { return column.empty(); });
    if (columns.empty())
        return sets;
    std::vector<size_t> pick(columns.size(), 0);
    for (;;) {
        std::vector<int32_t> set;
        for (size_t c = 0; c < columns.size(); ++c)
            set.push_back(columns[c][pick[c]]);
        sets.push_back(std::move(set));
        size_t c = 0;
        while (c < columns.size() && ++pick[c] == columns[c].size())
            pick[c++] = 0;
        if (c == columns.size())
            return sets;
    }
}

std::vector<TSymbolClash> FindSymbolClashes(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                                            const std::vector<int32_t>& day)
{
    std::vector<int32_t> garments;
    for (int32_t t : day)
        if (IsGarment(types, t) && std::find(garments.begin(), garments.end(), t) == garments.end())
            garments.push_back(t);
    std::vector<TSymbolClash> clashes;
    for (size_t i = 0; i < garments.size(); ++i)
        for (size_t j = i + 1; j < garments.size(); ++j) {
            const TGarmentSymbol a = symbols.Of(garments[i]);
            const TGarmentSymbol b = symbols.Of(garments[j]);
            if (a == TGarmentSymbol::None || b == TGarmentSymbol::None || a == b)
                clashes.push_back({garments[i], garments[j]});
        }
    return clashes;
}

TSymbolBitmap RasteriseGarmentSymbol(TGarmentSymbol symbol, int size)
{
    TSymbolBitmap bitmap;
    if (size <= 0)
        return bitmap;
    bitmap.Size = size;
    bitmap.Bgr.assign(static_cast<size_t>(size) * size * 3, 0);
    bitmap.Alpha.assign(static_cast<size_t>(size) * size, 0);
    const double half = size / 2.0;
    const double rim = kRimPixels / half;  // in disc units
    constexpr int kSamples = kSubSamples * kSubSamples;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int covered = 0, ink = 0;
            for (int sy = 0; sy < kSubSamples; ++sy)
                for (int sx = 0; sx < kSubSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSubSamples - half) / half;
                    const double y = (py + (sy + 0.5) / kSubSamples - half) / half;
                    const double r = std::sqrt(x * x + y * y);
                    if (r >= 1)
                        continue;
                    ++covered;
                    if (r > 1 - rim || InShape(symbol, x, y))
                        ++ink;
                }
            const size_t at = static_cast<size_t>(py) * size + px;
            bitmap.Alpha[at] = static_cast<uint8_t>((covered * 255 + kSamples / 2) / kSamples);
            if (covered == 0)
                continue;
            for (int ch = 0; ch < 3; ++ch) {
                const int value = (kInkColor[static_cast<size_t>(ch)] * ink +
                                   kDiscColor[static_cast<size_t>(ch)] * (covered - ink) + covered / 2) /
                                  covered;
                bitmap.Bgr[at * 3 + static_cast<size_t>(2 - ch)] = static_cast<uint8_t>(value);
            }
        }
    return bitmap;
}

int GarmentSymbolSize(int pictureHeight)
{
    return std::max(kMinBadge, static_cast<int>(std::lround(pictureHeight * kBadgeShare)));
}

void StampGarmentSymbol(TSurfEngine& surfaces, const std::string& picture, TGarmentSymbol symbol)
{
    int32_t width = 0, height = 0;
    if (symbol == TGarmentSymbol::None || !surfaces.GetSurfaceSize(picture, width, height) || width < 1 ||
        height < 1)
        return;
    const int size = std::min({GarmentSymbolSize(height), static_cast<int>(width), static_cast<int>(height)});
    const std::string badge =
        "GarmentSymbol" + std::to_string(static_cast<int>(symbol)) + "@" + std::to_string(size);
    // A change of display depth leaves surfaces made in memory without pixels: made again.
    if (const TSurface* old = surfaces.FindSurface(badge); old && !old->HasPixels())
        surfaces.DeleteSurface(badge);
    if (surfaces.IndexOfSurface(badge) < 0) {
        const TSymbolBitmap bitmap = RasteriseGarmentSymbol(symbol, size);
        if (!surfaces.AddDecodedPicture(badge, {}, size, size, bitmap.Bgr, bitmap.Alpha))
            return;
    }
    const int x = width - size;
    surfaces.DrawWithAlphaChannel(badge, picture, x, 0);
    // The garment may leave the corner transparent: the badge must show there as well.
    TSurface* target = surfaces.FindSurface(picture);
    const TSurface* source = surfaces.FindSurface(badge);
    if (!target || !source || !target->HasAlpha() || !source->HasAlpha() || !source->HasPixels())
        return;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = target->AlphaRow(y) + x;
        const uint8_t* own = source->AlphaRow(y);
        for (int i = 0; i < size; ++i)
            row[i] = std::max(row[i], own[i]);
    }
}
