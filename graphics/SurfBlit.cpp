// Putting one surface onto another: the opaque copy, the alpha-blended draw at integer
// and real positions, filled and tinted rectangles, the additive composition and the
// batch draw of glyphs. Clipping happens here; the pixel work is in the row kernels.
#include "graphics/SurfEngine.h"

#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "graphics/BlendKernels.h"
#include "graphics/Clipping.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the rectangle suffix of the alpha draws' exception messages; the leading space lets it
// follow the y value directly.
std::string RectText(const TRect& r)
{
    return " Rect (l:" + IntToStr(r.Left) + " t:" + IntToStr(r.Top) + " r:" + IntToStr(r.Right) +
           " b:" + IntToStr(r.Bottom) + ")";
}

// Pointer to pixel x of row y when the row holds 32-bit pixels; nothing is checked here, so
// callers clip first.
uint32_t* Row32(const TSurface& s, int y, int x)
{
    return reinterpret_cast<uint32_t*>(s.Row(y)) + x;
}

// The 16-bit counterpart of Row32, also unchecked.
uint16_t* Row16(const TSurface& s, int y, int x)
{
    return reinterpret_cast<uint16_t*>(s.Row(y)) + x;
}

// An inclusive source rectangle drawn with its left-top at (x, y): cut to the source
// picture and to the destination, keeping every drawn pixel where it was. extra is 1
// when each drawn pixel also reads its right and lower neighbour. False: nothing left.
bool ClipInclusive(TRect& r, int& x, int& y, const TSurface& src, int dstWidth, int dstHeight, int extra)
{
    // A negative source edge pushes the drawn position right by the same amount, so each pixel
    // keeps its place: Left -3 at x 5 becomes Left 0 at x 8.
    if (r.Left < 0) {
        x -= r.Left;
        r.Left = 0;
    }
    if (r.Top < 0) {
        y -= r.Top;
        r.Top = 0;
    }
    // A negative position drops that many source columns instead: x -4 with Left 0 becomes x 0
    // with Left 4.
    if (x < 0) {
        r.Left -= x;
        x = 0;
    }
    if (y < 0) {
        r.Top -= y;
        y = 0;
    }
    // Right and Bottom are inclusive, so the source limit is its last column and row.
    r.Right = std::min(r.Right, src.Width - 1);
    r.Bottom = std::min(r.Bottom, src.Height - 1);
    // After the shifts above x and y are non-negative, so only an origin past the far edge remains
    // to reject.
    if (x >= dstWidth || y >= dstHeight)
        return false;
    // Keeps x + (Right - Left) within dstWidth - 1 + extra; with dstWidth 10, x 8 and Left 0,
    // Right becomes 1 for two columns, or 2 when extra is 1 so the neighbour column is still read.
    // The 64-bit sum keeps large Left plus dstWidth from overflowing.
    r.Right = std::min<int64_t>(r.Right, int64_t(r.Left) + dstWidth - 1 - x + extra);
    r.Bottom = std::min<int64_t>(r.Bottom, int64_t(r.Top) + dstHeight - 1 - y + extra);
    // At least one drawn pixel must remain once the extra neighbour column and row are left out.
    return r.Right - extra >= r.Left && r.Bottom - extra >= r.Top;
}

}  // namespace

// ---- Opaque copy -------------------------------------------------------------------------

