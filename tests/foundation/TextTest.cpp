// Number and text helpers that every data format leans on.
#include "foundation/FloatChars.h"
#include "foundation/Random.h"
#include "foundation/Text.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// LeadingInt skips leading spaces, takes an optional sign and the digits after it, and stops at
// the first other character. "3.9" gives 3. No digits gives 0. Values beyond 32 bits clamp to
// INT32_MAX or INT32_MIN.
TEST(Numbers, LeadingInt)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42}, {" 42abc", 42}, {"-7", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"3.9", 3}, {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingInt(text), value) << text;
}

// The strict readers accept only text that is the number alone, apart from surrounding spaces, and
// return nothing otherwise. Reals need a point, not a comma. Booleans are true or false in any
// case, but "1" is not one.
TEST(Numbers, StrictForms)
{
    EXPECT_EQ(StrictInt(" 12 "), 12);
    EXPECT_FALSE(StrictInt("12x"));
    EXPECT_FALSE(StrictInt(""));
    EXPECT_EQ(StrictReal("0.5"), 0.5);
    EXPECT_FALSE(StrictReal("0,5"));
    EXPECT_EQ(StrictBool("TRUE"), true);
    EXPECT_EQ(StrictBool("false"), false);
    EXPECT_FALSE(StrictBool("1"));
}

// Exact halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and -1.5 gives -2.
// Values beyond 32 bits and infinity clamp to the limits, and NaN gives 0.
TEST(Numbers, RoundingIsHalfToEvenAndNeverUndefined)
{
    const std::pair<double, int32_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {1e300, INT32_MAX}, {-1e300, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), INT32_MAX},
    };
    for (const auto& [v, r] : cases)
        EXPECT_EQ(RoundHalfEven(v), r) << v;
    // TruncSafe cuts toward zero, so -2.7 gives -2, and it also maps NaN to 0.
    EXPECT_EQ(TruncSafe(-2.7), -2);
    EXPECT_EQ(TruncSafe(std::nan("")), 0);
}

TEST(Numbers, FormattingUsesAPoint)
{
    EXPECT_EQ(FormatFixed(0.35, 2), "0.35");
    EXPECT_EQ(FormatFixed(0.1, 3), "0.100");
    EXPECT_EQ(FormatFixed(-2, 1), "-2.0");
    EXPECT_EQ(IntToStr(-12), "-12");
}

