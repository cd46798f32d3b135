// glimmora-tool layout-check: every window of the game's interface laid out with the fonts
// the game loads (and a translation applied as the game applies it), then measured with
// the widgets' own text layout: captions that do not fit, glyphs a font lacks, visible
// siblings drawn over each other, and pictures or fonts the data lacks.
//
// Which widgets may lie on which:
//   - a backdrop (a label that shows only a picture and does nothing when pressed, or a
//     form's own picture) carries whatever is drawn after it, but what lies on it must lie
//     wholly on it: half on a card and half off it is a button straddling the card's edge;
//   - a widget whose Style says "Overlay" is meant to float over its siblings (a badge on a
//     corner, a hint over a panel) and is never reported for lying on one;
//   - the pages of one TabGroup are shown one at a time: each is checked as shown, and two
//     pages of one group are never compared;
//   - an effect widget plays over the widget it decorates and takes no part.
// Hidden widgets do not take part in the overlap check (the code shows them when it needs
// them), but their captions are measured: they are shown sooner or later. The windows that
// only store captions for the code to copy elsewhere are never shown: their places and
// sizes mean nothing, so only the glyphs of their captions are checked.
#include "tools/glimmora-tool/ToolCommand.h"

#include "foundation/QelLog.h"
#include "foundation/Text.h"
#include "interface/QelEffectWidget.h"
#include "interface/QelForm.h"
#include "interface/QelLabel.h"
#include "interface/QelRichLabel.h"
#include "screens/LanguageWindow.h"
#include "tools/glimmora-tool/ToolInterface.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kInterfaceFile = "Glimmora.li";
constexpr const char* kEnglish = "enu";
constexpr const char* kOverlayStyle = "Overlay";
constexpr int32_t kPictureMargin = 8;
const char* const kCaptionStores[] = {"WResource", "WResource2", "WDialogText"};

// Captions of those windows that the code writes into labels of shown windows: every
// caption named Source followed by a number or a word (a shop's name, a day's) is laid out
// in each of the labels the code writes it into.
struct TCopiedCaptions {
    const char* Source;
    std::vector<const char*> Labels;
};
const TCopiedCaptions kCopiedCaptions[] = {
    {"WResource_LShopName",
     {"WChangePlayer_LShopName", "WContinue_LShopName", "WLevelComplete_LBoutiqueName",
      "WBonusLevelComplete_LShopName"}},
    {"WResource_LDay",
     {"WChangePlayer_LLevelCount", "WContinue_LLevelCount", "WBeforeLevel_LDay", "WLevelComplete_LDayOfWeak",
      "WBonusLevelComplete_LDay", "WGameOver_LDayOfWeak"}},
};

std::string Utf8(const std::u16string& text)
{
    return PropWideToUtf8(text);
}

TRect Union(const TRect& a, const TRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

bool Overlap(const TRect& a, const TRect& b)
{
    return !Intersect(a, b).IsEmpty();
}

std::string Hex(char16_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(c >> shift) & 15];
    return text;
}

// The caption as the label wraps it: trailing blanks dropped, CR LF pairs and TABs read as
// spaces. The lines the label made are pieces of this text.
std::u16string WrappedText(const std::u16string& caption)
{
    std::u16string text;
    for (size_t k = 0; k < caption.size(); ++k) {
        if (caption[k] == u'\r' && k + 1 < caption.size() && caption[k + 1] == u'\n') {
            text += u' ';
            ++k;
        } else {
            text += caption[k] == u'\t' ? u' ' : caption[k];
        }
    }
    while (!text.empty() && text.back() <= 32)
        text.pop_back();
    return text;
}

// The first word the label's lines cut in two, as "front/back"; nothing when every line
// ends where a space was.
std::optional<std::u16string> BrokenWord(const std::u16string& text, const std::vector<TTextBlock>& lines)
{
    size_t at = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t start = text.find(lines[k].Text, at);
        if (start == std::u16string::npos)
            return std::nullopt;
        const size_t end = start + lines[k].Text.size();
        at = end;
        if (k + 1 == lines.size() || end >= text.size() || text[end] == u' ' || lines[k].Text.empty())
            continue;
        size_t front = lines[k].Text.rfind(u' ');
        front = front == std::u16string::npos ? 0 : front + 1;
        const std::u16string& next = lines[k + 1].Text;
        return lines[k].Text.substr(front) + u"/" + next.substr(0, next.find(u' '));
    }
    return std::nullopt;
}