void TSurfEngine::DrawSurfaceChecked(const TSurface& source, TSurface& destination, int x, int y,
                                     std::optional<TRect> rect, const char* operation)
{
    // Here the rectangle is exclusive: its default right and bottom are the source width and
    // height.
    x = Bounded(x);
    y = Bounded(y);
    TRect r = Bounded(rect.value_or(TRect{0, 0, source.Width, source.Height}));
    if (rect) {
        // Only an explicit rectangle is shortened to the screen: with screen width 800, x 700 and
        // rect 0..200, Right becomes 100, so 100 columns end at the screen edge.
        if (int64_t(x) + r.Right - r.Left >= screenWidth_)
            r.Right = r.Left + screenWidth_ - x;
        if (int64_t(y) + r.Bottom - r.Top >= screenHeight_)
            r.Bottom = r.Top + screenHeight_ - y;
        // Edges are floored at 0 only after the screen cut above, which used the unfloored Left
        // and Top.
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        r.Right = std::max(r.Right, 0);
        r.Bottom = std::max(r.Bottom, 0);
    }
    // Negative positions are moved to 0 here without moving the rectangle.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // An origin past the screen or an empty rectangle draws nothing and throws nothing.
    if (x > screenWidth_ || y > screenHeight_ || r.IsEmpty())
        return;
    // The platform blitter refused a copy that reaches outside either surface; so does
    // this one, with the same message, rather than touching memory it does not own.
    const bool fits = r.Right <= source.Width && r.Bottom <= source.Height &&
                      int64_t(x) + r.Width() <= destination.Width && int64_t(y) + r.Height() <= destination.Height;
    // The message names the operation passed in, so DrawSurface and DrawSurfaceInd report under
    // their own names.
    if (!fits)
        throw TQelException(std::string("Exception Error in TSurfEngine.") + operation + ".  naSource: " +
                            source.Name + " naDest: " + destination.Name);
    // Missing pixel memory or an undrawable format is a silent no-op, checked after the bounds
    // test so out-of-range requests still throw.
    if (!source.HasPixels() || !destination.HasPixels() || !format_.IsDrawable())
        return;
    // Row by row, because each surface has its own pitch; memmove keeps a row's copy correct when
    // source and destination are the same surface and the ranges overlap.
    const int bpp = format_.BytesPerPixel();
    const size_t bytes = static_cast<size_t>(r.Width()) * bpp;
    for (int row = 0; row < r.Height(); ++row)
        std::memmove(destination.Row(y + row) + static_cast<ptrdiff_t>(x) * bpp,
                     source.Row(r.Top + row) + static_cast<ptrdiff_t>(r.Left) * bpp, bytes);
}

// Unknown names on either side do nothing and raise nothing.
void TSurfEngine::DrawSurface(std::string_view source, std::string_view destination, int x, int y,
                              std::optional<TRect> sourceRect)
{
    TSurface* src = FindSurface(source);
    TSurface* dst = FindSurface(destination);
    if (src && dst)
        DrawSurfaceChecked(*src, *dst, x, y, sourceRect, "DrawSurface");
}

// SurfaceAt returns null for indexes out of range, so a bad index is a silent no-op.
void TSurfEngine::DrawSurfaceInd(int source, int destination, int x, int y, std::optional<TRect> sourceRect)
{
    TSurface* src = SurfaceAt(source);
    TSurface* dst = SurfaceAt(destination);
    if (src && dst)
        DrawSurfaceChecked(*src, *dst, x, y, sourceRect, "DrawSurfaceInd");
}

// ---- Alpha-blended draw ------------------------------------------------------------------

