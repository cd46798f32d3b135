// Byte-string and number helpers.
#include "foundation/Text.h"

#include "foundation/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// Only A to Z change; bytes of 0x80 and above, such as those of UTF-8 sequences, are copied
// unchanged.
std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

static char LowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Byte-wise ASCII folding: "Xml" equals "xML", but non-ASCII letters must match exactly.
    // Strings of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerByte(a[i]) != LowerByte(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view TrimView(std::string_view s)
{
    size_t b = 0, e = s.size();
    // Every byte up to 32 counts as blank, control characters and NUL included.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s)
{
    return std::string(TrimView(s));
}

// A byte that cannot start a sequence, or a sequence cut short by a wrong or missing continuation
// byte, yields one U+FFFD and the scan moves on by one byte. Code points above U+FFFF also become
// a single U+FFFD, as no surrogate pairs are produced.
std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(u'\uFFFD'); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += 1 + extra;
        out.push_back(cp > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(cp));
    }
    return out;
}

// Each 16-bit unit is encoded on its own in one to three bytes: U+00E9 gives C3 A9.
std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char16_t ch : s) {
        uint32_t c = ch;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Reads an optional sign and the digits after it, stopping at the first other character: "12abc"
// gives 12, "abc" and "" give 0. The running value is capped at 2^32 and then clamped, so
// "99999999999" gives 2147483647 and "-99999999999" gives -2147483648.
int32_t LeadingInt(std::string_view s)
{
    s = TrimView(s);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > int64_t{1} << 32)
            v = int64_t{1} << 32;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The whole trimmed text must be one integer: " 42 " and "+7" parse; "4x", "" and values outside
// int64 give nullopt. The plus goes first because std::from_chars does not take it.
std::optional<int64_t> StrictInt(std::string_view s)
{
    s = TrimView(s);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<double> StrictReal(std::string_view s)
{
    s = TrimView(s);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = FromCharsFixed(s.data(), s.data() + s.size(), v);
    // As in StrictInt the whole text must be consumed, and a result that is not finite is rejected
    // too.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> StrictBool(std::string_view s)
{
    // Case-insensitive after trimming: " TRUE " is true; "1" and "yes" give nullopt.
    s = TrimView(s);
    if (EqualsNoCase(s, "true"))
        return true;
    if (EqualsNoCase(s, "false"))
        return false;
    return std::nullopt;
}

static int32_t Saturate(double v)
{
    // NaN gives 0 and values at or beyond the int32 limits are pinned to them, so the cast only
    // sees values in range.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t RoundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    // Example: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    return Saturate(std::nearbyint(v));  // the default rounding mode is to nearest, ties to even
}

int32_t TruncSafe(double v)
{
    // Toward zero: -2.7 gives -2; NaN gives 0 through Saturate.
    return Saturate(std::trunc(v));
}

std::string FormatFixed(double v, int decimals)
{
    char buf[64];
    auto [end, ec] = ToCharsFixed(buf, buf + sizeof buf, v, decimals);
    // A failed conversion gives "0".
    if (ec != std::errc())
        return "0";
    return std::string(buf, end);
}

std::string IntToStr(int64_t v)
{
    // 24 bytes hold the longest int64 text, the 20 characters of its minimum.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

std::vector<std::string> ListLines(std::string_view text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // start may equal the size, so text without a final break yields its last line. Each line is
    // trimmed and blank ones dropped: "a\r\n\r\n b " gives "a" and "b", since CR and LF each end a
    // piece and the empty one between them is skipped.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (const std::string_view name = TrimView(text.substr(start, end - start)); !name.empty())
            names.emplace_back(name);
        start = end + 1;
    }
    return names;
}