// One drawn piece of a window for the overlap check: a widget's picture and text together.
struct TLeaf {
    const TQelInterfaceObject* Widget = nullptr;
    TRect Rect;
    bool Backdrop = false;
    bool Overlay = false;
};

class TLayoutChecker {
public:
    explicit TLayoutChecker(TToolInterface& ui) : ui_(ui), engine_(ui.Engine) {}

    void CheckWindow(TQelForm& window)
    {
        window_ = window.Name();
        store_ = std::find(std::begin(kCaptionStores), std::end(kCaptionStores), window_) != std::end(kCaptionStores);
        CheckWidgets(window);
        if (!store_)
            CheckSiblings(window);
    }

    // Each caption the code copies into the label, laid out there with its whole window.
    void CheckCopiedCaptions(const std::string& source, const std::string& labelName)
    {
        auto* label = dynamic_cast<TQelLabel*>(engine_.GetObjectByName(labelName));
        if (!label)
            return;
        TQelInterfaceObject* window = label;
        while (auto* parent = dynamic_cast<TQelInterfaceObject*>(window->ParentObject))
            window = parent;
        auto* form = dynamic_cast<TQelForm*>(window);
        if (!form)
            return;
        const std::u16string own = label->Caption();
        for (const auto& object : engine_.Objects) {
            auto* copy = dynamic_cast<const TQelLabel*>(object.get());
            if (!copy || !copy->Name().starts_with(source) || copy->Name().size() == source.size())
                continue;
            label->SetCaption(copy->Caption());
            CheckWindow(*form);
        }
        label->SetCaption(own);
    }

    std::vector<std::string> Findings;

private:
    // A finding is told once, however many of the copied captions lead to it.
    void Report(const std::string& what)
    {
        const std::string line = window_ + ": " + what;
        if (std::find(Findings.begin(), Findings.end(), line) == Findings.end())
            Findings.push_back(line);
    }

    // Pictures, fonts and captions of the form and of everything below it, shown or not.
    void CheckWidgets(TQelInterfaceObject& widget)
    {
        // A form's list takes in its children's pictures; each child names its own below.
        const bool isForm = dynamic_cast<TQelForm*>(&widget) != nullptr;
        const std::vector<std::string> pictures = isForm ? std::vector{widget.Picture()} : widget.GetPictures();
        for (const std::string& picture : pictures)
            if (!picture.empty() && !ui_.HasPicture(picture))
                Report(widget.Name() + " names the picture " + picture + ", which the archive lacks");
        if (auto* rich = dynamic_cast<TQelRichLabel*>(&widget))
            CheckRichCaption(*rich);
        else if (auto* label = dynamic_cast<TQelLabel*>(&widget))
            CheckCaption(*label);
        if (auto* form = dynamic_cast<TQelForm*>(&widget))
            for (TQelInterfaceObject* child : form->Childs)
                CheckWidgets(*child);
    }

    // False (and reported) when the label names a font the game does not load.
    IQelTextFont* LabelFont(const TQelLabel& label)
    {
        if (label.FontName().empty())
            return nullptr;
        IQelTextFont* font = engine_.FindFont(label.FontName());
        if (!font)
            Report(label.Name() + " names the font " + label.FontName() + ", which the game does not load");
        return font;
    }

    void CheckGlyphs(const TQelLabel& label, const IQelTextFont& font, const std::string& fontName,
                     const std::u16string& text)
    {
        std::u16string lacking;
        for (char16_t c : text)
            if (c > 32 && !font.IsCharPresent(c) && lacking.find(c) == std::u16string::npos)
                lacking += c;
        for (char16_t c : lacking)
            Report(label.Name() + ": the font " + fontName + " lacks " + Hex(c) + " '" + Utf8(std::u16string(1, c)) +
                   "' of \"" + Utf8(label.Caption()) + "\"");
    }

