// The surface engine's store: construction, the named surfaces and their alpha planes.
#include "graphics/SurfEngine.h"

#include "foundation/QelLog.h"
#include "graphics/BlendKernels.h"
#include "graphics/Clipping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- TDeviceSurface ----------------------------------------------------------------------

namespace {
// Rows start on cache-line boundaries only when the width allows; the buffer itself is
// aligned so vector code never splits a line at the start of a surface.
constexpr size_t kSurfaceAlignment = 64;
}  // namespace

// Sides below 1 or above kMaxSide give null rather than a surface.
std::unique_ptr<TDeviceSurface> TDeviceSurface::Create(int width, int height, int bytesPerPixel)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    // Rows are packed without padding: the pitch is width times bytes per pixel.
    const int32_t pitch = width * bytesPerPixel;
    const size_t size = static_cast<size_t>(pitch) * height;
    // aligned_alloc wants a size that is a multiple of the alignment: 10 by 3 pixels at 4 bytes is
    // 120 bytes, rounded to 128.
    const size_t rounded = (size + kSurfaceAlignment - 1) / kSurfaceAlignment * kSurfaceAlignment;
    void* memory = std::aligned_alloc(kSurfaceAlignment, rounded);
    if (!memory)
        return nullptr;
    // The whole rounded block is zeroed, so a new surface starts with all-zero pixels.
    std::memset(memory, 0, rounded);
    // The surface takes ownership of the block and frees it in its destructor.
    return std::unique_ptr<TDeviceSurface>(new TDeviceSurface(static_cast<uint8_t*>(memory), pitch, height));
}

TDeviceSurface::~TDeviceSurface()
{
    // Memory from aligned_alloc is released with free.
    std::free(pixels_);
}

// ---- Construction ------------------------------------------------------------------------

TSurfEngine::TSurfEngine(const TDisplayFormat& display, int height, int width)
    : format_(TPixelFormat::Analyse(display)),
      screenWidth_(width),
      screenHeight_(height),
      kernels_(&BestKernels())
{
}

TSurfEngine::~TSurfEngine() = default;

// Without a log attached, messages are dropped.
void TSurfEngine::Log(const std::string& message) const
{
    if (log_)
        log_->WriteLog(message);
}

// ---- Store -------------------------------------------------------------------------------

int TSurfEngine::AddSurface(std::unique_ptr<TSurface> surface)
{
    // A name loaded or made again takes its older record's place: every day loads its
    // pictures afresh, and records kept unreachable grew the store by megabytes a day.
    if (const int existing = IndexOfSurface(surface->Name); existing >= 0) {
        // The replacement keeps the old index, so index_ already maps the name correctly and
        // earlier indexes stay valid.
        surfaces_[static_cast<size_t>(existing)] = std::move(surface);
        return existing;
    }
    // A new record's index is the count before the push, that is, its position in surfaces_.
    const int index = SurfaceCount();
    index_.Put(surface->Name, index);
    surfaces_.push_back(std::move(surface));
    return index;
}

int TSurfEngine::IndexOfSurface(std::string_view name) const
{
    // Unknown names give -1, which SurfaceAt turns into null.
    return index_.Get(name, -1);
}

TSurface* TSurfEngine::FindSurface(std::string_view name) const
{
    return SurfaceAt(IndexOfSurface(name));
}

// Out-of-range indexes, including -1, give null.
TSurface* TSurfEngine::SurfaceAt(int index) const
{
    if (index < 0 || index >= SurfaceCount())
        return nullptr;
    return surfaces_[static_cast<size_t>(index)].get();
}

// On a missing name both sizes are set to 0 and false is returned.
bool TSurfEngine::GetSurfaceSize(std::string_view name, int32_t& width, int32_t& height) const
{
    const TSurface* s = FindSurface(name);
    width = s ? s->Width : 0;
    height = s ? s->Height : 0;
    return s != nullptr;
}

// Removal moves the last record into the freed slot, so an index held earlier for the last record
// now leads here.
void TSurfEngine::DeleteSurface(std::string_view name)
{
    const int index = IndexOfSurface(name);
    if (index < 0)
        return;
    index_.Remove(name);
    const int last = SurfaceCount() - 1;
    surfaces_[static_cast<size_t>(index)] = std::move(surfaces_.back());
    surfaces_.pop_back();
    if (index != last) {
        // Only a name that still leads to the moved record follows it; an older record
        // hidden behind a newer one of the same name stays hidden.
        const std::string& moved = surfaces_[static_cast<size_t>(index)]->Name;
        if (index_.Get(moved, -1) == last)
            index_.Put(moved, index);
    }
}