void TSurfEngine::DrawWithAlphaChannel(std::string_view source, std::string_view destination, int x, int y,
                                       uint8_t opacity, std::optional<TRect> sourceRect, uint32_t color, uint8_t tint)
{
    // Fully transparent draws return before any lookup or clipping.
    if (opacity == 0)
        return;
    TSurface* src = FindSurface(source);
    if (!src)
        return;
    x = Bounded(x);
    y = Bounded(y);
    // Unlike DrawSurface, the alpha path takes an inclusive rectangle: the default ends at the
    // last column and row.
    TRect r = Bounded(sourceRect.value_or(TRect{0, 0, src->Width - 1, src->Height - 1}));
    // The first lambda composes the message from the names, the position and r as it stands at
    // that moment, so it reflects any change the second lambda made to r.
    QelRethrowAs(
        [&](const std::string&) {
            return "Exception Error in TSurfEngine.DrawWithAlphaChannel.  naSource: " + std::string(source) +
                   " naDest: " + std::string(destination) + " x: " + IntToStr(x) + " y: " + IntToStr(y) +
                   RectText(r);
        },
        [&] {
            // A source without an alpha plane goes through the opaque copy, whose rectangle is
            // exclusive: inclusive 0..31 becomes 0..32, still 32 pixels wide.
            if (!src->HasAlpha()) {
                std::optional<TRect> exclusive = sourceRect;
                if (exclusive) {
                    exclusive->Right += 1;
                    exclusive->Bottom += 1;
                    r = *exclusive;
                }
                // Without an explicit rectangle, nullopt passes on and DrawSurface uses the whole
                // source.
                DrawSurface(source, destination, x, y, exclusive);
                return;
            }
            TSurface* dst = FindSurface(destination);
            if (!dst)
                return;
            // Negative positions drop the source columns or rows that would land before the
            // destination's first one.
            if (x < 0) {
                r.Left -= x;
                x = 0;
            }
            if (y < 0) {
                r.Top -= y;
                y = 0;
            }
            // Only the default rectangle is trimmed to the destination: a 100-wide source at x 600
            // on a 640-wide destination loses 600 + 100 - 640 = 60 columns, leaving 0..39 for
            // columns 600..639.
            if (!sourceRect) {
                if (int64_t(x) + src->Width - 1 > dst->Width - 1)
                    r.Right -= x + src->Width - dst->Width;
                if (int64_t(y) + src->Height - 1 > dst->Height - 1)
                    r.Bottom -= y + src->Height - dst->Height;
            }
            // DrawAlpha clips again, so explicit rectangles reaching past either surface are cut
            // there.
            DrawAlpha(*src, *dst, x, y, opacity, r, color, tint);
        });
}

void TSurfEngine::DrawWithAlphaChannelInd(int source, int destination, int x, int y, uint8_t opacity,
                                          std::optional<TRect> sourceRect, uint32_t color, uint8_t tint)
{
    // The index variant resolves names and takes the named path, so each surface is looked up
    // again by its name.
    const TSurface* src = SurfaceAt(source);
    const TSurface* dst = SurfaceAt(destination);
    if (src && dst)
        DrawWithAlphaChannel(src->Name, dst->Name, x, y, opacity, sourceRect, color, tint);
}

// Draws the inclusive rectangle r of src at (x, y) of dst, both already non-negative
// from the caller's clipping; what still reaches outside either surface is cut here.
void TSurfEngine::DrawAlpha(TSurface& src, TSurface& dst, int x, int y, uint8_t opacity, TRect r, uint32_t color,
                            uint8_t tint)
{
    // extra is 0 because every pixel reads only itself.
    if (!ClipInclusive(r, x, y, src, dst.Width, dst.Height, 0))
        return;
    // Only the source needs an alpha plane; the destination's alpha plane is not read here.
    if (!src.HasPixels() || !dst.HasPixels() || !src.HasAlpha())
        return;
    // Inclusive bounds, hence the +1: 0..9 gives 10 pixels.
    const int count = r.Right - r.Left + 1;
    // Bit counts other than 32 and 16 draw nothing.
    if (format_.BitCount == 32) {
        const TBlendKernels& k = *kernels_;
        for (int row = r.Top; row <= r.Bottom; ++row) {
            uint32_t* d = Row32(dst, y + row - r.Top, x);
            const uint32_t* s = Row32(src, row, r.Left);
            const uint8_t* a = src.AlphaRow(row) + r.Left;
            // A tint of 0 takes the plain alpha kernel; any other value takes the tint kernel with
            // color.
            if (tint == 0)
                k.Alpha32(d, s, a, count, opacity);
            else
                k.Tint32(d, s, a, count, opacity, tint, color);
        }
    } else if (format_.BitCount == 16) {
        // The selected kernel set serves only the 565 layout; every other 16-bit layout uses the
        // scalar kernels.
        const TBlendKernels& k = format_.Is565() ? *kernels_ : ScalarKernels();
        // The colour is converted once per draw, not per row.
        const uint16_t color16 = ColorTo16(color, format_);
        for (int row = r.Top; row <= r.Bottom; ++row) {
            uint16_t* d = Row16(dst, y + row - r.Top, x);
            const uint16_t* s = Row16(src, row, r.Left);
            const uint8_t* a = src.AlphaRow(row) + r.Left;
            if (tint == 0)
                k.Alpha16(d, s, a, count, opacity, format_);
            else
                k.Tint16(d, s, a, count, opacity, tint, color16, format_);
        }
    }
}

