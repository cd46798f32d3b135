// Finding, applying and choosing the interface's translations.
#include "screens/LanguageWindow.h"

#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "interface/QelLabel.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindow = "WLanguage";
constexpr const char* kPanel = "WLanguage_TFNames";
constexpr const char* kButtonPrefix = "WLanguage_RB";
constexpr const char* kModelButton = "WLanguage_RBENU";
constexpr const char* kEnglish = "enu";
constexpr const char* kLanguageKey = "LangStr";
constexpr int kCodeLength = 3;
// The buttons stand one row apart; after five a second column starts level with English.
// A row holds the round mark and a name in the body font: at 24 pixels the names touched.
constexpr int kButtonLeft = 30;
// With the constants below, the first five buttons sit 40 to 200 pixels below English. The sixth
// returns to English's own Top in the second column, 200 pixels to the right.
constexpr int kButtonStep = 40;
constexpr int kRowsPerColumn = 5;
constexpr int kColumnStep = 200;

// The one interface event this window answers, handed to methods_ by the constructor.
constexpr std::array<TScreenMethod<TLanguageWindow>, 1> kMethods{{
    {"WLanguage_BOk_MouseUp", &TLanguageWindow::WLanguage_BOk_MouseUp},
}};

// Only ASCII letters are raised, and other bytes, UTF-8 included, stay as they are: "enu" gives
// "ENU", and "btn.png" gives "BTN.PNG".
std::string UpperCode(std::string_view code)
{
    std::string upper(code);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return upper;
}

// The number of a language file name between its first "_" and the next "."; 0 without one.
int ListNumber(std::string_view name)
{
    const size_t underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return 0;
    const size_t dot = name.find('.', underscore + 1);
    // "deu_2.lng" gives "2" and so 2. With no dot after the "_" the rest of the name is read,
    // while "deu_x.lng", a negative number or one above 1,000,000 give 0.
    const std::string_view digits =
        name.substr(underscore + 1, dot == std::string_view::npos ? std::string_view::npos : dot - underscore - 1);
    const std::optional<int64_t> number = StrictInt(digits);
    return number && *number >= 0 && *number <= 1'000'000 ? static_cast<int>(*number) : 0;
}

// True when the first three characters are a to z; the name is expected lower-cased already, so
// "DEU" fails here.
bool HasLanguageCode(std::string_view lowerName)
{
    if (lowerName.size() < static_cast<size_t>(kCodeLength))
        return false;
    for (int i = 0; i < kCodeLength; ++i)
        if (lowerName[static_cast<size_t>(i)] < 'a' || lowerName[static_cast<size_t>(i)] > 'z')
            return false;
    return true;
}

// Splits at '\n' and drops one trailing '\r', so CRLF and LF files give the same lines. Empty text
// gives no lines, and a final newline adds no empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "[name]" gives name; anything else nothing.
std::optional<std::string> SectionOf(std::string_view line)
{
    // Blanks are trimmed outside and inside the brackets: " [ Settings ] " gives "Settings", and
    // "[]" gives an empty name.
    const std::string_view trimmed = TrimView(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return std::nullopt;
    return Trim(trimmed.substr(1, trimmed.size() - 2));
}

// Splits at the first '=', matches the key case-insensitively after trimming, and skips lines
// starting with ';'. So " langstr = deu " matches "LangStr" with value "deu".
bool IsKeyLine(std::string_view line, std::string_view key, std::string* value = nullptr)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || TrimView(line).starts_with(';'))
        return false;
    if (!EqualsNoCase(TrimView(line.substr(0, equals)), key))
        return false;
    if (value)
        *value = Trim(line.substr(equals + 1));
    return true;
}