void TSurfEngine::Rehash()
{
    index_.Clear();
    for (int i = 0; i < SurfaceCount(); ++i)
        index_.Put(surfaces_[static_cast<size_t>(i)]->Name, i);
}

std::unique_ptr<TDeviceSurface> TSurfEngine::CreateSurface(int width, int height) const
{
    // 16-bit formats use 2 bytes per pixel; every other format uses 4.
    return TDeviceSurface::Create(width, height, format_.BitCount == 16 ? 2 : 4);
}

bool TSurfEngine::NewSurface(std::string_view name, int width, int height)
{
    auto device = CreateSurface(width, height);
    if (!device)
        return false;
    auto s = std::make_unique<TSurface>();
    s->Name = std::string(name);
    s->Width = width;
    s->Height = height;
    // The surface points at the device's memory and keeps the device alive through Device.
    s->Pixels = device->Pixels();
    s->Pitch = device->Pitch();
    s->Device = std::move(device);
    // An existing name is replaced in place by AddSurface.
    AddSurface(std::move(s));
    return true;
}

void TSurfEngine::FillSurface(std::string_view name, uint8_t value)
{
    TSurface* s = FindSurface(name);
    if (s && s->HasPixels())
        std::memset(s->Pixels, value, s->Device->SizeBytes());
}

void TSurfEngine::CreateAlphaChannel(std::string_view name, uint8_t value)
{
    TSurface* s = FindSurface(name);
    if (!s)
        return;
    // The alpha plane is packed at one byte per pixel with pitch equal to the width, replacing any
    // earlier plane.
    s->Alpha.assign(static_cast<size_t>(s->Width) * s->Height, value);
    s->AlphaPitch = s->Width;
}

void TSurfEngine::FillAlphaChannel(std::string_view name, uint8_t value)
{
    TSurface* s = FindSurface(name);
    if (s && s->HasAlpha())
        std::fill(s->Alpha.begin(), s->Alpha.end(), value);
}

void TSurfEngine::CopySurfaceWithAlpha(std::string_view source, std::string_view destination,
                                       std::optional<TRect> rect, int x, int y)
{
    TSurface* src = FindSurface(source);
    TSurface* dst = FindSurface(destination);
    if (!src || !dst)
        return;
    x = Bounded(x);
    y = Bounded(y);
    // The requested rectangle is exclusive and is first cut to the source.
    TRect r = Intersect(rect.value_or(TRect{0, 0, src->Width, src->Height}), TRect{0, 0, src->Width, src->Height});
    // Placed at (x, y), the rectangle is cut to the destination, moving its source edge
    // along with any cut on the left or top.
    if (x < 0) {
        r.Left -= x;
        x = 0;
    }
    if (y < 0) {
        r.Top -= y;
        y = 0;
    }
    // Example: destination width 100, x 90 and Left 0 leave Right at most 10, so 10 columns are
    // copied.
    r.Right = std::min(r.Right, r.Left + (dst->Width - x));
    r.Bottom = std::min(r.Bottom, r.Top + (dst->Height - y));
    if (r.IsEmpty())
        return;
    if (src->HasPixels() && dst->HasPixels() && format_.IsDrawable()) {
        const int bpp = format_.BytesPerPixel();
        for (int row = r.Top; row < r.Bottom; ++row)
            std::memmove(dst->Row(y + row - r.Top) + static_cast<ptrdiff_t>(x) * bpp,
                         src->Row(row) + static_cast<ptrdiff_t>(r.Left) * bpp, static_cast<size_t>(r.Width()) * bpp);
    }
    if (!src->HasAlpha())
        return;
    // A destination without alpha gets a zero-filled plane, so everything outside the copied area
    // reads 0.
    if (!dst->HasAlpha()) {
        dst->Alpha.assign(static_cast<size_t>(dst->Width) * dst->Height, 0);
        dst->AlphaPitch = dst->Width;
    }
    // Alpha rows are copied over the same area as the pixels, in the same row order.
    for (int row = r.Top; row < r.Bottom; ++row)
        std::memmove(dst->AlphaRow(y + row - r.Top) + x, src->AlphaRow(row) + r.Left, static_cast<size_t>(r.Width()));
}

uint8_t TSurfEngine::GetAlhpaFromSurf(std::string_view name, int x, int y) const
{
    const TSurface* s = FindSurface(name);
    if (!s || !s->HasAlpha())
        return 0;
    // Positions outside the surface or past the alpha pitch return 0, the same as a fully
    // transparent pixel.
    if (x < 0 || y < 0 || x > s->Width - 1 || y > s->Height - 1 || x >= s->AlphaPitch)
        return 0;
    return s->AlphaRow(y)[x];
}
