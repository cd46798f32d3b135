// glimmora-tool sheet: every picture of an archive as a labelled thumbnail on one sheet;
// days-sheet: the shops' day scenes, a row per shop, to compare the rooms at a glance.
#include "tools/glimmora-tool/ToolCommand.h"

#include "tools/imageio/ImageIo.h"
#include "tools/imageio/SceneThumb.h"

#include "foundation/DataSource.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

constexpr int kThumbW = 180, kThumbH = 135, kLabelH = 30, kMargin = 12, kColumns = 5;
constexpr const char* kLabelFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Mixes the source colour into the destination's three colour bytes by alpha and leaves the
// destination opaque, so the sheet never gains transparency. For example, s=200, d=100 and alpha
// 0.25 give 125.
void Blend(uint8_t* d, const uint8_t* s, float alpha)
{
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t(std::lround(s[i] * alpha + d[i] * (1 - alpha)));
    d[3] = 255;
}

// Area-averaged scaling into the cell, centred, composited over a checkerboard so that
// transparency and white glyphs both show.
void DrawThumb(TRgbaImage& sheet, const TRgbaImage& pic, int cx, int cy, int cellW = kThumbW, int cellH = kThumbH)
{
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < cellW; ++x) {
            uint8_t* d = sheet.At(cx + x, cy + y);
            // The checks are 8-pixel squares that alternate between two muted tones.
            bool dark = ((x / 8) + (y / 8)) % 2;
            d[0] = dark ? 88 : 110;
            d[1] = dark ? 74 : 94;
            d[2] = dark ? 96 : 118;
            d[3] = 255;
        }
    // The scale never goes above 1, so a picture that fits is kept at its own size. For example, a
    // 360x270 picture gives min(1, 0.5, 0.5) = 0.5 and is drawn at 180x135.
    double scale = std::min({1.0, double(cellW) / pic.Width, double(cellH) / pic.Height});
    // A picture under 24 px on both sides after scaling may be enlarged up to three times, still
    // within the cell. For example, 16x16 gives min(3, 11.25, 8.4375) = 3 and is drawn at 48x48.
    if (pic.Width * scale < 24 && pic.Height * scale < 24)
        scale = std::min({3.0, double(cellW) / pic.Width, double(cellH) / pic.Height});
    const int w = std::max(1, int(pic.Width * scale)), h = std::max(1, int(pic.Height * scale));
    const int ox = cx + (cellW - w) / 2, oy = cy + (cellH - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each destination pixel averages the source span it covers, at least one pixel wide.
            // At scale 0.5 and x=3 the span is columns 6 to 7. At scale 3 and x=4 it is column 1
            // alone.
            int x0 = int(x / scale), x1 = std::max(x0 + 1, int((x + 1) / scale));
            int y0 = int(y / scale), y1 = std::max(y0 + 1, int((y + 1) / scale));
            x1 = std::min(x1, pic.Width);
            y1 = std::min(y1, pic.Height);
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = pic.At(sx, sy);
                    // The colours are summed weighted by their alpha, so transparent pixels add no
                    // colour. Dividing by the alpha sum then gives the mean colour of the visible
                    // pixels.
                    double a = p[3] / 255.0;
                    for (int i = 0; i < 3; ++i)
                        sum[i] += p[i] * a;
                    sum[3] += a;
                }
            // A fully transparent span draws nothing, which leaves the checkerboard showing.
            if (n == 0 || sum[3] <= 0)
                continue;
            uint8_t c[3] = {uint8_t(sum[0] / sum[3]), uint8_t(sum[1] / sum[3]), uint8_t(sum[2] / sum[3])};
            // The blend weight is the span's mean alpha, so a half-transparent area lets the
            // checkerboard show through at half strength.
            Blend(sheet.At(ox + x, oy + y), c, float(sum[3] / n));
        }
}