void TSurfEngine::DrawWithAlphaChannelInReal(std::string_view source, std::string_view destination, double x,
                                             double y, uint8_t opacity, std::optional<TRect> sourceRect,
                                             uint32_t color, uint8_t tint)
{
    // Zero opacity returns before any lookup.
    if (opacity == 0)
        return;
    TSurface* src = FindSurface(source);
    if (!src)
        return;
    // Written as a negated range test so NaN, for which every comparison is false, is rejected
    // too.
    if (!(x >= -kFar && x <= kFar && y >= -kFar && y <= kFar))
        return;  // nowhere near any surface (or not a number)
    int ix = TruncSafe(x);
    int iy = TruncSafe(y);
    TRect r = Bounded(sourceRect.value_or(TRect{0, 0, src->Width - 1, src->Height - 1}));
    QelRethrowAs(
        [&](const std::string&) {
            return "Exception Error in TSurfEngine.DrawWithAlphaChannelInReal.  naSource: " +
                   std::string(source) + " naDest: " + std::string(destination) + " x: " + IntToStr(ix) +
                   " y: " + IntToStr(iy) + RectText(r);
        },
        [&] {
            if (!src->HasAlpha()) {
                std::optional<TRect> exclusive = sourceRect;
                if (exclusive) {
                    exclusive->Right += 1;
                    exclusive->Bottom += 1;
                    r = *exclusive;
                }
                DrawSurface(source, destination, ix, iy, exclusive);
                return;
            }
            TSurface* dst = FindSurface(destination);
            if (!dst)
                return;
            // The fractional part of a negative position is kept in x, moved by one, so the
            // weights below are taken against ix = 0.
            if (x < 0) {
                r.Left -= ix;
                x = x - ix + 1;
                ix = 0;
            }
            if (y < 0) {
                r.Top -= iy;
                y = y - iy + 1;
                iy = 0;
            }
            // The same default-rectangle trim as the integer draw, using the integer position.
            if (!sourceRect) {
                if (int64_t(ix) + src->Width - 1 > dst->Width - 1)
                    r.Right -= ix + src->Width - dst->Width;
                if (int64_t(iy) + src->Height - 1 > dst->Height - 1)
                    r.Bottom -= iy + src->Height - dst->Height;
            }
            // fx and fy are one minus the fractional offset; for x 10.25 with ix 10 and a whole y,
            // fx is 0.75 and fy is 1, giving W00 0, W10 0, W01 63 and W11 191.
            const double fx = 1 - (x - ix);
            const double fy = 1 - (y - iy);
            // The four weights add up to 255 or slightly less after truncation.
            TBilinearWeights w;
            w.W00 = TruncSafe((1 - fx) * 255 * (1 - fy));
            w.W10 = TruncSafe(fx * 255 * (1 - fy));
            w.W01 = TruncSafe((1 - fx) * 255 * fy);
            w.W11 = TruncSafe(fx * 255 * fy);

            // Rows top .. bottom - 1 and columns left .. right - 1 are drawn; the last row and
            // column of the rectangle only serve as neighbours.
            TRect c = r;
            // Clipping works on copies so r and the integer position stay as the error message
            // reports them.
            int cx = ix, cy = iy;
            // extra is 1 because each drawn pixel also reads its right and lower neighbour, which
            // may sit just past the drawn area.
            if (!ClipInclusive(c, cx, cy, *src, dst->Width, dst->Height, 1))
                return;
            if (!src->HasPixels() || !dst->HasPixels())
                return;
            // The last column only serves as a neighbour: c.Left 0 and c.Right 9 draw 9 columns
            // and read 10.
            const int count = c.Right - c.Left;
            if (format_.BitCount == 32) {
                // Stopping before c.Bottom keeps row j + 1 inside the clipped source.
                for (int j = c.Top; j < c.Bottom; ++j)
                    kernels_->Real32(Row32(*dst, cy + j - c.Top, cx), Row32(*src, j, c.Left), Row32(*src, j + 1, c.Left),
                                     src->AlphaRow(j) + c.Left, src->AlphaRow(j + 1) + c.Left, count, w, opacity, tint,
                                     color);
            } else if (format_.BitCount == 16) {
                // As in DrawAlpha, only the 565 layout uses the selected kernels.
                const TBlendKernels& k = format_.Is565() ? *kernels_ : ScalarKernels();
                const uint16_t color16 = ColorTo16(color, format_);
                for (int j = c.Top; j < c.Bottom; ++j)
                    k.Real16(Row16(*dst, cy + j - c.Top, cx), Row16(*src, j, c.Left), Row16(*src, j + 1, c.Left),
                             src->AlphaRow(j) + c.Left, src->AlphaRow(j + 1) + c.Left, count, w, opacity, tint, color16,
                             format_);
            }
        });
}