// An unreadable or missing file gives empty text, which the readers treat as a file with no lines.
std::string ReadWholeFile(const fs::path& file)
{
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

// Sections compare case-insensitively and may repeat; the first matching key in any matching
// section wins. An absent key or file gives nullopt.
std::optional<std::string> ReadSettingValue(const fs::path& file, std::string_view section, std::string_view key)
{
    bool inSection = false;
    for (const std::string& line : SplitLines(ReadWholeFile(file))) {
        if (std::optional<std::string> name = SectionOf(line)) {
            inSection = EqualsNoCase(*name, section);
            continue;
        }
        std::string value;
        if (inSection && IsKeyLine(line, key, &value))
            return value;
    }
    return std::nullopt;
}

bool WriteSettingValue(const fs::path& file, std::string_view section, std::string_view key, std::string_view value,
                       std::string* error)
{
    // Only a file of the game's own is carried over: a link or anything else in its place
    // would have its target's text copied into the game's settings. The game writes a file
    // of its own there instead, and the target is left alone.
    std::error_code ec;
    // symlink_status does not follow a link, so a link counts as not own; so does a missing file,
    // and both start from no lines.
    const bool own = fs::is_regular_file(fs::symlink_status(file, ec));
    std::vector<std::string> lines = own ? SplitLines(ReadWholeFile(file)) : std::vector<std::string>{};
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    bool done = false;
    std::optional<size_t> sectionEnd;  // where a missing key of the section goes
    // The loop stops at the first matching key in a matching section, and only that line is
    // replaced. sectionEnd follows the last non-blank line of the last matching section seen.
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (std::optional<std::string> name = SectionOf(lines[i])) {
            inSection = EqualsNoCase(*name, section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (IsKeyLine(lines[i], key)) {
            lines[i] = keyLine;
            done = true;
        } else if (!Trim(lines[i]).empty()) {
            // Blank lines do not move sectionEnd: with "[Game]", "A=1", "", "[Other]" a new key
            // goes in at index 2, right after "A=1".
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), keyLine);
        } else {
            // With no such section anywhere, the header and the key are appended at the end.
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(keyLine);
        }
    }
    std::string text;
    // Every line, the last included, ends in CRLF.
    for (const std::string& line : lines)
        text += line + "\r\n";
    // The result of WriteFileAtomic is returned, with error as that call leaves it.
    return WriteFileAtomic(file, text, error);
}

std::vector<std::string> LanguageFileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An absent folder gives an empty list, and a directory error stops the scan with what was
    // found so far.
    if (!fs::is_directory(folder, ec))
        return names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A case-insensitive test on the last three letters only, so "DEU.LNG" is taken, as is any
        // name that merely ends in "lng".
        if (AsciiLower(name).ends_with("lng"))
            names.push_back(name);
    }
    // Sorted by lower-cased name, with equal names keeping scan order, so the order does not
    // depend on the file system's.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return AsciiLower(a) < AsciiLower(b); });
    return names;
}

std::vector<std::string> ListedLanguages(const std::vector<std::string>& names)
{
    struct TEntry {
        std::string Code;
        int Number;
    };
    std::vector<TEntry> entries;
    for (const std::string& name : names) {
        const std::string lower = AsciiLower(name);
        // A code is three letters; "ab.lng" names no language a button could stand for.
        if (!HasLanguageCode(lower) || lower.find("scn") != std::string::npos)
            continue;
        // Duplicate codes are kept: "deu_1.lng" and "deu.lng" both add "deu".
        entries.push_back({lower.substr(0, kCodeLength), ListNumber(name)});
    }
    // The smallest number first, the first in scan order among equals.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Number < b.Number; });
    // "fra_2.lng", "deu_1.lng" and "ita.lng" give numbers 2, 1 and 0, so the codes come out as
    // ita, deu, fra.
    std::vector<std::string> codes;
    for (const TEntry& entry : entries)
        codes.push_back(entry.Code);
    return codes;
}

// Takes every name whose first three letters match the code case-insensitively and that holds no
// "levels", in the order given; ApplyFiles follows that order.
std::vector<std::string> TranslationFiles(const std::vector<std::string>& names, std::string_view code)
{
    std::vector<std::string> files;
    for (const std::string& name : names) {
        const std::string lower = AsciiLower(name);
        if (lower.size() >= static_cast<size_t>(kCodeLength) &&
            EqualsNoCase(lower.substr(0, kCodeLength), code) && lower.find("levels") == std::string::npos)
            files.push_back(name);
    }
    return files;
}

