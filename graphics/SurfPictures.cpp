// Pictures into and out of the store: the PNG and JPEG loaders (archive entries, the
// split colour + mask form, plain files), saving, and the rebuild after a format change.
#include "graphics/SurfEngine.h"

#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"

#include <algorithm>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// The last three characters in upper case ("PNG", "JPG"); shorter names give themselves.
std::string Ending(std::string_view name)
{
    // Takes at most the last three characters and upper-cases only ASCII letters, so "title.png"
    // gives "PNG" and "ab" gives "AB"; callers compare the result with "PNG" and "JPG" only.
    std::string end(name.size() >= 3 ? name.substr(name.size() - 3) : name);
    for (char& c : end)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return end;
}

// Answers nullopt for an absent entry, which lets the loaders treat a missing picture as "do
// nothing" while decoder failures still raise.
std::optional<std::vector<uint8_t>> ReadEntry(const TDataSource& archive, std::string_view name)
{
    if (!archive.Exists(name))
        return std::nullopt;
    return archive.Read(name);
}

}  // namespace

// Checks the decoded data against the size, gets display-format pixel memory, converts each row
// into it and copies the alpha bytes; every failure raises EImageError, so no half-built record
// reaches the store.
std::unique_ptr<TSurface> TSurfEngine::MakeSurface(std::string_view name, std::string_view source, int width,
                                                   int height, std::span<const uint8_t> bgr,
                                                   std::span<const uint8_t> alpha) const
{
    // Computed in size_t so large sides do not overflow int; for 4 x 3 the data must hold at least
    // 36 colour bytes and, when an alpha span is given, 12 alpha bytes.
    const size_t count = static_cast<size_t>(width) * height;
    // An empty alpha span means no alpha plane; longer spans are accepted and only their first
    // count bytes are used.
    if (width < 1 || height < 1 || bgr.size() < count * 3 || (!alpha.empty() && alpha.size() < count))
        throw EImageError("picture size does not match its data");
    auto device = CreateSurface(width, height);
    if (!device)
        throw EImageError("no surface of " + IntToStr(width) + " x " + IntToStr(height));
    auto s = std::make_unique<TSurface>();
    s->Name = std::string(name);
    s->Source = std::string(source);
    s->Width = width;
    s->Height = height;
    // Pixels and Pitch are read before the device is moved into the record, which then owns the
    // memory they point into.
    s->Pixels = device->Pixels();
    s->Pitch = device->Pitch();
    s->Device = std::move(device);
    for (int y = 0; y < height; ++y)
        ConvertBgrRow(format_, bgr.data() + static_cast<size_t>(y) * width * 3, s->Row(y), width);
    if (!alpha.empty()) {
        // The alpha plane is stored unpadded, one byte per pixel, so its pitch is the width.
        s->Alpha.assign(alpha.begin(), alpha.begin() + static_cast<ptrdiff_t>(count));
        s->AlphaPitch = width;
    }
    return s;
}

bool TSurfEngine::AddDecodedPicture(std::string_view surfaceName, std::string_view source, int width, int height,
                                    std::span<const uint8_t> bgr, std::span<const uint8_t> alpha)
{
    // Failures arrive as EImageError from MakeSurface, so the answer is true whenever the call
    // returns.
    AddSurface(MakeSurface(surfaceName, source, width, height, bgr, alpha));
    return true;
}