// The browser build reads and writes reals through the C library; where the standard
// library has the conversions too, both must give the same values, ends and errors.
TEST(Numbers, TheCLibrarysFixedRealsMatchTheStandardLibrarys)
{
#if defined(__cpp_lib_to_chars)
    // Each text is read by std::from_chars and by the portable reader. Both must agree on the
    // error code, the end position and the value. Partial texts such as "-3.25x" and "1.5,2" test
    // where reading stops.
    for (const char* text : {"0", "-0", "12.5", "-3.25x", ".5", "5.", "007.010", "1e5", "+1", "-", ".", "", "abc",
                             "inf", "-Infinity", "nan", "0.1000000000000000055511151231257827",
                             "123456789012345678901234567890.5", "1.5,2"}) {
        const char* last = text + std::strlen(text);
        // Both start at -7, so a case where neither reader stores a value still compares equal.
        double standard = -7, portable = -7;
        const auto s = std::from_chars(text, last, standard, std::chars_format::fixed);
        const auto p = FromCharsFixedPortable(text, last, portable);
        EXPECT_EQ(p.ec, s.ec) << text;
        EXPECT_EQ(p.ptr - text, s.ptr - text) << text;
        // NaN never equals itself, so a NaN result is compared by kind only.
        if (!std::isnan(standard))
            EXPECT_EQ(portable, standard) << text;
        else
            EXPECT_TRUE(std::isnan(portable)) << text;
    }
    // The general form also reads exponents. An incomplete exponent, as in "7e" or "7e+", must end
    // at the same place as in the standard reader, and "1e400" must give the same range error.
    for (const char* text : {"1e5", "-2.5E-3", "7e", "7e+", "3e+2x", "1e400", ".5e1", "e5", "12"}) {
        const char* last = text + std::strlen(text);
        double standard = -7, portable = -7;
        const auto s = std::from_chars(text, last, standard);
        const auto p = FromCharsGeneralPortable(text, last, portable);
        EXPECT_EQ(p.ec, s.ec) << text;
        EXPECT_EQ(p.ptr - text, s.ptr - text) << text;
        EXPECT_EQ(portable, standard) << text;
    }
    // Values such as 2.675 and 1.0005 have no exact binary form, so the digits must round the
    // stored value the same way std::to_chars does.
    for (double value : {0.0, -0.0, 0.5, 1.0005, 2.675, -12.3456, 1e20, 123456.789})
        for (int decimals : {0, 1, 3, 6}) {
            char standard[64], portable[64];
            const auto s = std::to_chars(standard, standard + sizeof standard, value, std::chars_format::fixed, decimals);
            const auto p = ToCharsFixedPortable(portable, portable + sizeof portable, value, decimals);
            EXPECT_EQ(std::string(portable, p.ptr), std::string(standard, s.ptr)) << value << " " << decimals;
        }
    // "12345.00" needs eight characters, and four do not hold them, so the writer reports
    // value_too_large.
    char small[4];
    EXPECT_EQ(ToCharsFixedPortable(small, small + sizeof small, 12345.0, 2).ec, std::errc::value_too_large);
#else
    GTEST_SKIP() << "this standard library has no floating-point conversions to compare with";
#endif
}

// Only ASCII letters change case, so É (C3 89) and é (C3 A9) stay different. Trim removes control
// characters such as \x01 as well as spaces, tabs and line breaks.
TEST(Text, CaseAndTrimming)
{
    EXPECT_EQ(AsciiLower("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_TRUE(EqualsNoCase("Visible", "vISIBLE"));
    EXPECT_FALSE(EqualsNoCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_EQ(Trim("\t\r\n x \x01"), "x");
}

// CR LF, a lone LF and a lone CR each end a line. Every line is trimmed, and a line left empty is
// dropped. A NUL inside a line stays part of its name.
TEST(Text, ListLinesTakesEveryKindOfLineEndAndSkipsBlankLines)
{
    using TNames = std::vector<std::string>;
    const struct {
        std::string_view Text;
        TNames Names;
    } cases[] = {
        {"", {}},
        {"\r\n\n \t\r", {}},
        {"a.png", {"a.png"}},
        {"a.png\r\nb.png\nc.png\rd.png", {"a.png", "b.png", "c.png", "d.png"}},
        {"  spaced name.png \t\r\n\r\nlast", {"spaced name.png", "last"}},
        {std::string_view("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListLines(c.Text), c.Names) << c.Text;
}

// Each faulty UTF-8 sequence becomes U+FFFD: a stray byte, a sequence cut short at the end, and a
// four-byte character that would need a surrogate pair.
TEST(Text, Utf8AndUtf16)
{
    EXPECT_EQ(Utf8ToUtf16("Zoë Привет"), u"Zoë Привет");
    EXPECT_EQ(Utf16ToUtf8(u"Zoë Привет €"), "Zoë Привет €");
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");       // a stray byte
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");            // cut short
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\uFFFD");  // beyond 16 bits
}

// Two generators with the same seed give the same numbers. Below(n) lies in [0, n) and Real in [0,
// 1). b.Real() is called only to keep b in step with a.
TEST(Random, DeterministicAndInRange)
{
    TRandom a(1234), b(1234);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = a.Below(7);
        EXPECT_EQ(v, b.Below(7));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
        double r = a.Real();
        b.Real();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
    // Below(0) gives 0, and Between with equal bounds gives that bound.
    EXPECT_EQ(a.Below(0), 0);
    EXPECT_EQ(a.Between(5, 5), 5);
}

}  // namespace
