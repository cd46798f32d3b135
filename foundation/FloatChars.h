// Reals to and from text, independent of the locale: std::from_chars and std::to_chars
// where the standard library has them for floating point, and the same results from the
// C library where it has not (the browser build's libc++ has only the integer ones).
#pragma once

#include <charconv>

// As std::from_chars(first, last, value, std::chars_format::fixed).
std::from_chars_result FromCharsFixed(const char* first, const char* last, double& value);
// As std::from_chars(first, last, value): fixed or with an exponent.
std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value);
// As std::to_chars(first, last, value, std::chars_format::fixed, decimals).
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals);

// The C library's answers, which the three above give without the standard's; a test holds them to the standard's where both exist.
std::from_chars_result FromCharsFixedPortable(const char* first, const char* last, double& value);
std::from_chars_result FromCharsGeneralPortable(const char* first, const char* last, double& value);
std::to_chars_result ToCharsFixedPortable(char* first, char* last, double value, int decimals);