void TSurfEngine::LoadPngFromFileFolder(const TDataSource& archive, std::string_view surfaceName,
                                        std::string_view entryName)
{
    TDecodedImage image;
    if (auto bytes = ReadEntry(archive, entryName)) {
        image = DecodePng(*bytes);
    } else {
        // The split form: colours from a JPEG, alpha from a grey PNG mask of the same size.
        const std::string base(entryName.substr(0, entryName.find('.')));
        auto mask = ReadEntry(archive, base + "._PNG");
        auto colours = ReadEntry(archive, base + "._JPG");
        // With either half missing nothing is added and nothing is logged.
        if (!mask || !colours)
            return;
        image = DecodeJpeg(*colours);
        TDecodedImage grey = DecodePng(*mask);
        image.HasAlpha = true;
        // Preset to opaque so that pixels outside the mask's overlap with the colour picture stay
        // fully visible.
        image.Alpha.assign(static_cast<size_t>(image.Width) * image.Height, 255);
        const int w = std::min(image.Width, grey.Width);
        const int h = std::min(image.Height, grey.Height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.Alpha[static_cast<size_t>(y) * image.Width + x] = grey.Bgr[(static_cast<size_t>(y) * grey.Width + x) * 3];
        // A mask of another size is logged, yet the picture is still added with the overlapping
        // part masked.
        if (grey.Width != image.Width || grey.Height != image.Height)
            Log("Error LoadSurfFromFile " + std::string(entryName));
    }
    if (!image.HasAlpha)
        image.Alpha.assign(static_cast<size_t>(image.Width) * image.Height, 255);
    // The entry name is kept as the source so ReinitSurfaces can fetch the same entry again.
    AddSurface(MakeSurface(surfaceName, entryName, image.Width, image.Height, image.Bgr, image.Alpha));
}

bool TSurfEngine::LoadPngFromFile(std::string_view surfaceName, const fs::path& path)
{
    std::error_code ec;
    // The error_code overload keeps a missing or inaccessible path from throwing; it simply
    // answers false.
    if (!fs::is_regular_file(path, ec))
        return false;
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    TDecodedImage image = DecodePng(*bytes);
    // The decoder's alpha is passed through as it comes, unlike the archive loader, which always
    // fills one; the full path becomes the source for a later reload.
    AddSurface(MakeSurface(surfaceName, path.string(), image.Width, image.Height, image.Bgr, image.Alpha));
    return true;
}

void TSurfEngine::LoadJpgFromFileFolder(const TDataSource& archive, std::string_view surfaceName,
                                        std::string_view entryName)
{
    auto bytes = ReadEntry(archive, entryName);
    if (!bytes)
        return;
    TDecodedImage image = DecodeJpeg(*bytes);
    // JPEG carries no alpha, so the empty span leaves the surface without an alpha plane.
    AddSurface(MakeSurface(surfaceName, entryName, image.Width, image.Height, image.Bgr, {}));
}

bool TSurfEngine::LoadJpgFromFile(std::string_view surfaceName, const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    TDecodedImage image = DecodeJpeg(*bytes);
    AddSurface(MakeSurface(surfaceName, path.string(), image.Width, image.Height, image.Bgr, {}));
    return true;
}

bool TSurfEngine::LoadSurfFromFileOrFileFolder(const TDataSource& data, std::string_view fileName,
                                               std::string_view surfaceName, double scale)
{
    // Without a surface name the surface is named after the file.
    const std::string name(surfaceName.empty() ? fileName : surfaceName);
    // An existing surface is neither reloaded nor rescaled, whatever scale is passed.
    if (IndexOfSurface(name) >= 0)
        return true;
    LogAndCarryOn(log_, "Error LoadSurfFromFile " + std::string(fileName), [&] {
        // Only the ending chooses the decoder; any other ending loads nothing and the call answers
        // false.
        const std::string type = Ending(fileName);
        const bool jpg = type == "JPG";
        if (!jpg && type != "PNG")
            return;
        if (data.IsArchive()) {
            if (jpg)
                LoadJpgFromFileFolder(data, name, fileName);
            else
                LoadPngFromFileFolder(data, name, fileName);
        } else if (auto path = ResolveFileNoCase(data.Folder(), fileName)) {
            if (jpg)
                LoadJpgFromFile(name, *path);
            else
                LoadPngFromFile(name, *path);
        }
        // GetSurfaceSize fails when the load added nothing, which skips the resize.
        int32_t w = 0, h = 0;
        if (scale != 0 && GetSurfaceSize(name, w, h)) {
            // 800 x 600 at scale 2 becomes 400 x 300, at 0.5 it becomes 1600 x 1200; a side of 5
            // at scale 2 gives 2.5, rounded to 2.
            const int newWidth = RoundHalfEven(w / scale);
            const int newHeight = RoundHalfEven(h / scale);
            // A scale that would leave nothing (negative, or rounding a side to 0) keeps
            // the picture as loaded.
            if (newWidth >= 1 && newHeight >= 1)
                ResizeSurface(name, newWidth, newHeight, true);
        }
    });
    // Read back from the store, so a failure that was logged inside the wrapper answers false.
    return IndexOfSurface(name) >= 0;
}

bool TSurfEngine::SaveSurfaceToPng(std::string_view name, std::vector<uint8_t>& stream) const
{
    const TSurface* s = FindSurface(name);
    // A surface that lost its pixels after a format change, or a format that cannot be drawn,
    // cannot be saved.
    if (!s || !s->HasPixels() || !format_.IsDrawable())
        return false;
    // Converted to tightly packed 24-bit rows, the layout the encoders take.
    std::vector<uint8_t> bgr(static_cast<size_t>(s->Width) * s->Height * 3);
    for (int y = 0; y < s->Height; ++y)
        PixelsToBgrRow(format_, s->Row(y), bgr.data() + static_cast<size_t>(y) * s->Width * 3, s->Width);
    try {
        stream = EncodePng(s->Width, s->Height, bgr, s->HasAlpha() ? std::span<const uint8_t>(s->Alpha) : std::span<const uint8_t>());
    } catch (const EImageError&) {
        return false;
    }
    return true;
}

bool TSurfEngine::SaveSurfaceToJpg(std::string_view name, std::vector<uint8_t>& stream) const
{
    const TSurface* s = FindSurface(name);
    if (!s || !s->HasPixels() || !format_.IsDrawable())
        return false;
    std::vector<uint8_t> bgr(static_cast<size_t>(s->Width) * s->Height * 3);
    for (int y = 0; y < s->Height; ++y)
        PixelsToBgrRow(format_, s->Row(y), bgr.data() + static_cast<size_t>(y) * s->Width * 3, s->Width);
    try {
        // The alpha plane, if any, is left out since JPEG has no alpha channel.
        stream = EncodeJpeg(s->Width, s->Height, bgr);
    } catch (const EImageError&) {
        return false;
    }
    return true;
}

// ---- Display format change ---------------------------------------------------------------

void TSurfEngine::ChangeDisplayFormat(const TDisplayFormat& display)
{
    // Later CreateSurface calls, including ReinitSurfaces, use this new format.
    format_ = TPixelFormat::Analyse(display);
    for (auto& s : surfaces_) {
        // Only the pixel memory goes; the null Pixels mark the record as one ReinitSurfaces must
        // rebuild.
        s->Device.reset();
        s->Pixels = nullptr;
        s->Pitch = 0;
    }
}

void TSurfEngine::ReloadFromSource(const TDataSource& data, const fs::path& appFolder, const std::string& name,
                                   const std::string& source)
{
    const std::string type = Ending(source);
    // One damaged picture must not keep the others from coming back.
    LogAndCarryOn(log_, "Error LoadSurfFromFile " + source, [&] {
        // Without an archive the stored source is the path LoadPngFromFile recorded, used as it
        // is.
        if (type == "PNG") {
            if (data.IsArchive())
                LoadPngFromFileFolder(data, name, source);
            else
                LoadPngFromFile(name, source);
        } else if (type == "JPG") {
            // A JPEG source missing from the archive is tried as a file under the application
            // folder; an absolute stored path stays itself, since appending an absolute path to a
            // folder yields that path.
            if (!data.IsArchive())
                LoadJpgFromFile(name, source);
            else if (data.Exists(source))
                LoadJpgFromFileFolder(data, name, source);
            else
                LoadJpgFromFile(name, appFolder / source);
        }
    });
}

void TSurfEngine::ReinitSurfaces(const TDataSource& data, const fs::path& appFolder, std::string_view priorityList,
                                 int height, int width)
{
    QelGuardMessage("Exception Error in TSurfEngine.ReinitSurfaces.", [&] {
        // Set before anything is rebuilt, so the opaque copy and shaders clip to the new screen.
        screenHeight_ = height;
        screenWidth_ = width;

        // The pictures the progress screen itself needs come back first.
        size_t start = 0;
        // Splits on single spaces or tabs; "Font  Back\tLogo" yields "Font", an empty word
        // (skipped below) and "Back", then "Logo".
        while (start < priorityList.size()) {
            size_t end = priorityList.find_first_of(" \t", start);
            if (end == std::string_view::npos)
                end = priorityList.size();
            const std::string word(priorityList.substr(start, end - start));
            // After the last word start passes the end, which stops the loop.
            start = end + 1;
            const TSurface* s = word.empty() ? nullptr : FindSurface(word);
            // A surface made in memory has nothing to reload from; the rebuild pass below
            // gives it back blank instead of losing it here.
            if (!s || s->Source.empty())
                continue;
            const std::string source = s->Source;
            // Deleting moves the last record into this slot and the reload appends the picture at
            // the end with pixels, so the pass below leaves it alone.
            DeleteSurface(word);
            ReloadFromSource(data, appFolder, word, source);
        }

        // Each released surface leaves the front and comes back rebuilt at the end, so
        // after n steps the store holds every surface once, in its old order.
        const int n = SurfaceCount();
        // With 41 surfaces step is 2 and progress is reported at i = 1, 3, 5, ...; with 20 or
        // fewer step is 0 and every i above 0 reports.
        const int step = n > 0 ? (n - 1) / 20 : 0;
        int threshold = 0;
        for (int i = 0; i < n; ++i) {
            TSurface* first = SurfaceAt(0);
            if (!first || first->HasPixels())
                continue;
            const std::string name = first->Name;
            const std::string source = first->Source;
            if (source.empty()) {
                auto device = CreateSurface(first->Width, first->Height);
                // When memory runs out the rest of the store stays without pixels.
                if (!device)
                    break;
                // Only name and size carry over; the old alpha plane and source are not copied.
                auto blank = std::make_unique<TSurface>();
                blank->Name = name;
                blank->Width = first->Width;
                blank->Height = first->Height;
                blank->Pixels = device->Pixels();
                blank->Pitch = device->Pitch();
                blank->Device = std::move(device);
                // Appended before the front is erased so the rebuilt record sits at the end of the
                // rotation.
                surfaces_.push_back(std::move(blank));
            }
            surfaces_.erase(surfaces_.begin());
            // Erasing the front shifts every index down by one, so the name map has to be rebuilt.
            Rehash();
            if (!source.empty())
                ReloadFromSource(data, appFolder, name, source);
            // n > 1 keeps n - 1 from being zero; for n = 41 and i = 1 the report is 2.5 rounded
            // half even to 2.
            if (i > threshold && n > 1) {
                if (Progress)
                    Progress(RoundHalfEven(i * 100.0 / (n - 1)));
                threshold += step;
            }
        }
    });
}
