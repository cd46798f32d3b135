// The font files the game loads at start-up, in its order: what the program and the data
// tool's window commands both read, so a font added to the data is added in one place.
#pragma once

#include <array>

inline constexpr std::array<const char*, 5> kGameFontFiles{
    "QelUnicode.xml", "Artistik.xml", "ArtistikDigits.xml", "ComicSansMS_24.xml", "ComicSansMS_29.xml",
};

// A language's own faces of those fonts (NAME_rus for NAME; see
// TQelInterfaceEngine::FontVariant), loaded when the data has them: without one a font
// serves every language as it is.
inline constexpr std::array<const char*, 3> kLanguageFontFiles{
    "Artistik_rus.xml",
    "ComicSansMS_24_rus.xml",
    "ComicSansMS_29_rus.xml",
};
