// Reals to and from text, with the C library standing in where the standard library lacks
// the floating-point conversions.
#include "foundation/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((text[i] | 0x20) != word[i])
            return false;
    return true;
}

std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value, bool exponent)
{
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    // The standard's words for the infinities and for not-a-number come first.
    const std::string_view rest(p, static_cast<size_t>(last - p));
    for (const auto& [word, result] : {std::pair{std::string_view("infinity"), std::numeric_limits<double>::infinity()},
                                       std::pair{std::string_view("inf"), std::numeric_limits<double>::infinity()},
                                       std::pair{std::string_view("nan"), std::numeric_limits<double>::quiet_NaN()}})
        if (StartsWithNoCase(rest, word)) {
            value = negative ? -result : result;
            return {p + word.size(), std::errc()};
        }
    // Digits, then a point and more digits: no sign but the minus.
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    size_t count = static_cast<size_t>(p - digits);
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && *p >= '0' && *p <= '9')
            ++p;
        count += static_cast<size_t>(p - fraction);
    }
    if (count == 0)
        return {first, std::errc::invalid_argument};
    // An exponent counts only with its digits: of "2e" the 2 is read and the rest left.
    if (exponent && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        const char* power = q;
        while (q != last && *q >= '0' && *q <= '9')
            ++q;
        if (q != power)
            p = q;
    }
    // strtod reads the same text alike in the "C" locale, which the program never leaves.
    const std::string text(first, p);
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(parsed))
        return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsFixedPortable(const char* first, const char* last, double& value)
{
    return FromCharsPortable(first, last, value, false);
}

std::from_chars_result FromCharsGeneralPortable(const char* first, const char* last, double& value)
{
    return FromCharsPortable(first, last, value, true);
}

std::to_chars_result ToCharsFixedPortable(char* first, char* last, double value, int decimals)
{
    // The standard defines this conversion as printf's "%.*f".
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer || length > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

#if defined(__cpp_lib_to_chars)

std::from_chars_result FromCharsFixed(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value, std::chars_format::fixed);
}

std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value);
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals)
{
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}

#else

std::from_chars_result FromCharsFixed(const char* first, const char* last, double& value)
{
    return FromCharsFixedPortable(first, last, value);
}

std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value)
{
    return FromCharsGeneralPortable(first, last, value);
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals)
{
    return ToCharsFixedPortable(first, last, value, decimals);
}

#endif