void DrawLabel(TRgbaImage& sheet, FT_Face face, const std::string& text, int x, int baseline, int maxWidth)
{
    if (!face)
        return;
    const uint8_t ink[3] = {70, 34, 64};
    int pen = x;
    for (char16_t ch : Utf8ToUtf16(text)) {
        // A character that FreeType cannot load or render is skipped, and the pen does not move
        // for it.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            continue;
        FT_GlyphSlot g = face->glyph;
        // Advances are in 26.6 fixed point, so shifting by 6 gives whole pixels. The label is cut
        // before the first glyph whose advance would pass maxWidth.
        if (pen + int(g->advance.x >> 6) > x + maxWidth)
            break;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                // bitmap_top is the height of the glyph's top row above the baseline, so row r
                // lands at baseline - bitmap_top + r.
                int px = pen + g->bitmap_left + int(c), py = baseline - g->bitmap_top + int(r);
                if (px < 0 || py < 0 || px >= sheet.Width || py >= sheet.Height)
                    continue;
                // The glyph's coverage byte is used as the ink's alpha. pitch is the byte stride
                // of one bitmap row.
                Blend(sheet.At(px, py), ink, g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f);
            }
        pen += int(g->advance.x >> 6);
    }
}

// The labels' face, open for one sheet and closed with it; none (said once) when the font
// is missing, and then the sheet has no labels.
class TLabelFace {
public:
    TLabelFace()
    {
        // Because of the short-circuit, a face is opened only once the library has started.
        if (FT_Init_FreeType(&library_) || FT_New_Face(library_, kLabelFace, 0, &face_)) {
            std::cerr << "glimmora-tool: no label font at " << kLabelFace << "; the sheet has no labels\n";
            face_ = nullptr;
        }
    }
    ~TLabelFace()
    {
        // The face is released before the library that owns it.
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    // Copying is deleted, since two copies would release the same FreeType objects twice.
    TLabelFace(const TLabelFace&) = delete;
    TLabelFace& operator=(const TLabelFace&) = delete;

    FT_Face Face() const { return face_; }
    // This is const because it changes the FreeType face's state, not the pointer held here. Every
    // DrawLabel after it uses this size until the next call.
    void SetSize(int pixels) const
    {
        if (face_)
            FT_Set_Pixel_Sizes(face_, 0, pixels);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// A sheet of the given size in the sheets' cream.
TRgbaImage CreamSheet(int width, int height)
{
    TRgbaImage sheet(width, height);
    // The pixels are RGBA, four bytes each.
    for (size_t i = 0; i < sheet.Pixels.size(); i += 4) {
        sheet.Pixels[i] = 255;
        sheet.Pixels[i + 1] = 246;
        sheet.Pixels[i + 2] = 236;
        sheet.Pixels[i + 3] = 255;
    }
    return sheet;
}

int Sheet(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return ToolUsage(self);
    TDataSource source(std::make_unique<TFileFolder>(args[0]));
    struct TItem {
        std::string Label;
        TRgbaImage Picture;
    };
    std::vector<TItem> items;
    int failed = 0;
    for (const std::string& name : source.Names()) {
        std::string lower = AsciiLower(name);
        // The test is case-insensitive on the lowered name, so ".PNG" counts too. Files with other
        // extensions are passed over without a message.
        if (!lower.ends_with(".png") && !lower.ends_with(".jpg"))
            continue;
        std::string why;
        auto bytes = source.Read(name, &why);
        // why is filled either by the failed read or by the failed decoding.
        auto picture = bytes ? ReadPictureRgba(*bytes, &why) : std::nullopt;
        if (!picture) {
            std::cerr << "glimmora-tool: " << name << ": " << why << "\n";
            ++failed;
            continue;
        }
        std::string label = name + "  " + std::to_string(picture->Width) + "x" + std::to_string(picture->Height);
        items.push_back({label, std::move(*picture)});
    }
    // Rows are rounded up, and there is at least one. For example, 11 pictures give (11+4)/5 = 3
    // rows, and 0 pictures still give one.
    const int rows = std::max(1, int((items.size() + kColumns - 1) / kColumns));
    const int cellW = kThumbW + kMargin, cellH = kThumbH + kLabelH + kMargin;
    // With cells of 192 x 177, the sheet is 12 + 5*192 = 972 px wide. Its first 40 px of height
    // hold the title.
    TRgbaImage sheet = CreamSheet(kMargin + kColumns * cellW, 40 + kMargin + rows * cellH);
    const TLabelFace labels;
    FT_Face face = labels.Face();
    // The size has to be set before each DrawLabel: 20 px for the title, then 11 px for every
    // thumbnail label.
    labels.SetSize(20);
    DrawLabel(sheet, face, args[0] + ": " + std::to_string(items.size()) + " pictures", kMargin, 30,
              sheet.Width - 2 * kMargin);
    labels.SetSize(11);
    for (size_t i = 0; i < items.size(); ++i) {
        int cx = kMargin + int(i % kColumns) * cellW, cy = 40 + kMargin + int(i / kColumns) * cellH;
        DrawThumb(sheet, items[i].Picture, cx, cy);
        // The baseline sits 15 px into the 30-px label band under the thumbnail, and the text is
        // limited to the thumbnail's width.
        DrawLabel(sheet, face, items[i].Label, cx, cy + kThumbH + 15, kThumbW);
    }
    if (!ToolWriteFile(args[1], WritePngRgba(sheet)))
        return 1;
    // The sheet is written even when some pictures failed, but the exit code is then 1.
    return failed ? 1 : 0;
}

// The shops' names as the game shows them ("WResource_LShopName1".."8" of the archive's
// interface file); a name the archive lacks stays empty and the row shows its number only.
std::vector<std::string> ShopNames(TDataSource& source, int shops)
{
    std::vector<std::string> names(shops);
    // Without the interface file, every name stays empty.
    auto bytes = source.Read("Glimmora.li");
    if (!bytes)
        return names;
    TQelParser doc;
    doc.LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (doc.ChildCount() == 0)
        return names;
    // Only the objects directly under the document's first child are looked at. Each one's Name
    // and Caption come from its properties' "n" attribute.
    for (const auto& object : doc.GetChild(0)->Children) {
        std::string name, caption;
        for (const auto& property : object->Children) {
            if (property->AttributeValue("n") == "Name")
                name = property->Text;
            else if (property->AttributeValue("n") == "Caption")
                caption = property->Text;
        }
        constexpr std::string_view kPrefix = "WResource_LShopName";
        int shop = 0;
        // The suffix must be a number from 1 to shops. For example, "WResource_LShopName3" fills
        // names[2]. A later object with the same number overwrites the earlier one.
        if (name.starts_with(kPrefix) && ToolReadInt(name.substr(kPrefix.size()), shop, 1, shops))
            names[shop - 1] = caption;
    }
    return names;
}

// Eight rows (the shops) of eight scenes: the six standard days, the bonus day and the
// picture day, in the order the week plays them apart from the last two.
int DaysSheet(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return ToolUsage(self);
    constexpr int kShops = 8, kDays = 8, kCellW = 160, kCellH = 120, kHeadW = 130, kTitleH = 40, kColHeadH = 24;
    const char* const dayNames[kDays] = {"Day1", "Day2", "Day3", "Day4", "Day5", "Day6", "Bonus", "Pixel"};
    const char* const dayLabels[kDays] = {"Day 1", "Day 2", "Day 3", "Day 4", "Day 5", "Day 6", "Bonus", "Picture"};
    TDataSource source(std::make_unique<TFileFolder>(args[0]));
    const int cellW = kCellW + kMargin, cellH = kCellH + kMargin;
    // The sheet is 130 + 8*172 + 12 = 1518 px wide and 40 + 24 + 8*132 + 12 = 1132 px tall.
    TRgbaImage sheet = CreamSheet(kHeadW + kDays * cellW + kMargin, kTitleH + kColHeadH + kShops * cellH + kMargin);
    const TLabelFace labels;
    FT_Face face = labels.Face();
    int missing = 0;
    std::vector<std::vector<double>> firstDays(kShops);
    const std::vector<std::string> shopNames = ShopNames(source, kShops);
    labels.SetSize(15);
    for (int d = 0; d < kDays; ++d)
        DrawLabel(sheet, face, dayLabels[d], kHeadW + d * cellW + kCellW / 2 - 22, kTitleH + 16, kCellW);
    for (int s = 0; s < kShops; ++s) {
        const int top = kTitleH + kColHeadH + s * cellH;
        // The shop's number is drawn at 15 px and its name at 13 px. The size goes back to 15 px
        // afterwards so that the next row's number and the day labels keep it.
        DrawLabel(sheet, face, "Shop " + std::to_string(s + 1), kMargin, top + kCellH / 2 - 4, kHeadW - kMargin);
        labels.SetSize(13);
        DrawLabel(sheet, face, shopNames[s], kMargin, top + kCellH / 2 + 15, kHeadW - kMargin);
        labels.SetSize(15);
        for (int d = 0; d < kDays; ++d) {
            // For example, s=2 and d=6 read "Shop3_Bonus.jpg".
            const std::string name = "Shop" + std::to_string(s + 1) + "_" + dayNames[d] + ".jpg";
            std::string why;
            auto bytes = source.Read(name, &why);
            auto picture = bytes ? ReadPictureRgba(*bytes, &why) : std::nullopt;
            if (!picture) {
                // When why is empty, the file is taken to be absent from the archive, and the cell
                // still gets its checkerboard.
                std::cerr << "glimmora-tool: " << name << ": " << (why.empty() ? "not in the archive" : why) << "\n";
                ++missing;
                // an empty cell: the checkerboard alone
                DrawThumb(sheet, TRgbaImage(1, 1), kHeadW + d * cellW, top, kCellW, kCellH);
                continue;
            }
            if (d == 0)
                firstDays[s] = GreyThumb(*picture);
            DrawThumb(sheet, *picture, kHeadW + d * cellW, top, kCellW, kCellH);
        }
    }
    // The closest two shops by their first day: the number the content test holds apart.
    double closest = -1;
    int closeA = 0, closeB = 0;
    // All 28 pairs are compared, and pairs in which either shop lacks its first day are skipped.
    // Because the test is strictly less, a tie keeps the earlier pair.
    for (int a = 0; a < kShops; ++a)
        for (int b = a + 1; b < kShops; ++b) {
            if (firstDays[a].empty() || firstDays[b].empty())
                continue;
            const double difference = MeanDifference(firstDays[a], firstDays[b]);
            if (closest < 0 || difference < closest) {
                closest = difference;
                closeA = a + 1;
                closeB = b + 1;
            }
        }
    std::string title = args[0] + ": the day scenes of the eight shops";
    // closest stays -1 when fewer than two first days were read, and the title then carries no
    // figure.
    if (closest >= 0) {
        char figure[160];
        // snprintf cuts the figure to 159 characters.
        std::snprintf(figure, sizeof figure, "closest first days: shops %d and %d, mean grey difference %.1f", closeA,
                      closeB, closest);
        std::cout << figure << "\n";
        title += "; " + std::string(figure);
    }
    // The title is drawn last because it carries the figure. Its band was left empty until now.
    labels.SetSize(17);
    DrawLabel(sheet, face, title, kMargin, 27, sheet.Width - 2 * kMargin);
    if (!ToolWriteFile(args[1], WritePngRgba(sheet)))
        return 1;
    // The sheet is still written with empty cells, but any missing scene makes the exit code 1.
    return missing ? 1 : 0;
}

}  // namespace

// Both commands take the archive folder and the output PNG, in that order.
void AddSheetCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"sheet", "ARCHIVE OUT.png",
                        "Draws every picture of the archive as a labelled thumbnail on one contact sheet.", Sheet});
    commands.push_back({"days-sheet", "ARCHIVE OUT.png",
                        "Draws the 64 day scenes, a row per shop with its name (six days, bonus, picture day), "
                        "and prints the closest two shops' first days by the mean difference of their 32 x 24 grey "
                        "thumbnails.",
                        DaysSheet});
}