// ---- Rectangles --------------------------------------------------------------------------

namespace {

// The limits of the rectangle operations: negative left or top become 0, a right or
// bottom beyond the surface becomes its last column or row; then right and bottom are
// exclusive. False when nothing is left.
bool LimitRect(TRect& r, const TSurface& s)
{
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    if (r.Right > s.Width)
        r.Right = s.Width - 1;
    if (r.Bottom > s.Height)
        r.Bottom = s.Height - 1;
    // Right and Bottom are exclusive from here on, so IsEmpty decides whether any pixel remains.
    return !r.IsEmpty();
}

}  // namespace

// Blends color at alpha over each row of the limited rectangle; a missing surface or one without
// pixels is a no-op.
void TSurfEngine::FillRectAlpha(std::string_view surface, TRect rect, uint8_t alpha, uint32_t color)
{
    TSurface* s = FindSurface(surface);
    if (!s || !s->HasPixels() || !LimitRect(rect, *s))
        return;
    if (format_.BitCount == 32) {
        for (int y = rect.Top; y < rect.Bottom; ++y)
            kernels_->Fill32(Row32(*s, y, rect.Left), rect.Width(), alpha, color);
    } else if (format_.BitCount == 16) {
        const TBlendKernels& k = format_.Is565() ? *kernels_ : ScalarKernels();
        for (int y = rect.Top; y < rect.Bottom; ++y)
            k.Fill16(Row16(*s, y, rect.Left), rect.Width(), alpha, ColorTo16(color, format_), format_);
    }
}

// Every byte of each pixel in the rectangle is set to value, so 0 leaves all-zero pixels.
void TSurfEngine::FillSurfaceRect(std::string_view surface, uint8_t value, TRect rect)
{
    TSurface* s = FindSurface(surface);
    if (!s || !s->HasPixels() || !format_.IsDrawable() || !LimitRect(rect, *s))
        return;
    const int bpp = format_.BytesPerPixel();
    for (int y = rect.Top; y < rect.Bottom; ++y)
        std::memset(s->Row(y) + static_cast<ptrdiff_t>(rect.Left) * bpp, value, static_cast<size_t>(rect.Width()) * bpp);
}

// ---- Additive composition ----------------------------------------------------------------

