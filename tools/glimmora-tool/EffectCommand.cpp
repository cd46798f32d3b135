// glimmora-tool effect: runs one effect file on the fixed clock, as the game's screen list
// would, and writes the 800 x 600 frame (or a contact sheet of frames) as PNG over a
// checkerboard, so effects can be authored without the game.
#include "tools/glimmora-tool/ToolCommand.h"

#include "tools/imageio/ImageIo.h"

#include "effects/QelScreenEffects.h"
#include "foundation/Clock.h"
#include "foundation/DataSource.h"
#include "foundation/FileFolder.h"
#include "foundation/QelLog.h"
#include "foundation/Random.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"
#include "text/GameFontFiles.h"
#include "text/QelFontEngine.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// The effects draw onto this surface, and Snapshot reads it back. RunEffect also creates
// kEffectLayer at the same size.
constexpr const char* kFrame = "MemorySurface";
constexpr int kWidth = 800, kHeight = 600;
// With a scale of 4, each 800 x 600 frame becomes a 200 x 150 thumbnail, with gaps of 4 px between
// thumbnails and around the edge.
constexpr int kSheetColumns = 4, kSheetScale = 4, kSheetGap = 4;  // thumbnails of 200 x 150
// Seeding the random stream with a constant means two runs with the same options draw identical
// frames.
constexpr uint32_t kCosmeticSeed = 20260101;  // one fixed stream: every run draws the same frames

// The defaults are 30 ticks of 16 ms. A Sheet of 0 means one frame is written after the last tick
// rather than a contact sheet.
struct TOptions {
    std::string File;
    std::string DataFolder;
    std::string Archive;
    int Frames = 30;
    int Step = 16;
    std::string Out;
    int Sheet = 0;
    int X = 0, Y = 0;
    std::string Picture, Text, Font = "QelUnicode", Script;
};

// Each option takes the argument after it through ToolNextValue, and numbers are range-checked:
// frames may be 0, step and sheet must be at least 1. The first bare argument is the effect file;
// a second bare argument or an unknown dash option fails with that argument named in error.
bool ParseOptions(const std::vector<std::string>& args, TOptions& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string& target) { return ToolNextValue(args, i, target); };
        std::string v;
        bool ok = true;
        if (a == "--data")
            ok = next(o.DataFolder);
        else if (a == "--archive")
            ok = next(o.Archive);
        else if (a == "--out")
            ok = next(o.Out);
        else if (a == "--frames")
            ok = next(v) && ToolReadInt(v, o.Frames, 0, 1000000);
        else if (a == "--step")
            ok = next(v) && ToolReadInt(v, o.Step, 1, 1000000);
        else if (a == "--sheet")
            ok = next(v) && ToolReadInt(v, o.Sheet, 1, 1000000);
        else if (a == "--at") {
            // The value is "X,Y", split at the first comma. For example, "--at 400,-20" gives X
            // 400 and Y -20; a value without a comma fails.
            ok = next(v);
            size_t comma = v.find(',');
            ok = ok && comma != std::string::npos && ToolReadInt(v.substr(0, comma), o.X, -100000, 1000000) &&
                ToolReadInt(v.substr(comma + 1), o.Y, -100000, 1000000);
        } else if (a == "--picture")
            ok = next(o.Picture);
        else if (a == "--text")
            ok = next(o.Text);
        else if (a == "--font")
            ok = next(o.Font);
        else if (a == "--script")
            ok = next(o.Script);
        else if (!a.empty() && a[0] != '-' && o.File.empty())
            o.File = a;
        else
            ok = false;
        if (!ok) {
            error = "bad argument \"" + a + "\"";
            return false;
        }
    }
    if (o.File.empty() || o.Out.empty()) {
        error = "an effect file and --out are needed";
        return false;
    }
    // The two options are exclusive because only one data source is opened.
    if (!o.DataFolder.empty() && !o.Archive.empty()) {
        error = "give --data or --archive, not both";
        return false;
    }
    return true;
}

