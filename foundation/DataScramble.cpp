// Scrambled data files.
#include "foundation/DataScramble.h"

#include "foundation/Files.h"
#include "foundation/QelParser.h"

#include <array>

// Works in blocks of 8 bytes. The key is repeated to 8 bytes (key "ab" gives a,b,a,b,...), and
// each full block is XORed with it, bit-transposed and XORed again. Transposing twice restores the
// block and the XORs cancel, so one call both scrambles and unscrambles.
void ScrambleStream(TMemoryStream& source, TMemoryStream& target, std::string_view key)
{
    if (key.empty())
        key = "1";
    std::array<uint8_t, 8> k{};
    for (size_t i = 0; i < 8; ++i)
        k[i] = static_cast<uint8_t>(key[i % key.size()]);

    target.Clear();
    source.SetPosition(0);
    std::array<uint8_t, 8> b{};
    for (;;) {
        b.fill(0);
        size_t n = source.Read(b.data(), b.size());
        for (size_t i = 0; i < 8; ++i)
            b[i] ^= k[i];
        // A source whose length is a multiple of 8 ends with a read of 0 bytes, which writes
        // nothing, and an empty source gives an empty target.
        if (n < 8) {
            // The tail block is only XORed, never transposed.
            target.Write(b.data(), n);
            break;
        }
        // Output byte j collects bit j of the eight input bytes, input byte i giving bit i.
        std::array<uint8_t, 8> c{};
        for (size_t j = 0; j < 8; ++j) {
            uint8_t v = 0;
            for (size_t i = 0; i < 8; ++i)
                v |= static_cast<uint8_t>(((b[i] >> j) & 1u) << i);
            c[j] = static_cast<uint8_t>(v ^ k[j]);
        }
        target.Write(c.data(), c.size());
    }
    target.SetPosition(0);
    // The source is emptied, so callers must not need its bytes afterwards.
    source.Clear();
}

// An LF counts only straight after a CR, and any control byte other than tab, CR and LF rejects
// the stream. An empty stream counts as plain.
bool IsPlainText(const TMemoryStream& stream)
{
    bool previousCr = false;
    for (uint8_t c : stream.Bytes()) {
        if (c == 0x0A && !previousCr)
            return false;
        if (c < 0x20 && c != 0x09 && c != 0x0D && c != 0x0A)
            return false;
        previousCr = c == 0x0D;
    }
    return true;
}

bool IsPlainTextAnyLineEnds(const TMemoryStream& stream)
{
    // Scrambled bytes are spread over all values, so a scrambled file of any length holds
    // other control characters; line ends alone tell nothing.
    for (uint8_t c : stream.Bytes())
        if (c < 0x20 && c != 0x09 && c != 0x0D && c != 0x0A)
            return false;
    return true;
}

// Rotates bytes 32..255 around a ring of 224 values and leaves control bytes as they are. With 51,
// 'A' (65) becomes 65-32+51 = 84, plus 32 = 116 ('t'), and -51 takes 116 back to 65. Adding 224
// before the modulo keeps the operand non-negative for the negative shift.
static std::string Rotate(std::string_view text, int by)
{
    std::string out(text);
    for (char& ch : out) {
        int c = static_cast<unsigned char>(ch);
        if (c >= 32)
            ch = static_cast<char>(32 + ((c - 32 + by + 224) % 224));
    }
    return out;
}

std::string ShiftTextUp(std::string_view text)
{
    return Rotate(text, 51);
}

std::string ShiftTextDown(std::string_view text)
{
    return Rotate(text, -51);
}

std::optional<std::string> ReadDataText(const std::filesystem::path& path, std::string_view key, std::string* error)
{
    auto bytes = ReadFileBytes(path, error);
    if (!bytes)
        return std::nullopt;
    TMemoryStream loaded(std::move(*bytes));
    // Plain text is returned unchanged and anything else is unscrambled with key, so an empty file
    // yields empty text.
    if (IsPlainTextAnyLineEnds(loaded))
        return std::string(loaded.View());
    TMemoryStream work;
    ScrambleStream(loaded, work, key);
    return std::string(work.View());
}

bool LoadDataXml(const std::filesystem::path& path, std::string_view key, TQelParser& document, std::string* error)
{
    auto text = ReadDataText(path, key, error);
    if (!text)
        return false;
    document.LoadFromText(*text);
    return true;
}

bool SaveDataXml(TQelParser& document, const std::filesystem::path& path, std::string_view key, bool writePlain,
                 std::string* error)
{
    TMemoryStream text;
    document.SaveToStream(text);
    if (writePlain)
        return WriteFileAtomic(path, text.Bytes(), error);
    TMemoryStream scrambled;
    ScrambleStream(text, scrambled, key);
    return WriteFileAtomic(path, scrambled.Bytes(), error);
}