void TSurfEngine::AddSurfaces(std::string_view destination, std::string_view firstSource, std::optional<TRect> limit,
                              std::optional<TRect> destinationRect, std::optional<TRect> firstSourceRect,
                              std::string_view secondSource)
{
    TSurface* dst = FindSurface(destination);
    TSurface* first = FindSurface(firstSource);
    TSurface* second = FindSurface(secondSource);
    if (!dst || !first || !second)
        return;
    // The limit is inclusive and defaults to the screen; the destination and source rectangles
    // default to exclusive sizes.
    const TRect lim = Bounded(limit.value_or(TRect{0, 0, screenWidth_ - 1, screenHeight_ - 1}));
    TRect d = Bounded(destinationRect.value_or(TRect{0, 0, dst->Width, dst->Height}));
    TRect f = Bounded(firstSourceRect.value_or(TRect{0, 0, second->Width, second->Height}));
    // Each edge is clamped into the limit; the max keeps the upper bound no lower than the lower
    // one, as std::clamp requires.
    auto cut = [&](TRect& r) {
        r.Left = std::clamp(r.Left, lim.Left, std::max(lim.Left, lim.Right));
        r.Right = std::clamp(r.Right, lim.Left, std::max(lim.Left, lim.Right));
        r.Top = std::clamp(r.Top, lim.Top, std::max(lim.Top, lim.Bottom));
        r.Bottom = std::clamp(r.Bottom, lim.Top, std::max(lim.Top, lim.Bottom));
    };
    cut(d);
    cut(f);
    // A rectangle that lies wholly outside the limit collapses to empty and stops the call.
    if (d.IsEmpty() || f.IsEmpty())
        return;
    // Every surface is read or written only inside itself: a negative corner moves both
    // rectangles along, and the extent is the part all three surfaces hold.
    const int skipX = std::max({0, -d.Left, -f.Left});
    // skipX is the larger of the two negative offsets: d.Left -5 and f.Left 2 give skipX 5, so dx
    // is 0 and fx is 7.
    const int skipY = std::max({0, -d.Top, -f.Top});
    const int dx = d.Left + skipX, dy = d.Top + skipY;
    const int fx = f.Left + skipX, fy = f.Top + skipY;
    // The extent is the smallest of the destination rectangle and the room left in all three
    // surfaces from their start points.
    const int width = std::min({d.Width() - skipX, dst->Width - dx, second->Width - dx, first->Width - fx});
    const int height = std::min({d.Height() - skipY, dst->Height - dy, second->Height - dy, first->Height - fy});
    if (width <= 0 || height <= 0 || !dst->HasPixels() || !first->HasPixels() || !second->HasPixels())
        return;
    // The second source is read at the destination's coordinates, while the first source is read
    // at its own offset.
    if (format_.BitCount == 32) {
        for (int row = 0; row < height; ++row)
            kernels_->Add32(Row32(*dst, dy + row, dx), Row32(*first, fy + row, fx), Row32(*second, dy + row, dx), width);
    } else if (format_.BitCount == 16) {
        const TBlendKernels& k = format_.Is565() ? *kernels_ : ScalarKernels();
        for (int row = 0; row < height; ++row)
            k.Add16(Row16(*dst, dy + row, dx), Row16(*first, fy + row, fx), Row16(*second, dy + row, dx), width,
                    format_);
    }
}

// ---- Glyphs ------------------------------------------------------------------------------

