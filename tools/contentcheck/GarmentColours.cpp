// The days' outfit types: the symbol check and the colour report.
#include "tools/contentcheck/GarmentColours.h"

#include "foundation/DataSource.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "gameplay/FishkaType.h"
#include "graphics/ImageCodec.h"
#include "metagame/Episods.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

namespace {

// Machado, Oliveira and Fernandes (2009), severity 1.0, rows of the linear RGB matrix.
using TMatrix = std::array<std::array<double, 3>, 3>;
// LinearSeen uses each matrix on a linear-RGB column: row i gives output channel i. Each row sums
// to about 1 (0.152286 + 1.052583 − 0.204868 ≈ 1), so grey stays grey.
constexpr TMatrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                  {0.114503, 0.786281, 0.099216},
                                  {-0.003882, -0.048116, 1.051998}}};
constexpr TMatrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                    {0.280085, 0.672501, 0.047413},
                                    {-0.011820, 0.042940, 0.968881}}};
constexpr TMatrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                  {-0.078411, 0.930809, 0.147602},
                                  {0.004733, 0.691367, 0.303900}}};

// Maps a byte to 0..1 and then applies the sRGB decoding curve. For example, 128 gives 0.502,
// which becomes ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
double ToLinear(uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t FromLinear(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(s * 255));
}

// Normal has no matrix. The null result makes LinearSeen return the linear colour untouched.
const TMatrix* MatrixOf(TVision vision)
{
    switch (vision) {
    case TVision::Protanopia:
        return &kProtanopia;
    case TVision::Deuteranopia:
        return &kDeuteranopia;
    case TVision::Tritanopia:
        return &kTritanopia;
    case TVision::Normal:
        break;
    }
    return nullptr;
}

// Each row is clamped because negative coefficients can push a channel out of range. For example,
// pure blue under protanopia gives −0.204868 for red, which becomes 0.
std::array<double, 3> LinearSeen(TRgb colour, TVision vision)
{
    const std::array<double, 3> rgb = {ToLinear(colour.R), ToLinear(colour.G), ToLinear(colour.B)};
    const TMatrix* m = MatrixOf(vision);
    if (!m)
        return rgb;
    std::array<double, 3> seen{};
    for (size_t row = 0; row < 3; ++row)
        seen[row] = std::clamp((*m)[row][0] * rgb[0] + (*m)[row][1] * rgb[1] + (*m)[row][2] * rgb[2], 0.0, 1.0);
    return seen;
}

double LabCurve(double t)
{
    constexpr double kDelta = 6.0 / 29.0;
    // The L*a*b* f(t): the cube root above (6/29)^3 ≈ 0.008856, and a straight line below it,
    // which joins the cube root at that point and keeps the slope finite near black.
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

// The names of a level file's "LevelFishes" that the loader reads (closed by ";").
std::vector<int32_t> LevelTypes(const TDataSource& source, const std::string& file, const TFishkaTypes& types)
{
    std::vector<int32_t> list;
    const auto bytes = source.Read(file);
    // A missing file or a missing LevelFishes tag gives an empty list instead of an error.
    if (!bytes)
        return list;
    TQelParser document;
    document.LoadFromText(std::string(bytes->begin(), bytes->end()));
    const TQelXMLTag* root = document.ChildCount() > 0 ? document.GetChild(0) : nullptr;
    const TQelXMLTag* tag = root ? root->GetChildByName("LevelFishes") : nullptr;
    if (!tag)
        return list;
    std::string_view text = tag->Text;
    // Only names followed by ';' are taken, so "A; B;C" gives A and B but not C. Names that
    // IndexByName does not know (a negative index) are skipped.
    for (size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';')) {
        const int32_t index = types.IndexByName(Trim(text.substr(0, end)));
        if (index >= 0)
            list.push_back(index);
        text.remove_prefix(end + 1);
    }
    return list;
}

std::string TypeName(const TFishkaTypes& types, int32_t index)
{
    const TFishkaType* type = types.Type(index);
    // An unknown index is printed as "#" and the number, for example "#7".
    return type ? type->Name : "#" + std::to_string(index);
}

bool IsGarment(const TFishkaTypes& types, int32_t index)
{
    const TFishkaType* type = types.Type(index);
    // Unknown indices and bonus-style types do not count as garments.
    return type && !type->IsBonusStyle();
}