    // Where the label's text is drawn (as its Draw places the lines); the lines' union.
    static TRect TextRect(const TQelLabel& label, const IQelTextFont& font)
    {
        int32_t dx = 0, dy = 0;
        // Check boxes and radio buttons move their lines by the text shift once more.
        if (dynamic_cast<const TQelCheckBox*>(&label) || dynamic_cast<const TQelRadioButton*>(&label)) {
            dx = label.TextShiftLeft();
            dy = label.TextShiftTop();
        }
        TRect rect;
        for (const TTextBlock& line : label.Lines())
            rect = Union(rect,
                         MakeRect(label.AbsLeft + line.X + dx, label.AbsTop + line.Y + dy, line.Width, font.Height()));
        return rect;
    }

    static TRect RichTextRect(const TQelRichLabel& label, TQelInterfaceEngine& engine)
    {
        TRect rect;
        const int32_t shift = label.LayoutShift();
        for (const TRichTextBlock& block : label.Blocks()) {
            if (block.Text.empty())
                continue;
            IQelTextFont* font = block.FontName.empty() ? nullptr : engine.FindFont(block.FontName);
            if (!font)
                font = label.Font();
            if (!font)
                continue;
            rect = Union(rect,
                         MakeRect(label.AbsLeft + label.TextShiftLeft() + block.X,
                                  label.AbsTop + label.TextShiftTop() + block.Y + shift, block.Width, font->Height()));
        }
        return rect;
    }

    // The text must stay inside the widget's box; a caption drawn on the widget's own
    // picture (a button, a tab: a picture at least half the box wide, not an icon beside
    // the text) must also keep clear of that picture's ends, which are rounded or slanted,
    // by kPictureMargin.
    void CheckFit(const TQelLabel& label, const TRect& text, int32_t lineCount)
    {
        if (text.IsEmpty())
            return;
        TRect area = label.ScreenRect();
        const bool boxed = dynamic_cast<const TQelCheckBox*>(&label) || dynamic_cast<const TQelRadioButton*>(&label);
        if (!boxed && !label.Picture().empty() && ui_.HasPicture(label.Picture())) {
            const TQelSize size = ui_.Host.GetPictureSize(label.Picture());
            const int32_t left = label.AbsLeft + label.PictureX;
            if (size.Width * 2 >= label.Width()) {
                area.Left = std::max(area.Left, left + kPictureMargin);
                area.Right = std::min(area.Right, left + size.Width - kPictureMargin);
            }
        }
        const std::string caption = "\"" + Utf8(label.Caption()) + "\"";
        if (text.Left < area.Left || text.Right > area.Right)
            Report(label.Name() + ": " + caption + " is too wide: " + std::to_string(text.Width()) +
                   " px for a text area of " + std::to_string(area.Width()));
        if (text.Top < area.Top || text.Bottom > area.Bottom)
            Report(label.Name() + ": " + caption + " is too tall: " + std::to_string(lineCount) + " line(s), " +
                   std::to_string(text.Height()) + " px for a text area of " + std::to_string(area.Height()));
    }

    void CheckCaption(const TQelLabel& label)
    {
        const std::u16string& caption = label.DisplayedCaption();
        if (caption.empty())
            return;
        IQelTextFont* font = LabelFont(label);
        if (!font)
            return;
        CheckGlyphs(label, *font, label.FontName(), caption);
        if (store_)
            return;
        CheckFit(label, TextRect(label, *font), static_cast<int32_t>(label.Lines().size()));
        if (auto broken = BrokenWord(WrappedText(caption), label.Lines()))
            Report(label.Name() + ": \"" + Utf8(label.Caption()) + "\" breaks a word: " + Utf8(*broken));
    }

