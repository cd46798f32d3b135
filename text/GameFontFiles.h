// The font files the game loads at start-up, in its order: what the program and the data
// tool's window commands both read, so a font added to the data is added in one place.
// A name with a language's suffix ("_rus") is that language's face for the font of the
// plain name (see TQelInterfaceEngine::FontVariant).
#pragma once

#include <array>

inline constexpr std::array<const char*, 8> kGameFontFiles{
    "QelUnicode.xml",     "Artistik.xml",         "ArtistikDigits.xml",     "ComicSansMS_24.xml",
    "ComicSansMS_29.xml", "Artistik_rus.xml",     "ComicSansMS_24_rus.xml", "ComicSansMS_29_rus.xml",
};
