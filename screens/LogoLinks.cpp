// The logo labels of "AddLogo.xml" and the safety test in front of the desktop's opener.
#include "screens/LogoLinks.h"

#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Services.h"
#include "foundation/Text.h"
#include "graphics/SurfEngine.h"
#include "interface/QelForm.h"
#include "interface/QelInterfaceEngine.h"
#include "screens/LanguageWindow.h"
#include "text/QelFont.h"
#include "text/QelFontEngine.h"

#include <array>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each logo label is named this prefix followed by its entry's index in the file; AddLogoMouseUp
// reads the number back to find the label's link.
constexpr const char* kLogoPrefix = "AddLogo";
// This script is set as a label's OnMouseUp; it calls the method that kMethods registers under the
// same name.
constexpr const char* kLogoScript = "ExecMethod Method=\"AddLogoMouseUp\";";
constexpr const char* kLogoFont = "QelUnicode";
constexpr const char* kOpaque = "255";

// Binds the script name AddLogoMouseUp to the member function; every name a label's script calls
// must be listed here.
constexpr std::array<TScreenMethod<TLogoLinks>, 1> kMethods{{
    {"AddLogoMouseUp", &TLogoLinks::AddLogoMouseUp},
}};

// Addresses the desktop opens in a browser or a mail program, never as a program.
bool IsWebAddress(std::string_view target)
{
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (StartsWithNoCase(target, scheme) && target.size() > scheme.size()) {
            // Spaces and control characters have no place in an address; an opener
            // might cut the text there and read the rest as something else.
            for (unsigned char ch : target)
                if (ch <= ' ' || ch == 0x7F)
                    return false;
            return true;
        }
    return false;
}

// A mail program asked to open "mailto:...?attach=/home/me/.ssh/id_rsa" may send that
// file with the mail: every "attach" or "attachment" parameter of a mailto: address goes,
// whatever its letter case; the other parameters (subject, body) stay in their order.
std::string WithoutAttachments(const std::string& address)
{
    // Only a mailto: address that has a query is rebuilt; any other address, including an http
    // address with a query, comes back unchanged.
    const size_t query = address.find('?');
    if (!StartsWithNoCase(address, "mailto:") || query == std::string::npos)
        return address;
    std::string kept = address.substr(0, query);
    char separator = '?';
    size_t start = query + 1;
    while (start <= address.size()) {
        size_t end = address.find('&', start);
        if (end == std::string::npos)
            end = address.size();
        const std::string_view parameter = std::string_view(address).substr(start, end - start);
        // The name is the text before the first '=', or the whole parameter when it has no '=', so
        // a bare "attach" is dropped as well.
        const std::string name = AsciiLower(parameter.substr(0, parameter.find('=')));
        if (!parameter.empty() && name != "attach" && name != "attachment") {
            kept += separator;
            kept += parameter;
            separator = '&';
        }
        start = end + 1;
    }
    return kept;
}

bool IsDocumentName(std::string_view name)
{
    const std::string lower = AsciiLower(name);
    // Matched on the lower-cased name, so "README.TXT" counts as a document.
    for (std::string_view extension : {".htm", ".html", ".pdf", ".txt"})
        if (lower.ends_with(extension))
            return true;
    return false;
}

std::string PercentEncodedPath(const fs::path& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Works on the bytes of path.string(): letters, digits and / - _ . ~ stay as they are, and
    // every other byte becomes %XX in upper-case hex, so a space gives %20 and each byte of a
    // multibyte UTF-8 character is encoded on its own.
    for (unsigned char ch : path.string()) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~';
        if (plain) {
            encoded += static_cast<char>(ch);
        } else {
            encoded += '%';
            encoded += kHex[ch >> 4];
            encoded += kHex[ch & 0x0F];
        }
    }
    return encoded;
}

