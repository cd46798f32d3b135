// The on-screen keyboard of the name windows, laid out for the interface's language: the
// interface text that makes it under a window (a TQelOnScreenKeyboard card of TQelKeyCap
// keys), and the letters of each language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rows of letter keys (UTF-8, small letters) for a language code of the shell
// ("ENU", "DEU", "RUS"); English for any other. The names of a language are typed with
// its own letters: German adds its umlauts and ß, Russian is Cyrillic with ё.
std::vector<std::u16string> NameKeyboardRows(std::string_view language);

struct TNameKeyboardWindow {
    std::string Window;  // the name window the keyboard goes under
    std::string Edit;    // the edit it types into
    std::string OkCaption;
    std::string OkScript;  // what the window's own OK runs
    std::string Language;
};

// The board's name under a window.
std::string NameKeyboardName(const std::string& window);
// The interface text of the board and its keys, for the interface engine to read.
std::string NameKeyboardInterface(const TNameKeyboardWindow& window);

// How far the name window moves up while its keyboard shows, so both fit the frame.
constexpr int kNameWindowLift = -126;