// English gives the empty variant; any other code gives its lower-case form, so "DEU" gives "deu".
std::string FontVariantFor(std::string_view code)
{
    if (EqualsNoCase(std::string(code), kEnglish))
        return {};
    std::string lower(code);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

// Gives each code's name in its own language, with two codes for some; an unlisted code shows as
// its upper-case form, so "xyz" shows as "XYZ".
std::string LanguageName(std::string_view code)
{
    struct TName {
        const char* Code;
        const char* Name;
    };
    static constexpr TName kNames[] = {
        {"enu", "English"},    {"deu", "Deutsch"},   {"rus", "Русский"},   {"fra", "Français"},
        {"ita", "Italiano"},   {"esp", "Español"},   {"spa", "Español"},   {"nld", "Nederlands"},
        {"pol", "Polski"},     {"ptb", "Português"}, {"por", "Português"}, {"ces", "Čeština"},
        {"csy", "Čeština"},    {"sve", "Svenska"},   {"swe", "Svenska"},   {"ukr", "Українська"},
    };
    for (const TName& row : kNames)
        if (EqualsNoCase(row.Code, code))
            return row.Name;
    return UpperCode(code);
}

TLanguageWindow::TLanguageWindow(TScreenContext& context)
    : c_(context), methods_(context.Methods, *this, std::span<const TScreenMethod<TLanguageWindow>>(kMethods))
{
}

void TLanguageWindow::Start()
{
    const std::string stored = ReadSettingValue(SettingsFile(), kSettingsSection, kLanguageKey).value_or("");
    // Takes up to the first three characters of the stored value, lower-cased: "DEU" gives "deu",
    // and no stored value gives an empty code.
    LanguageCode = AsciiLower(stored.substr(0, std::min<size_t>(stored.size(), kCodeLength)));
    // Previous equals current at start, so RestorePreviousLanguage does nothing until a choice is
    // made.
    PreviousLanguageCode = LanguageCode;
    // A failure while building the buttons is logged and start-up goes on.
    LogAndCarryOn(c_.Log, "Error BuildLanguageList", [&] { BuildLanguageList(); });
}

void TLanguageWindow::BuildLanguageList()
{
    TQelInterfaceEngine& ui = c_.Interface;
    auto* panel = dynamic_cast<TQelForm*>(ui.GetObjectByName(kPanel));
    TQelObject* model = ui.GetObjectByName(kModelButton);
    // Without the panel or the English button nothing is built.
    if (!panel || !model)
        return;
    // Every radio button is hidden first, and only English and the languages found now are shown
    // again, so a button whose files are gone stays hidden.
    for (TQelInterfaceObject* child : panel->Childs)
        if (dynamic_cast<TQelRadioButton*>(child))
            child->SetVisible(false);
    ui.SetObjectProperty(kModelButton, "Visible", "True");
    ui.SetObjectProperty(kModelButton, "Left", IntToStr(kButtonLeft));

    const std::vector<std::string> codes = ListedLanguages(LanguageFileNames(LanguageFolder()));
    const int modelTop = static_cast<int>(VariantToInt(ui.GetObjectValue(kModelButton, "Top")));
    int made = 0;
    for (const std::string& code : codes) {
        // The English button is the model itself and is never copied.
        if (code == kEnglish)
            continue;
        const std::string name = kButtonPrefix + UpperCode(code);
        // A button left by an earlier build is shown and put at the first column's left. It keeps
        // its Top, is not counted in made and is not added to columns_ again.
        if (ui.GetObjectByName(name)) {
            ui.SetObjectProperty(name, "Visible", "True");
            ui.SetObjectProperty(name, "Left", IntToStr(kButtonLeft));
            continue;
        }
        // When AddObject fails, the language gets no button and made does not grow, so the next
        // language takes that place.
        if (ui.AddObject(name, kPanel, model->ClassName()) < 0)
            continue;
        // A copy of English in every published property but its own name and place.
        TQelObject* button = ui.GetObjectByName(name);
        for (const TQelPropInfo* property : model->Properties().All()) {
            // Name and ParentName stay as AddObject set them; every other value is copied as a
            // string.
            if (EqualsNoCase(property->Name, "Name") || EqualsNoCase(property->Name, "ParentName"))
                continue;
            try {
                SetPropValue(*button, *property, VariantToString(GetPropValue(*model, *property)));
            } catch (const std::exception&) {
                // A property the copy cannot take keeps its default.
            }
        }
        ++made;
        // With modelTop 100, made 3 gives Top 220 in column 0, and made 6 gives 100 + 240 - 240 =
        // 100, level with English, in column 1 at Left 230.
        const int column = made <= kRowsPerColumn ? 0 : 1;
        const int top = column == 0 ? modelTop + kButtonStep * made
                                    : modelTop + kButtonStep * made - kButtonStep * (kRowsPerColumn + 1);
        ui.SetObjectProperty(name, "Checked", "False");
        ui.SetObjectProperty(name, "Caption", LanguageName(code));
        ui.SetObjectProperty(name, "Top", IntToStr(top));
        ui.SetObjectProperty(name, "Left", IntToStr(kButtonLeft + kColumnStep * column));
        ui.SetObjectProperty(name, "Visible", "True");
        // Remembered so ArrangeLanguageButtons can move each button into its column again.
        columns_.emplace_back(name, column);
    }
    // The new buttons are linked to their parents and collected by the panel and the window before
    // the window refreshes.
    ui.SetParents();
    panel->CollectChilds();
    if (auto* window = dynamic_cast<TQelForm*>(ui.GetObjectByName(kWindow))) {
        window->CollectChilds();
        window->Refresh();
    }
}

void TLanguageWindow::ArrangeLanguageButtons()
{
    TQelInterfaceEngine& ui = c_.Interface;
    if (!ui.GetObjectByName(kModelButton))
        return;
    // Left and Width come from the English button as it stands now, after any translation file has
    // moved or resized it. Every made button follows, and column 1 sits 200 pixels to the right.
    const int left = static_cast<int>(VariantToInt(ui.GetObjectValue(kModelButton, "Left")));
    const std::string width = VariantToString(ui.GetObjectValue(kModelButton, "Width"));
    for (const auto& [name, column] : columns_) {
        if (!ui.GetObjectByName(name))
            continue;
        ui.SetObjectProperty(name, "Left", IntToStr(left + kColumnStep * column));
        ui.SetObjectProperty(name, "Width", width);
    }
}

bool TLanguageWindow::ApplyFiles(const std::vector<std::string>& names)
{
    bool found = false;
    // found turns true for each file matched, even when its pictures or modificator fail and are
    // only logged.
    for (const std::string& name : TranslationFiles(names, LanguageCode)) {
        const fs::path file = LanguageFolder() / name;
        LogAndCarryOn(c_.Log, "Error LoadLanguagePictures " + name, [&] { LoadLanguagePictures(file); });
        LogAndCarryOn(c_.Log, "Error LoadModificator " + name, [&] { c_.Interface.LoadModificator(file); });
        // Arranged again after each file, since each file may change the English button.
        ArrangeLanguageButtons();
        found = true;
    }
    return found;
}

void TLanguageWindow::ApplyLanguage()
{
    std::error_code ec;
    // Without the language folder nothing changes, not even Shell.Language or the font variant.
    if (!fs::is_directory(LanguageFolder(), ec))
        return;
    // The modificators are restored before any file of the code is applied.
    c_.Interface.RestoreModificators();
    const std::vector<std::string> names = LanguageFileNames(LanguageFolder());
    // English is the interface file itself: it needs no file of its own.
    if (!ApplyFiles(names) && !EqualsNoCase(LanguageCode, kEnglish)) {
        if (!LanguageCode.empty())
            c_.Log.WriteLog("Error ApplyLanguage: no translation for \"" + LanguageCode + "\", English instead");
        LanguageCode = kEnglish;
        LogAndCarryOn(c_.Log, "Error SaveLanguageToReg", [&] { SaveLanguageToReg(); });
        ApplyFiles(names);
    }
    // For "deu" the shell gets "DEU" and the font variant "deu", and "WLanguage_RBDEU" is checked;
    // for English the checked button is the model.
    c_.Shell.Language = UpperCode(LanguageCode);
    c_.Interface.FontVariant = FontVariantFor(LanguageCode);
    c_.Interface.SetObjectProperty(kButtonPrefix + UpperCode(LanguageCode), "Checked", "True");
    c_.Interface.RefreshForms();
}

void TLanguageWindow::SaveLanguageToReg()
{
    // A code under three characters, the empty one included, is not written.
    if (LanguageCode.size() < static_cast<size_t>(kCodeLength))
        return;
    std::string error;
    // A failed write throws; every caller in this file wraps the call in LogAndCarryOn.
    if (!WriteSettingValue(SettingsFile(), kSettingsSection, kLanguageKey, LanguageCode.substr(0, kCodeLength), &error))
        throw TQelException("Exception Error in TQelGameEngine.SaveLanguageToReg. " + error);
}

void TLanguageWindow::LoadLanguagePictures(const fs::path& file)
{
    TQelParser document;
    document.LoadFromText(ReadWholeFile(file));
    // Only a file whose top element is "QelInterface" is read for pictures.
    const TQelXMLTag* root = document.GetChildByName("QelInterface");
    if (!root)
        return;
    // When any child is a TQelDefaults object, the first child is skipped, wherever that object
    // stands.
    bool skipFirst = false;
    for (const auto& child : root->Children)
        if (child->Name == "o" && child->AttributeValue("c") == "TQelDefaults")
            skipFirst = true;
    for (size_t i = skipFirst ? 1 : 0; i < root->Children.size(); ++i) {
        const TQelXMLTag& object = *root->Children[i];
        // Only "o" elements with properties are looked at, and only their three picture
        // properties.
        if (object.Name != "o" || object.Children.empty())
            continue;
        for (const auto& p : object.Children) {
            const std::string property = p->AttributeValue("n");
            if (property != "Picture" && property != "MouseOverPicture" && property != "MouseDownPicture")
                continue;
            const std::string picture = Trim(p->Text);
            if (picture.empty())
                continue;
            // Names from a data file stay inside the language folder.
            if (!IsBareFileName(picture)) {
                c_.Log.WriteLog("Error LoadLanguagePictures: \"" + picture + "\" is not a bare file name");
                continue;
            }
            std::error_code ec;
            const fs::path path = LanguageFolder() / picture;
            // A name that is not a file in the language folder is skipped without a log line.
            if (!fs::is_regular_file(path, ec))
                continue;
            // Loaded once under its own name; the picture it replaces stays loaded, so
            // every widget that still shows that one draws on.
            if (c_.Surfaces.IndexOfSurface(picture) >= 0)
                continue;
            // The extension decides the loader, case-insensitively: "a.JPG" goes to the JPEG
            // loader and "a.png" to the PNG one. Any other ending counts as not loaded and is
            // logged.
            const std::string upper = UpperCode(picture);
            const bool loaded = upper.ends_with("JPG") ? c_.Surfaces.LoadJpgFromFile(picture, path)
                                                       : upper.ends_with("PNG") && c_.Surfaces.LoadPngFromFile(picture, path);
            if (!loaded)
                c_.Log.WriteLog("Error LoadLanguagePictures: " + picture + " does not load");
        }
    }
}

void TLanguageWindow::WLanguage_BOk_MouseUp()
{
    TQelInterfaceEngine& ui = c_.Interface;
    std::string chosen;
    // The checked radio button whose name has the prefix gives the three letters after it, so
    // "WLanguage_RBDEU" gives "DEU"; with several checked, the last in the panel wins.
    if (auto* panel = dynamic_cast<TQelForm*>(ui.GetObjectByName(kPanel)))
        for (TQelInterfaceObject* child : panel->Childs)
            if (auto* button = dynamic_cast<TQelRadioButton*>(child);
                button && button->Checked() && button->Name().starts_with(kButtonPrefix))
                chosen = button->Name().substr(std::string_view(kButtonPrefix).size(), kCodeLength);
    // No choice, or the code already in use, changes nothing, and the window is still hidden.
    if (!chosen.empty() && !EqualsNoCase(chosen, LanguageCode)) {
        // Kept before the change so RestorePreviousLanguage can return to it.
        PreviousLanguageCode = LanguageCode;
        LanguageCode = AsciiLower(chosen);
        ApplyLanguage();
        LogAndCarryOn(c_.Log, "Error SaveLanguageToReg", [&] { SaveLanguageToReg(); });
        if (OnLanguageChanged)
            OnLanguageChanged();
    }
    // The window is hidden only while it is shown.
    if (const auto* window = dynamic_cast<const TQelForm*>(ui.GetObjectByName(kWindow)); window && ui.IsShown(window))
        ui.HideModal(kWindow);
    c_.Commands.MarkWholeScreen();
}

void TLanguageWindow::RestorePreviousLanguage()
{
    // An empty code was never chosen: the start-up's English stays.
    if (PreviousLanguageCode.empty() || EqualsNoCase(PreviousLanguageCode, LanguageCode))
        return;
    // PreviousLanguageCode is left as it is, so a second call finds the codes equal and does
    // nothing.
    LanguageCode = PreviousLanguageCode;
    ApplyLanguage();
    LogAndCarryOn(c_.Log, "Error SaveLanguageToReg", [&] { SaveLanguageToReg(); });
    if (OnLanguageChanged)
        OnLanguageChanged();
    c_.Commands.MarkWholeScreen();
}