// The "URL=" line of an internet shortcut.
std::string ShortcutAddress(const fs::path& file)
{
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
    // An unreadable file gives an empty address, which IsWebAddress then refuses.
    if (!bytes)
        return {};
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(lines, line);) {
        // Each line is trimmed before the test, so indented lines and lines ending in a carriage
        // return still match; only the first "URL=" line counts.
        const std::string trimmed = Trim(line);
        if (StartsWithNoCase(trimmed, "URL="))
            return Trim(std::string_view(trimmed).substr(4));
    }
    return {};
}

int32_t AttributeInt(const TQelXMLTag& tag, std::string_view name, bool& ok)
{
    const std::optional<int64_t> value = StrictInt(Trim(tag.AttributeValue(name)));
    // ok is only ever set to false, never back to true, so a caller that reads several attributes
    // with one flag learns whether any of them failed; a value outside the int32 range gives 0 and
    // a failure.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) {
        ok = false;
        return 0;
    }
    return static_cast<int32_t>(*value);
}

}  // namespace

std::optional<std::string> SafeLinkTarget(const TLogoLink& link, const fs::path& programFolder, std::string* why)
{
    // Each refusal stores its reason in why, when the caller passed one, and returns no target.
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // A link not marked as lying in the program folder, which is one whose URL tag has a Source
    // attribute, may only be a web address, and a mailto: address loses its attachments.
    if (!link.InProgramFolder)
        return IsWebAddress(link.Target) ? std::optional<std::string>(WithoutAttachments(link.Target))
                                         : refuse("only http:, https: and mailto: addresses open");
    if (!IsBareFileName(link.Target))
        return refuse("a document of the program folder is named by its bare name");
    // The target must be a bare file name; it is joined onto the program folder and must name an
    // existing regular file there.
    const fs::path file = programFolder / link.Target;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return refuse("there is no such document in the program folder");
    // A ".url" shortcut opens as the address on its URL= line, and that address must pass the same
    // web-address test.
    if (AsciiLower(link.Target).ends_with(".url")) {
        const std::string address = ShortcutAddress(file);
        if (!IsWebAddress(address))
            return refuse("the shortcut's address is not an http:, https: or mailto: address");
        return WithoutAttachments(address);
    }
    if (!IsDocumentName(link.Target))
        return refuse("only documents (htm, html, pdf, txt) of the program folder open");
    return "file://" + PercentEncodedPath(fs::absolute(file, ec).lexically_normal());
}

TLogoLinks::TLogoLinks(TScreenContext& context)
    : c_(context), methods_(context.Methods, *this, std::span<const TScreenMethod<TLogoLinks>>(kMethods))
{
}

std::string TLogoLinks::ResolveRegistryPath(const std::string& path) const
{
    // "ROOT\key\path.value": the root is dropped; key and value live in the settings file.
    const size_t slash = path.find('\\');
    if (slash == std::string::npos)
        return path;
    const std::string rest = path.substr(slash + 1);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return path;
    // A missing file, section or key gives an empty target, which SafeLinkTarget then refuses.
    return ReadSettingValue(c_.UserFolder / kSettingsFileName, rest.substr(0, dot), rest.substr(dot + 1)).value_or("");
}

void TLogoLinks::LoadLogoLinks(const fs::path& path)
{
    std::error_code ec;
    // A missing file means no logos and writes nothing to the log; a failure inside the lambda is
    // written to the log under the given label.
    if (!fs::exists(path, ec))
        return;
    LogAndCarryOn(c_.Log, "Error LoadLogoLinks", [&] {
        std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
        TQelParser document;
        if (bytes)
            document.LoadFromText(std::string(bytes->begin(), bytes->end()));
        if (document.ChildCount() == 0)
            throw TQelException(path.string() + "XML file does not has tags!");
        const TQelXMLTag& root = *document.GetChild(0);
        // links_ gets one slot per child entry, so the label of entry i, AddLogo<i>, finds its
        // link at links_[i]; an entry without a URL tag keeps a default link and gets no click
        // script.
        links_.assign(root.ChildCount(), TLogoLink{});
        pictures_.clear();
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            const TQelXMLTag& entry = *root.GetChild(static_cast<long>(i));
            if (const TQelXMLTag* url = entry.GetChildByName("URL")) {
                const std::string text = Trim(url->Text);
                const std::string source = url->AttributeValue("Source");
                // With no Source attribute the text names a document in the program folder;
                // Source="registry", in any case, reads the address from the settings file; any
                // other Source takes the text as it is, as a web address.
                if (!url->GetAttributeByName("Source"))
                    links_[i] = {text, true};
                else if (EqualsNoCase(source, "registry"))
                    links_[i] = {ResolveRegistryPath(text), false};
                else
                    links_[i] = {text, false};
            }
            // Only entries named exactly Logo get a label, though an entry of any name can fill
            // its link slot.
            if (entry.Name == "Logo")
                PlaceLogo(i, entry);
        }
    });
}