// This fills the frame with 16 px squares in two greys, choosing by the parity of x / 16 + y / 16.
// Pixel (20, 5) gives 1 + 0, which is odd, so it gets the first grey. The frame must already
// exist, since FindSurface's result is used unchecked.
void Checkerboard(TSurfEngine& surfaces)
{
    TSurface* s = surfaces.FindSurface(kFrame);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(s->Row(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = ((x / 16 + y / 16) % 2) ? 0x5C5660u : 0x46414Au;
    }
}

// Each 4-byte Bgr32 pixel holds blue, green and red in its first three bytes. These are reordered
// to RGB, and alpha is always set to 255, whatever the fourth byte holds.
TRgbaImage Snapshot(const TSurfEngine& surfaces)
{
    const TSurface* s = surfaces.FindSurface(kFrame);
    TRgbaImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = s->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* d = image.At(x, y);
            d[0] = row[x * 4 + 2];
            d[1] = row[x * 4 + 1];
            d[2] = row[x * 4 + 0];
            d[3] = 255;
        }
    }
    return image;
}

// Each frame shrunk by kSheetScale (box average), kSheetColumns to a row.
TRgbaImage ContactSheet(const std::vector<TRgbaImage>& frames)
{
    const int tw = kWidth / kSheetScale, th = kHeight / kSheetScale;
    // For 6 frames, columns = min(4, 6) = 4 and rows = (6 + 3) / 4 = 2. That gives a sheet of 4 *
    // 204 + 4 = 820 by 2 * 154 + 4 = 312 px.
    const int columns = std::min<int>(kSheetColumns, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + kSheetColumns - 1) / kSheetColumns;
    TRgbaImage sheet(columns * (tw + kSheetGap) + kSheetGap, rows * (th + kSheetGap) + kSheetGap);
    // This fills the sheet with dark grey so the gaps between thumbnails stand apart from the
    // checkerboard.
    for (uint8_t* p = sheet.Pixels.data(); p < sheet.Pixels.data() + sheet.Pixels.size(); p += 4)
        p[0] = p[1] = p[2] = 24, p[3] = 255;
    for (size_t f = 0; f < frames.size(); ++f) {
        // Frame f goes in column f % 4 and row f / 4. For f = 5, that is column 1 and row 1, so it
        // starts at (208, 158).
        const int ox = kSheetGap + static_cast<int>(f % kSheetColumns) * (tw + kSheetGap);
        const int oy = kSheetGap + static_cast<int>(f / kSheetColumns) * (th + kSheetGap);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Each thumbnail pixel is the mean of a 4 x 4 block: 16 samples per channel,
                // truncated by integer division. Alpha keeps the 255 from the fill.
                int sum[3] = {0, 0, 0};
                for (int sy = 0; sy < kSheetScale; ++sy)
                    for (int sx = 0; sx < kSheetScale; ++sx) {
                        const uint8_t* p = frames[f].At(x * kSheetScale + sx, y * kSheetScale + sy);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c];
                    }
                uint8_t* d = sheet.At(ox + x, oy + y);
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(sum[c] / (kSheetScale * kSheetScale));
            }
    }
    return sheet;
}

