// The name windows' on-screen keyboard: its letters by language and its interface text.
#include "screens/NameKeyboard.h"

#include "foundation/Text.h"

#include <algorithm>

namespace {

// The board: as wide as the longest row (twelve keys) with the card's margin on each side;
// high enough for five rows and the card's shadow. Placed under its window (whose own
// coordinates these are), centred on it.
constexpr int kBoardWidth = 560;
constexpr int kBoardHeight = 240;
constexpr int kBoardTop = 300;
constexpr int kMargin = 18;
// A letter key, the gap between keys, and the wider keys.
constexpr int kKeyWidth = 40;
constexpr int kKeyHeight = 36;
constexpr int kGap = 4;
constexpr int kWideKeyWidth = 60;  // shift and backspace beside the last letter row
constexpr int kSpaceWidth = 260;
constexpr int kOkWidth = 100;
// Plum letters in the game's body font, which has the Latin, Latin-1 and Cyrillic letters.
constexpr const char* kKeyFont = "ComicSansMS_24";
constexpr const char* kPlumColour = "4531022";
constexpr const char* kCreamColour = "15661055";

struct TKey {
    std::string Action;
    std::u16string Letter;
    int Width = kKeyWidth;
};

std::string Escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

void Property(std::string& out, const char* name, std::string_view value)
{
    out += "<p n=\"";
    out += name;
    out += "\">";
    out += Escaped(value);
    out += "</p>";
}

}  // namespace

std::vector<std::u16string> NameKeyboardRows(std::string_view language)
{
    if (EqualsNoCase(language, "DEU"))
        return {u"1234567890ß", u"qwertzuiopü", u"asdfghjklöä", u"yxcvbnm"};
    if (EqualsNoCase(language, "RUS"))
        return {u"ё1234567890", u"йцукенгшщзхъ", u"фывапролджэ", u"ячсмитьбю"};
    return {u"1234567890", u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};
}

std::string NameKeyboardName(const std::string& window)
{
    return window + "_OnScreenKeys";
}

std::string NameKeyboardInterface(const TNameKeyboardWindow& window)
{
    const std::string board = NameKeyboardName(window.Window);
    std::vector<std::vector<TKey>> rows;
    for (const std::u16string& letters : NameKeyboardRows(window.Language)) {
        std::vector<TKey> row;
        for (char16_t c : letters)
            row.push_back({"kaType", std::u16string(1, c)});
        rows.push_back(std::move(row));
    }
    // The last letter row between shift and backspace, as on a real keyboard; then space
    // and OK.
    rows.back().insert(rows.back().begin(), TKey{"kaShift", {}, kWideKeyWidth});
    rows.back().push_back({"kaBackspace", {}, kWideKeyWidth});
    rows.push_back({{"kaSpace", {}, kSpaceWidth}, {"kaOk", {}, kOkWidth}});

    std::string text = "<QelInterface><o c=\"TQelOnScreenKeyboard\">";
    Property(text, "Name", board);
    Property(text, "ParentName", window.Window);
    Property(text, "Width", std::to_string(kBoardWidth));
    Property(text, "Height", std::to_string(kBoardHeight));
    Property(text, "HAlign", "haCenter");
    Property(text, "Top", std::to_string(kBoardTop));
    Property(text, "Target", window.Edit);
    Property(text, "Visible", "True");
    text += "</o>";
    int number = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        int rowWidth = -kGap;
        for (const TKey& key : rows[r])
            rowWidth += key.Width + kGap;
        int x = (kBoardWidth - rowWidth) / 2;
        const int y = kMargin + static_cast<int>(r) * (kKeyHeight + kGap);
        for (const TKey& key : rows[r]) {
            const bool ok = key.Action == "kaOk";
            text += "<o c=\"TQelKeyCap\">";
            Property(text, "Name", board + "_K" + std::to_string(number++));
            Property(text, "ParentName", board);
            Property(text, "Left", std::to_string(x));
            Property(text, "Top", std::to_string(y));
            Property(text, "Width", std::to_string(key.Width));
            Property(text, "Height", std::to_string(kKeyHeight));
            Property(text, "FontName", kKeyFont);
            Property(text, "Color", ok ? kCreamColour : kPlumColour);
            Property(text, "MouseOverColor", ok ? kCreamColour : kPlumColour);
            Property(text, "Alignment", "taCenter");
            Property(text, "Layout", "tlCenter");
            Property(text, "Action", key.Action);
            Property(text, "Letter", Utf16ToUtf8(key.Letter));
            Property(text, "Caption", ok ? window.OkCaption : Utf16ToUtf8(key.Letter));
            if (ok)
                Property(text, "OnMouseUp", window.OkScript);
            Property(text, "SoundMouseMove", "hover.ogg");
            Property(text, "SoundMouseUp", "click.ogg");
            Property(text, "Visible", "True");
            text += "</o>";
            x += key.Width + kGap;
        }
    }
    text += "</QelInterface>";
    return text;
}