    void CheckRichCaption(const TQelRichLabel& label)
    {
        if (label.DisplayedCaption().empty())
            return;
        if (!LabelFont(label))
            return;
        if (!label.LayoutError().empty())
            Report(label.Name() + ": the caption does not lay out: " + label.LayoutError());
        int32_t lastY = 0, lines = 0;
        for (const TRichTextBlock& block : label.Blocks()) {
            IQelTextFont* font = block.FontName.empty() ? nullptr : engine_.FindFont(block.FontName);
            if (!block.FontName.empty() && !font)
                Report(label.Name() + " names the font " + block.FontName + ", which the game does not load");
            if (!font)
                font = label.Font();
            CheckGlyphs(label, *font, block.FontName.empty() ? label.FontName() : block.FontName, block.Text);
            if (lines == 0 || block.Y != lastY)
                ++lines;
            lastY = block.Y;
        }
        CheckFit(label, RichTextRect(label, engine_), lines);
    }

    // The drawn pieces of a visible widget: for a form its picture and its children's.
    void CollectLeaves(const TQelInterfaceObject& widget, std::vector<TLeaf>& leaves)
    {
        if (dynamic_cast<const TQelEffect*>(&widget))
            return;
        const bool overlay = widget.Style.find(kOverlayStyle) != std::string::npos;
        TRect picture;
        if (!widget.Picture().empty() && ui_.HasPicture(widget.Picture())) {
            const TQelSize size = ui_.Host.GetPictureSize(widget.Picture());
            picture =
                MakeRect(widget.AbsLeft + widget.PictureX, widget.AbsTop + widget.PictureY, size.Width, size.Height);
        }
        if (auto* form = dynamic_cast<const TQelForm*>(&widget)) {
            if (!picture.IsEmpty())
                leaves.push_back({&widget, picture, true, overlay});
            for (const TQelInterfaceObject* child : form->Childs)
                if (Shown(*child))
                    CollectLeaves(*child, leaves);
            return;
        }
        if (auto* rich = dynamic_cast<const TQelRichLabel*>(&widget)) {
            leaves.push_back({&widget, Union(picture, RichTextRect(*rich, engine_)), false, overlay});
        } else if (auto* label = dynamic_cast<const TQelLabel*>(&widget)) {
            IQelTextFont* font = label->Font();
            const TRect text = font ? TextRect(*label, *font) : TRect{};
            // A picture that is not pressed and carries no text is a backdrop.
            const bool backdrop =
                text.IsEmpty() && label->OnMouseUp.empty() && label->OnMouseDown.empty() && label->HotKeys.empty();
            const TRect drawn = Union(picture, text);
            if (!drawn.IsEmpty())
                leaves.push_back({&widget, drawn, backdrop, overlay});
        } else {
            leaves.push_back({&widget, Union(picture, widget.ScreenRect()), false, overlay});
        }
    }

    static bool Shown(const TQelInterfaceObject& widget)
    {
        return widget.Visible() || dynamic_cast<const TQelTabForm*>(&widget);
    }

    static bool SamePageGroup(const TQelInterfaceObject& a, const TQelInterfaceObject& b)
    {
        auto* pageA = dynamic_cast<const TQelTabForm*>(&a);
        auto* pageB = dynamic_cast<const TQelTabForm*>(&b);
        return pageA && pageB && pageA->TabGroup == pageB->TabGroup;
    }