int RunEffect(const TToolCommand& self, const std::vector<std::string>& args)
{
    TOptions o;
    std::string error;
    if (!ParseOptions(args, o, error)) {
        // The reason is printed first, and then the usage, whose result becomes the exit code.
        ToolFail(error);
        return ToolUsage(self);
    }

    std::string openError;
    // With neither --data nor --archive, the current folder is the data folder.
    std::unique_ptr<TDataSource> data = ToolOpenData(o.Archive, o.DataFolder.empty() ? "." : o.DataFolder, openError);
    if (!data)
        return ToolFail(openError);

    // The manual clock moves only when Advance is called, so effect timing depends on --step alone
    // and not on how fast the tool runs.
    TManualClock clock;
    TRandom cosmetic(kCosmeticSeed);
    TGameLog log({}, clock);
    log.Listener = [](const std::string& message, const std::string&) { std::cerr << message << "\n"; };
    TQelLog engineLog({}, clock, false);
    engineLog.Enabled = true;
    engineLog.Listener = [](const std::string& message) { std::cerr << message << "\n"; };
    // The engine log is process-wide, but engineLog is local. TUnset clears the pointer on every
    // return path before engineLog is destroyed.
    SetEngineLog(&engineLog);
    struct TUnset {
        ~TUnset() { SetEngineLog(nullptr); }
    } unset;

    TSurfEngine surfaces(TDisplayFormat::Bgr32());
    surfaces.SetGameLog(&log);
    if (!surfaces.NewSurface(kFrame, kWidth, kHeight) || !surfaces.NewSurface(kEffectLayer, kWidth, kHeight))
        return ToolFail("no memory for the frame");
    surfaces.LoadAllShadersFromFolder(data.get());

    TQelClassReg classes;
    RegisterFontClasses(classes);
    TQelFontEngine fonts(classes);
    // Only font files present in the data are loaded, along with each font's picture. A font that
    // throws is skipped, so a missing font affects only the text effects that use it.
    for (const char* file : kGameFontFiles)
        if (data->Exists(file)) {
            try {
                if (TQelFont* font = fonts.LoadFontFromData(*data, file); font && !font->Picture.empty())
                    surfaces.LoadSurfFromFileOrFileFolder(*data, font->Picture);
            } catch (const std::exception&) {
                // Reported through the engine log; text effects then lack that font.
            }
        }

    TQelScreenEffectManager fx(surfaces, *data, clock, cosmetic);
    fx.Fonts = &fonts;
    fx.Log = &log;
    TQelEffectParams params;
    params.File = o.File;
    params.X = o.X;
    params.Y = o.Y;
    params.Script = o.Script;
    // With --text, the Picture field carries the text instead of a picture name, and IsText marks
    // it. So --text takes precedence over --picture.
    params.Picture = o.Text.empty() ? o.Picture : o.Text;
    params.IsText = !o.Text.empty();
    params.FontName = o.Font;
    try {
        // False means the file could not be found; errors in its content arrive as exceptions.
        // Both end the run before any frame is drawn.
        if (!fx.CreateQelEffectFromFile(fx.Main, o.File, params))
            return ToolFail("no effect file " + o.File);
    } catch (const std::exception& e) {
        return ToolFail(e.what());
    }

    std::vector<TRgbaImage> sheet;
    // This will hold the first frame after whose tick Main holds no effect; it stays -1 if the
    // effect is still running after the last frame.
    int endedAt = -1;
    auto draw = [&] {
        Checkerboard(surfaces);
        fx.DrawQelScreenEffects(kFrame, fx.Main);
        return Snapshot(surfaces);
    };
    // Each frame first advances the clock by Step and then ticks. With 30 frames of 16 ms, the
    // last tick is at 480 ms past the start.
    for (int frame = 1; frame <= o.Frames; ++frame) {
        clock.Advance(o.Step);
        fx.TickEffectsTimer(clock.NowMs());
        if (endedAt < 0 && fx.Main.Count() == 0)
            endedAt = frame;
        // Only every K-th frame is drawn. With --frames 30 --sheet 8, frames 8, 16 and 24 are
        // captured, giving 3 thumbnails.
        if (o.Sheet > 0 && frame % o.Sheet == 0)
            sheet.push_back(draw());
    }
    // A K larger than the frame count captures nothing. That is reported instead of writing an
    // empty sheet.
    if (o.Sheet > 0 && sheet.empty())
        return ToolFail("--sheet " + IntToStr(o.Sheet) + " takes no frame of " + IntToStr(o.Frames));
    TRgbaImage image = o.Sheet > 0 ? ContactSheet(sheet) : draw();
    if (!ToolWriteFile(o.Out, WritePngRgba(image)))
        return 1;

    int particles = 0;
    // The particle count is read from the first effect in Main, if any, and printed only when the
    // effect has not finished.
    if (TPartEffect* r = fx.Main.At(0); r && r->Effect)
        particles = r->Effect->ParticleCount();
    std::cout << o.File << ": " << o.Frames << " frames of " << o.Step << " ms";
    if (endedAt >= 0)
        std::cout << ", finished at frame " << endedAt;
    else
        std::cout << ", " << particles << " particles";
    if (o.Sheet > 0)
        std::cout << "; sheet of frames " << o.Sheet << ", " << 2 * o.Sheet << ", ... (" << sheet.size() << ")";
    std::cout << " -> " << o.Out << "\n";
    return 0;
}

}  // namespace

void AddEffectCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"effect",
        "NAME.xml [--data DIR | --archive FILE] --frames N --step MS --out OUT.png [--sheet K] [--at X,Y] "
        "[--picture P | --text T [--font F]] [--script S]",
        "Runs an effect file on the fixed clock and writes the 800 x 600 frame after N frames over a checkerboard,\n"
        "      or with --sheet a contact sheet of every K-th frame. --at, --picture, --text and --script give what\n"
        "      the game would pass (position, picture, text, the path script of \"FPath\").",
        RunEffect});
}