void TSurfEngine::DrawCharList(std::string_view glyphPicture, std::string_view destination, int count,
                               std::span<const TCharsRect> list)
{
    // Glyphs need an alpha plane on the picture; without one, or without pixel memory, nothing is
    // drawn.
    TSurface* pic = FindSurface(glyphPicture);
    TSurface* dst = FindSurface(destination);
    if (!pic || !pic->HasAlpha() || !dst || !pic->HasPixels() || !dst->HasPixels())
        return;
    // The count is clamped to 0 .. list.size(), so a larger count never reads past the span and a
    // negative count draws nothing.
    count = std::clamp<int64_t>(count, 0, static_cast<int64_t>(list.size()));
    // Glyphs are kept inside the screen and inside the destination, whichever is smaller.
    const int limitWidth = std::min(screenWidth_, dst->Width);
    const int limitHeight = std::min(screenHeight_, dst->Height);
    // A fixed tint of 1 sends every glyph through the tint kernel with its own colour.
    const uint8_t tint = 1;
    for (int i = 0; i < count; ++i) {
        const TCharsRect& e = list[static_cast<size_t>(i)];
        TRect r = Bounded(e.Source);
        int x = Bounded(e.X), y = Bounded(e.Y);
        // Each glyph is clipped on its own; one that is wholly outside is skipped and the rest are
        // still drawn.
        if (!ClipInclusive(r, x, y, *pic, limitWidth, limitHeight, 0))
            continue;
        const int n = r.Right - r.Left + 1;
        if (format_.BitCount == 32) {
            for (int row = r.Top; row <= r.Bottom; ++row)
                kernels_->Tint32(Row32(*dst, y + row - r.Top, x), Row32(*pic, row, r.Left), pic->AlphaRow(row) + r.Left,
                                 n, e.Opacity, tint, e.Color);
        } else if (format_.BitCount == 16) {
            const TBlendKernels& k = format_.Is565() ? *kernels_ : ScalarKernels();
            const uint16_t color16 = ColorTo16(e.Color, format_);
            for (int row = r.Top; row <= r.Bottom; ++row)
                k.Tint16(Row16(*dst, y + row - r.Top, x), Row16(*pic, row, r.Left), pic->AlphaRow(row) + r.Left, n,
                         e.Opacity, tint, color16, format_);
        }
    }
}

// ---- Presentation ------------------------------------------------------------------------

namespace {

// Right and Bottom may equal the size because presentation rectangles are exclusive.
bool InsideScreen(const TRect& r, int width, int height)
{
    return r.Left >= 0 && r.Right <= width && r.Top >= 0 && r.Bottom <= height;
}

}  // namespace

void TSurfEngine::BlitRects(TSurface& destination, const TSurface& source, std::span<const TRect> rects)
{
    if (!destination.HasPixels() || !source.HasPixels() || !format_.IsDrawable())
        return;
    const int bpp = format_.BytesPerPixel();
    for (const TRect& r : rects) {
        // Dropped, not clipped: a rectangle outside the screen copies nothing.
        if (!InsideScreen(r, screenWidth_, screenHeight_) || r.IsEmpty())
            continue;
        // Rows and columns are capped at both surfaces' sizes, so a surface smaller than the
        // screen is not overrun.
        const int right = std::min({r.Right, destination.Width, source.Width});
        const int bottom = std::min({r.Bottom, destination.Height, source.Height});
        // A rectangle that starts past either surface's width copies nothing.
        if (right <= r.Left)
            continue;
        for (int y = r.Top; y < bottom; ++y)
            std::memcpy(destination.Row(y) + static_cast<ptrdiff_t>(r.Left) * bpp,
                        source.Row(y) + static_cast<ptrdiff_t>(r.Left) * bpp, static_cast<size_t>(right - r.Left) * bpp);
    }
}

// A source smaller than the screen or without pixels throws inside the lambda given to
// LogAndCarryOn, so nothing is presented.
void TSurfEngine::BlitRects(IQelDisplay& display, const TSurface& source, std::span<const TRect> rects)
{
    LogAndCarryOn(log_, "Error TSurfEngine.BlitRects", [&] {
        if (!source.HasPixels() || source.Width < screenWidth_ || source.Height < screenHeight_)
            throw std::runtime_error("no frame");
        // Rectangles partly outside the screen are dropped whole, as in the surface-to-surface
        // variant.
        std::vector<TRect> kept;
        kept.reserve(rects.size());
        for (const TRect& r : rects)
            if (InsideScreen(r, screenWidth_, screenHeight_) && !r.IsEmpty())
                kept.push_back(r);
        // The display receives the raw pixel pointer and pitch along with only the rectangles that
        // were kept.
        display.PresentRects(source.Pixels, source.Pitch, kept);
    });
}

// An unknown name is logged and nothing is presented.
void TSurfEngine::BlitRects(IQelDisplay& display, std::string_view source, std::span<const TRect> rects)
{
    const TSurface* s = FindSurface(source);
    if (!s) {
        Log("Error TSurfEngine.BlitRects");
        return;
    }
    BlitRects(display, *s, rects);
}