std::string TLogoLinks::LoadLogoPicture(const std::string& name)
{
    // The trimmed, lower-cased name serves as both the surface name and the file name, so
    // references that differ only in case share one surface.
    const std::string lower = AsciiLower(Trim(name));
    if (lower.empty())
        return {};
    // A surface that is already loaded is reused and is not added to pictures_ a second time.
    if (c_.Surfaces.IndexOfSurface(lower) < 0) {
        // A logo picture comes with the game's data or lies beside the program; either way
        // it is named by a bare name.
        const fs::path file = c_.ProgramFolder / lower;
        std::error_code ec;
        bool loaded = false;
        // The game's data is tried first, then a file beside the program; there a name ending in
        // "png" loads as PNG and anything else loads as JPEG, and a name that is not bare never
        // loads.
        if (IsBareFileName(lower) && c_.Data.Exists(lower))
            loaded = c_.Surfaces.LoadSurfFromFileOrFileFolder(c_.Data, lower, lower);
        else if (IsBareFileName(lower) && fs::is_regular_file(file, ec))
            loaded = lower.ends_with("png") ? c_.Surfaces.LoadPngFromFile(lower, file)
                                            : c_.Surfaces.LoadJpgFromFile(lower, file);
        // A picture that does not load is logged, and the empty name leaves the label without that
        // picture.
        if (!loaded) {
            c_.Log.WriteLog("Error LoadLogoLinks: the picture \"" + name + "\" does not load");
            return {};
        }
        pictures_.push_back(lower);
    }
    return lower;
}