// The days as ranges: "1-6, 8".
std::string DayList(const std::vector<int32_t>& days)
{
    // Merges runs of consecutive days in the order given: {1,2,3,4,5,6,8} becomes "1-6, 8" and
    // {2,3} becomes "2-3". An empty list prints "-". The input is not sorted here.
    if (days.empty())
        return "-";
    std::string text;
    for (size_t i = 0; i < days.size();) {
        size_t j = i;
        while (j + 1 < days.size() && days[j + 1] == days[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(days[i]);
        if (j > i)
            text += "-" + std::to_string(days[j]);
        i = j + 1;
    }
    return text;
}

}  // namespace

// "?" covers values outside the four named ones.
std::string_view VisionName(TVision vision)
{
    switch (vision) {
    case TVision::Normal:
        return "normal";
    case TVision::Protanopia:
        return "protanopia";
    case TVision::Deuteranopia:
        return "deuteranopia";
    case TVision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

TRgb SimulateVision(TRgb colour, TVision vision)
{
    const auto seen = LinearSeen(colour, vision);
    return {FromLinear(seen[0]), FromLinear(seen[1]), FromLinear(seen[2])};
}

// Converts to XYZ and divides by the white, so linear white (1,1,1) gives x, y and z of about 1:
// L* = 100, a* ≈ 0 and b* ≈ 0.
TLab SeenAsLab(TRgb colour, TVision vision)
{
    const auto [r, g, b] = LinearSeen(colour, vision);
    // sRGB primaries to XYZ, scaled to the D65 white (0.95047, 1, 1.08883).
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE76(const TLab& a, const TLab& b)
{
    // Plain Euclidean distance in L*a*b*. For example, L* differing by 3 and a* by 4 gives 5.
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) + (a.B - b.B) * (a.B - b.B));
}

// First averages the pixels whose whole square of reach kOutlineReach is opaque, to leave the
// outline out. If no pixel qualifies, as in small or thin pictures, it averages all opaque pixels.
// It gives nullopt for an empty image, buffers shorter than the size needs, or no opaque pixel.
std::optional<TRgb> ClothColour(const TDecodedImage& image)
{
    // Edge pixels blend the cloth with the background: only the nearly opaque count.
    constexpr uint8_t kOpaque = 192;
    const int w = image.Width, h = image.Height;
    const size_t pixels = static_cast<size_t>(std::max(w, 0)) * std::max(h, 0);
    if (pixels == 0 || image.Bgr.size() < pixels * 3 || (image.HasAlpha && image.Alpha.size() < pixels))
        return std::nullopt;
    // Pixels outside the image count as not opaque, so a pixel within kOutlineReach of the border
    // is never inside. Without alpha, every pixel is opaque.
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               (!image.HasAlpha || image.Alpha[static_cast<size_t>(y) * w + x] >= kOpaque);
    };
    auto inside = [&](int x, int y) {
        for (int dy = -kOutlineReach; dy <= kOutlineReach; ++dy)
            for (int dx = -kOutlineReach; dx <= kOutlineReach; ++dx)
                if (!opaque(x + dx, y + dy))
                    return false;
        return true;
    };
    auto mean = [&](auto&& counts) -> std::optional<TRgb> {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (counts(x, y)) {
                    const size_t at = (static_cast<size_t>(y) * w + x) * 3;
                    for (size_t ch = 0; ch < 3; ++ch)
                        sum[ch] += ToLinear(image.Bgr[at + 2 - ch]);
                    ++n;
                }
        if (n == 0)
            return std::nullopt;
        return TRgb{FromLinear(sum[0] / n), FromLinear(sum[1] / n), FromLinear(sum[2] / n)};
    };
    if (std::optional<TRgb> cloth = mean(inside))
        return cloth;
    return mean(opaque);
}

std::vector<TGameDay> GameDays(const TDataSource& source, const TFishkaTypes& types, const TEpisods& episods)
{
    std::vector<TGameDay> days;
    for (size_t e = 0; e < episods.Items.size(); ++e) {
        const TEpisod& episod = episods.Items[e];
        for (size_t l = 0; l < episod.Levels.size(); ++l) {
            const TLevelInEpisod& level = episod.Levels[l];
            TGameDay day;
            // Shop and Day are the 1-based positions in Items and Levels.
            day.Shop = static_cast<int32_t>(e + 1);
            day.Day = static_cast<int32_t>(l + 1);
            day.File = level.Name;
            day.Bonus = level.Bonus;
            // The episode's piece list, the level's standard flag and the types read from the
            // level file together give the day's sets.
            day.Sets = DayTypeSets(episod.LevelFishes, level.IsStandard(), LevelTypes(source, level.Name, types));
            days.push_back(std::move(day));
        }
    }
    return days;
}

std::vector<std::string> SymbolClashErrors(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                                           const std::vector<TGameDay>& days)
{
    std::vector<std::string> errors;
    for (const TGameDay& day : days) {
        // Keeps each unordered pair once per day, so a pair that clashes in several of the day's
        // sets is reported once. Its message uses the symbol of First.
        std::set<std::pair<int32_t, int32_t>> told;
        for (const auto& set : day.Sets)
            for (const TSymbolClash& clash : FindSymbolClashes(types, symbols, set)) {
                if (!told.insert({std::min(clash.First, clash.Second), std::max(clash.First, clash.Second)}).second)
                    continue;
                const TGarmentSymbol symbol = symbols.Of(clash.First);
                errors.push_back("episode " + std::to_string(day.Shop) + " day " + std::to_string(day.Day) + " (" +
                                 day.File + "): \"" + TypeName(types, clash.First) + "\" and \"" +
                                 TypeName(types, clash.Second) + "\" " +
                                 (symbol == TGarmentSymbol::None
                                      ? std::string("cannot both have a symbol: more outfits meet than there are shapes")
                                      : "share the symbol " + std::string(GarmentSymbolName(symbol))));
            }
    }
    return errors;
}

std::vector<TShopColours> CompareDayColours(const TFishkaTypes& types, const std::vector<TGameDay>& days,
                                            const TPartColour& colour)
{
    // Each type's parts in each vision, measured once.
    std::map<std::pair<int32_t, int>, std::optional<std::array<TLab, kVisions.size()>>> seen;
    // try_emplace stores an empty optional the first time a (type, part) is asked for, so colour
    // runs once per key, even when it finds no colour. The reference stays valid because std::map
    // never moves its elements.
    auto labs = [&](int32_t type, int part) -> const std::optional<std::array<TLab, kVisions.size()>>& {
        auto [it, fresh] = seen.try_emplace({type, part});
        if (fresh)
            if (const std::optional<TRgb> rgb = colour(type, part)) {
                std::array<TLab, kVisions.size()> lab{};
                for (size_t v = 0; v < kVisions.size(); ++v)
                    lab[v] = SeenAsLab(*rgb, kVisions[v]);
                it->second = lab;
            }
        return it->second;
    };

    std::vector<TShopColours> shops;
    for (const TGameDay& day : days) {
        // A new entry starts whenever the shop number changes. This groups the days only when they
        // arrive ordered by shop, as GameDays yields them.
        if (shops.empty() || shops.back().Shop != day.Shop)
            shops.push_back({day.Shop, {}, {}});
        TShopColours& shop = shops.back();
        std::array<double, kVisions.size()> dayWorst;
        // Starting at infinity means that a day with no comparable pair never falls below
        // kClearDifference.
        dayWorst.fill(std::numeric_limits<double>::infinity());
        std::set<std::pair<int32_t, int32_t>> pairs;
        for (const auto& set : day.Sets)
            for (int32_t a : set)
                for (int32_t b : set)
                    if (a < b && IsGarment(types, a) && IsGarment(types, b))
                        pairs.insert({a, b});
        for (auto [a, b] : pairs) {
            // Only the parts that both types have are compared, numbered from 1.
            const int parts = std::min(types.Type(a)->PieceCount, types.Type(b)->PieceCount);
            for (int part = 1; part <= parts; ++part) {
                const auto& la = labs(a, part);
                const auto& lb = labs(b, part);
                if (!la || !lb)
                    continue;
                for (size_t v = 0; v < kVisions.size(); ++v) {
                    const double d = DeltaE76((*la)[v], (*lb)[v]);
                    dayWorst[v] = std::min(dayWorst[v], d);
                    if (d < shop.Worst[v].DeltaE)
                        shop.Worst[v] = {a, b, part, d};
                }
            }
        }
        for (size_t v = 0; v < kVisions.size(); ++v)
            if (dayWorst[v] < kClearDifference)
                shop.DaysShort[v].push_back(day.Day);
    }
    return shops;
}

std::string ColourReportText(const TFishkaTypes& types, const TGarmentSymbols& symbols,
                             const std::vector<TGameDay>& days, const std::vector<TShopColours>& shops)
{
    std::ostringstream out;
    out << "Outfit colours of each day: CIE76 colour difference (CIE L*a*b*, D65) of the closest part two\n"
           "types of one day share; dichromacy simulated after Machado et al. 2009 (severity 1, linear RGB).\n"
           "A day is short when two of its types differ by less than "
        << kClearDifference << ".\n\n";
    out << std::left << std::setw(6) << "shop" << std::setw(14) << "vision" << std::setw(34) << "worst pair (part)"
        << std::setw(8) << "dE" << "days short\n";
    int shortDays = 0, outfitDays = 0, coveredDays = 0;
    for (const TShopColours& shop : shops) {
        for (size_t v = 0; v < kVisions.size(); ++v) {
            const TPairSeen& worst = shop.Worst[v];
            std::string pair = "-";
            std::ostringstream value;
            // A negative First means no pair was recorded for the vision, so the row prints "-"
            // with an empty dE.
            if (worst.First >= 0) {
                pair = TypeName(types, worst.First) + " / " + TypeName(types, worst.Second) + " (" +
                       std::to_string(worst.Part) + ")";
                value << std::fixed << std::setprecision(1) << worst.DeltaE;
            }
            // The shop number appears only on the first vision row, so the rows group visually
            // under it.
            out << std::setw(6) << (v == 0 ? std::to_string(shop.Shop) : "") << std::setw(14)
                << VisionName(kVisions[v]) << std::setw(34) << pair << std::setw(8) << value.str()
                << DayList(shop.DaysShort[v]) << "\n";
        }
        // The symbols that tell the shop's outfits apart, each family once.
        std::vector<std::string> named;
        for (const TGameDay& day : days)
            if (day.Shop == shop.Shop)
                for (const auto& set : day.Sets)
                    for (int32_t t : set)
                        if (IsGarment(types, t)) {
                            std::string entry = TypeName(types, t);
                            // Cuts the type name at its last underscore ("Shirt_3" becomes
                            // "Shirt") and adds the symbol name. A name without '_' is kept whole,
                            // because substr up to npos takes everything.
                            entry = entry.substr(0, entry.rfind('_')) + " " +
                                    std::string(GarmentSymbolName(symbols.Of(t)));
                            if (std::find(named.begin(), named.end(), entry) == named.end())
                                named.push_back(entry);
                        }
        std::sort(named.begin(), named.end());
        out << std::setw(6) << "" << "symbols:";
        for (size_t i = 0; i < named.size(); ++i)
            out << (i == 0 ? " " : ", ") << named[i];
        out << "\n";
    }
    // The summary counts only days that have at least one garment type.
    for (const TGameDay& day : days) {
        bool hasOutfits = false;
        for (const auto& set : day.Sets)
            for (int32_t t : set)
                hasOutfits = hasOutfits || IsGarment(types, t);
        if (!hasOutfits)
            continue;
        ++outfitDays;
        for (const TShopColours& shop : shops)
            if (shop.Shop == day.Shop) {
                bool isShort = false;
                // Starts at index 1 and leaves kVisions[0] out: a day counts as short when any
                // later vision lists it.
                for (size_t v = 1; v < kVisions.size(); ++v)
                    isShort = isShort || std::count(shop.DaysShort[v].begin(), shop.DaysShort[v].end(), day.Day);
                if (!isShort)
                    continue;
                ++shortDays;
                bool covered = true;
                for (const auto& set : day.Sets)
                    covered = covered && FindSymbolClashes(types, symbols, set).empty();
                coveredDays += covered;
            }
    }
    out << "\n"
        << shortDays << " of " << outfitDays << " days with outfits are short under a simulated deficiency; "
        << coveredDays << " of them have a different symbol on each of their outfits.\n"
        << "Bonus days show box pieces, which are shapes themselves.\n";
    return out.str();
}