    // Each pair of shown children of every form: what is drawn later must not cover what is
    // drawn earlier.
    void CheckSiblings(const TQelForm& form)
    {
        std::vector<const TQelInterfaceObject*> shown;
        for (const TQelInterfaceObject* child : form.Childs)
            if (Shown(*child))
                shown.push_back(child);
        std::vector<std::vector<TLeaf>> leaves(shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            CollectLeaves(*shown[i], leaves[i]);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (!SamePageGroup(*shown[i], *shown[j]))
                    ComparePieces(leaves[i], leaves[j]);
        for (const TQelInterfaceObject* child : shown)
            if (auto* childForm = dynamic_cast<const TQelForm*>(child))
                CheckSiblings(*childForm);
    }

    void ComparePieces(const std::vector<TLeaf>& earlier, const std::vector<TLeaf>& later)
    {
        for (const TLeaf& under : earlier)
            for (const TLeaf& over : later) {
                if (!Overlap(under.Rect, over.Rect) || under.Overlay || over.Overlay)
                    continue;
                if (under.Backdrop && !over.Backdrop) {
                    if (!Inside(over.Rect, under.Rect))
                        Report(over.Widget->Name() + " sticks out of " + under.Widget->Name());
                } else if (!under.Backdrop || !over.Backdrop) {
                    Report(over.Widget->Name() + " overlaps " + under.Widget->Name());
                }
            }
    }

    TToolInterface& ui_;
    TQelInterfaceEngine& engine_;
    std::string window_;
    bool store_ = false;
};

// The translation files of code from the language folder, loaded in the game's order; false
// (error says why) when there is none and the code is not English's.
bool ApplyTranslation(TQelInterfaceEngine& engine, const fs::path& folder, const std::string& code, std::string& error)
{
    const std::vector<std::string> files = TranslationFiles(LanguageFileNames(folder), code);
    if (files.empty() && !EqualsNoCase(code, kEnglish)) {
        error = "no translation for \"" + code + "\" in " + folder.string();
        return false;
    }
    for (const std::string& name : files)
        engine.LoadModificator(folder / name);
    engine.FontVariant = FontVariantFor(code);
    return true;
}

int RunLayoutCheck(const TToolCommand& self, const std::vector<std::string>& args)
{
    std::string archive, code;
    for (size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == "--lang")
            ok = ToolNextValue(args, i, code) && !code.empty();
        else if (args[i].starts_with("--") || !archive.empty())
            ok = false;
        else
            archive = args[i];
        if (!ok)
            return ToolUsage(self);
    }
    if (archive.empty())
        return ToolUsage(self);

    // The engine's complaints while reading go to standard error, not into the findings.
    TSteadyClock clock;
    TQelLog log("", clock, false);
    log.Enabled = true;
    log.Listener = [](const std::string& line) { std::cerr << "log: " << line << "\n"; };
    SetEngineLog(&log);
    struct TUnset {
        ~TUnset() { SetEngineLog(nullptr); }
    } unset;

    std::string error;
    std::unique_ptr<TDataSource> data = ToolOpenData(archive, {}, error);
    if (!data)
        return ToolFail(error);
    if (!data->Exists(kInterfaceFile))
        return ToolFail(archive + " holds no " + kInterfaceFile);
    auto ui = std::make_unique<TToolInterface>(*data);
    ui->ReportMissing = false;
    TQelInterfaceEngine& engine = ui->Engine;
    engine.LoadFromSource(*data, kInterfaceFile);
    // The language folder sits beside the program, as the archive does.
    const fs::path languages = fs::path(archive).parent_path() / "lng";
    if (!code.empty() && !ApplyTranslation(engine, languages, AsciiLower(code), error))
        return ToolFail(error);
    engine.UpdateScreenSize();
    engine.RefreshForms();

    TLayoutChecker checker(*ui);
    for (const std::string& font : ui->FontErrors)
        checker.Findings.push_back("font " + font);
    for (const auto& object : engine.Objects)
        if (auto* window = dynamic_cast<TQelForm*>(object.get()); window && !window->ParentObject)
            checker.CheckWindow(*window);
    for (const TCopiedCaptions& copied : kCopiedCaptions)
        for (const char* label : copied.Labels)
            checker.CheckCopiedCaptions(copied.Source, label);
    for (const std::string& finding : checker.Findings)
        std::cout << finding << "\n";
    std::cout << checker.Findings.size() << " findings\n";
    return checker.Findings.empty() ? 0 : 1;
}

}  // namespace

void AddLayoutCheckCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"layout-check", "ARCHIVE [--lang CODE]",
                        "lays out every window of the archive's interface with the game's fonts (with --lang, the "
                        "translation from lng/ beside\n      the archive applied) and prints each caption that does "
                        "not fit or breaks a word, each glyph a font lacks, each pair of\n      visible siblings that "
                        "overlap and each picture or font the archive lacks; exits 1 when there is any",
                        RunLayoutCheck});
}