void TLogoLinks::PlaceLogo(size_t index, const TQelXMLTag& entry)
{
    TQelInterfaceEngine& ui = c_.Interface;
    const TQelXMLTag* position = entry.GetChildByName("Position");
    const TQelXMLTag* parentTag = entry.GetChildByName("Parent");
    // An entry without a Position holding both x and y, or without a Parent, is skipped silently;
    // the parent must also be a form, and both numbers must parse.
    if (!position || !parentTag || !position->GetAttributeByName("x") || !position->GetAttributeByName("y"))
        return;
    bool ok = true;
    const int32_t x = AttributeInt(*position, "x", ok);
    const int32_t y = AttributeInt(*position, "y", ok);
    const std::string parentName = Trim(parentTag->Text);
    auto* parent = dynamic_cast<TQelForm*>(ui.GetObjectByName(parentName));
    if (!ok || !parent)
        return;
    const std::string name = kLogoPrefix + std::to_string(index);
    // A label is created only once; a later load of the file reuses it and only updates its
    // properties. SetParents, CollectChilds and Refresh make the new label one of its parent's
    // children.
    if (!ui.GetObjectByName(name)) {
        if (ui.AddObject(name, parentName, "TQelLabel") < 0)
            return;
        ui.SetObjectProperty(name, "Alpha", kOpaque);
        ui.SetObjectProperty(name, "PictureAlpha", kOpaque);
        ui.SetParents();
        parent->CollectChilds();
        parent->Refresh();
    }
    ui.SetObjectProperty(name, "Left", std::to_string(x));
    ui.SetObjectProperty(name, "Top", std::to_string(y));

    std::string picture;
    if (const TQelXMLTag* tag = entry.GetChildByName("Picture"))
        picture = LoadLogoPicture(tag->Text);
    // Picture is set even when it is empty, so a reload clears a picture that no longer loads.
    ui.SetObjectProperty(name, "Picture", picture);
    if (int32_t w = 0, h = 0; !picture.empty() && c_.Surfaces.GetSurfaceSize(picture, w, h)) {
        ui.SetObjectProperty(name, "Width", std::to_string(w));
        ui.SetObjectProperty(name, "Height", std::to_string(h));
    }
    // The hover and pressed pictures fall back to the normal picture when they are absent or fail
    // to load.
    std::string over = picture, down = picture;
    if (const TQelXMLTag* tag = entry.GetChildByName("PictureMouseOn"))
        if (std::string loaded = LoadLogoPicture(tag->Text); !loaded.empty())
            over = loaded;
    if (const TQelXMLTag* tag = entry.GetChildByName("PictureMouseDown"))
        if (std::string loaded = LoadLogoPicture(tag->Text); !loaded.empty())
            down = loaded;
    ui.SetObjectProperty(name, "MouseOverPicture", over);
    ui.SetObjectProperty(name, "MouseDownPicture", down);
    ui.SetObjectProperty(name, "Visible", "True");

    std::string caption;
    if (const TQelXMLTag* tag = entry.GetChildByName("Caption")) {
        caption = Trim(tag->Text);
        // With a caption, Width and Height come from the font's text width and height, replacing
        // the picture's size set above; the text is measured in UTF-16.
        if (!picture.empty())
            ui.SetObjectProperty(name, "AutoSize", "asPicture");
        ui.SetObjectProperty(name, "FontName", kLogoFont);
        if (const TQelFont* font = c_.Fonts.GetFontByName(kLogoFont)) {
            ui.SetObjectProperty(name, "Width", std::to_string(font->GetTextWidth(Utf8ToUtf16(caption))));
            ui.SetObjectProperty(name, "Height", std::to_string(font->Height));
        }
    }
    // Caption is always written, and is empty without a Caption tag, so a reload clears an old
    // caption.
    ui.SetObjectProperty(name, "Caption", caption);
    if (const TQelXMLTag* colour = entry.GetChildByName("Color")) {
        bool colourOk = true;
        if (colour->GetAttributeByName("Caption"))
            if (const int32_t value = AttributeInt(*colour, "Caption", colourOk); colourOk)
                ui.SetObjectProperty(name, "Color", std::to_string(value));
        // colourOk is reset here so that a bad Caption colour does not keep the mouse-over colour
        // from being set.
        colourOk = true;
        if (colour->GetAttributeByName("MouseOverCaption"))
            if (const int32_t value = AttributeInt(*colour, "MouseOverCaption", colourOk); colourOk)
                ui.SetObjectProperty(name, "MouseOverColor", std::to_string(value));
    }
    // Only entries with a URL tag become clickable.
    if (entry.GetChildByName("URL"))
        ui.SetObjectProperty(name, "OnMouseUp", kLogoScript);
}

void TLogoLinks::AddLogoMouseUp()
{
    const std::string& sender = c_.Interface.ScriptSenderName();
    // Only senders named AddLogo plus a number inside links_ count: with four links, "AddLogo3"
    // opens links_[3], while "AddLogo4" does nothing.
    if (!sender.starts_with(kLogoPrefix))
        return;
    const std::optional<int64_t> number = StrictInt(std::string_view(sender).substr(std::string_view(kLogoPrefix).size()));
    if (!number || *number < 0 || static_cast<uint64_t>(*number) >= links_.size())
        return;
    const TLogoLink& link = links_[static_cast<size_t>(*number)];
    std::string why;
    // A refused target is logged with the reason from SafeLinkTarget and never reaches the opener.
    const std::optional<std::string> target = SafeLinkTarget(link, c_.ProgramFolder, &why);
    if (!target) {
        c_.Log.WriteLog("Error AddLogoMouseUp: \"" + link.Target + "\" not opened: " + why);
        return;
    }
    // A missing opener, or one that reports failure, is only logged.
    if (!opener_ || !opener_->Open(*target))
        c_.Log.WriteLog("Error AddLogoMouseUp: the desktop did not open \"" + *target + "\"");
}
