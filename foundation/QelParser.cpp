// The XML reader and writer.
#include "foundation/QelParser.h"

#include "foundation/Files.h"
#include "foundation/FloatChars.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"

#include <charconv>
#include <cmath>

namespace {

// Every written line ends with this pair, and MakeTypifiedLines rejoins the lines it reads with
// it, so NormalizeSpaces can turn each line break inside a tag or text into one space.
constexpr std::string_view kCrLf = "\r\n";

// Far deeper than any file the game reads or writes (they nest a handful of levels); the
// limit keeps a hostile file from building a tree that every walk over it must descend.
constexpr size_t kMaxDepth = TQelParser::kMaxDepth;

// The result is built in a fresh string, so replacement text is never searched again: replacing
// "&" with "&amp;" in "a&b" gives "a&amp;b" once. from must not be empty, since an empty pattern
// is found at start every time and start never advances.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (size_t p; (p = s.find(from, start)) != std::string::npos; start = p + from.size()) {
        out.append(s, start, p - start);
        out.append(to);
    }
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

// The 1-based substring from..to inclusive; empty when the range is empty.
std::string_view Sub(std::string_view s, size_t from, size_t to)
{
    // A start out of range gives empty, while an end past the string is clipped: Sub("abc", 2, 9)
    // is "bc".
    if (from < 1 || to < from || from > s.size())
        return {};
    if (to > s.size())
        to = s.size();
    return s.substr(from - 1, to - from + 1);
}

// Removes the first occurrence of part from s.
std::string RemoveFirst(std::string_view s, std::string_view part)
{
    std::string out(s);
    // Only the first match goes, so ParseSelector removes exactly the bracketed part it has just
    // extracted.
    size_t p = out.find(part);
    if (p != std::string::npos)
        out.erase(p, part.size());
    return out;
}

// Splits raw file bytes into lines the way the reader sees them: a line ends at CR, LF
// or CR LF, and the text ends at the first NUL.
std::vector<std::string> SplitRawLines(std::string_view raw)
{
    // Everything from the first NUL on is ignored, so a file padded with zero bytes reads as its
    // text alone.
    size_t nul = raw.find('\0');
    if (nul != std::string_view::npos)
        raw = raw.substr(0, nul);
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < raw.size()) {
        size_t e = raw.find_first_of("\r\n", i);
        if (e == std::string_view::npos) {
            lines.emplace_back(raw.substr(i));
            break;
        }
        lines.emplace_back(raw.substr(i, e - i));
        i = e + 1;
        // A CR directly followed by LF is one break: "a\r\nb\rc\n" gives "a", "b", "c", while
        // "a\n\nb" keeps the empty middle line. A final break adds no empty line, because the loop
        // stops once i reaches the end.
        if (raw[e] == '\r' && i < raw.size() && raw[i] == '\n')
            ++i;
    }
    return lines;
}

// The parts of a selector such as item[2]"Sword"(id): name, bracketed index, quoted text and
// parenthesised attribute selector. An empty part does not filter.
struct Selector {
    std::string name, index, text, attribute;
};

// The attribute part is taken first, so quotes and brackets inside the parentheses belong to it:
// for item(id"7") the element text stays empty and the attribute selector is id"7". Each part ends
// at the first closing mark after its opening mark, and whatever remains, untrimmed, is the name.
Selector ParseSelector(std::string_view selector, bool withAttribute)
{
    Selector sel;
    std::string rest(selector);
    if (withAttribute) {
        sel.attribute = ExtractBetween(rest, "(", ")", 1);
        if (!sel.attribute.empty())
            rest = RemoveFirst(rest, "(" + sel.attribute + ")");
    }
    sel.index = ExtractBetween(rest, "[", "]", 1);
    if (!sel.index.empty())
        rest = RemoveFirst(rest, "[" + sel.index + "]");
    sel.text = ExtractBetween(rest, "\"", "\"", 1);
    if (!sel.text.empty())
        rest = RemoveFirst(rest, "\"" + sel.text + "\"");
    sel.name = std::move(rest);
    return sel;
}

// The index of a selector when it names a valid position, else -1 (search everything).
long SelectorIndex(const std::string& index, size_t count)
{
    // StrictInt accepts only a whole integer, so "x", "" and an index past the end, such as 5 for
    // three entries, all fall back to -1.
    auto value = StrictInt(index);
    if (!value || *value < 0 || *value >= static_cast<int64_t>(count))
        return -1;
    return static_cast<long>(*value);
}

}  // namespace

size_t PosFrom(std::string_view sub, std::string_view s, size_t offset)
{
    // Offsets below 1 count as 1. An empty sub, or fewer characters left than sub's length, gives
    // 0: PosFrom("c", "abc", 3) is 3, PosFrom("c", "abc", 4) is 0.
    if (offset < 1)
        offset = 1;
    if (sub.empty() || offset > s.size() || s.size() - (offset - 1) < sub.size())
        return 0;
    size_t p = s.find(sub, offset - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

// The close mark is searched from the character after the open mark's first character, and a close
// that starts inside the open mark or right after it gives empty. Example: s = a"bc"d with quotes
// for both marks gives a = 2, b = 5 and Sub(s, 3, 4), "bc". A missing mark also gives empty, so
// callers cannot tell "[]" from no brackets.
std::string ExtractBetween(std::string_view s, std::string_view open, std::string_view close, size_t offset)
{
    size_t a = PosFrom(open, s, offset);
    if (a == 0)
        return {};
    size_t b = PosFrom(close, s, a + 1);
    if (b == 0)
        return {};
    size_t from = a + open.size();
    if (b <= from)
        return {};
    return std::string(Sub(s, from, b - 1));
}

// Only CR LF pairs become spaces; in the text MakeTypifiedLines builds no lone CR or LF remains.
// Each tab becomes one space and runs of spaces are kept.
std::string NormalizeSpaces(std::string_view s)
{
    std::string out(s);
    ReplaceAll(out, "\r\n", " ");
    for (char& c : out)
        if (c == '\t')
            c = ' ';
    return out;
}

// "&amp;" is decoded after "&lt;" and "&gt;", so "&amp;lt;" yields the literal "&lt;" rather than
// "<". Numeric references are left as written.
std::string DecodeEntities(std::string_view s)
{
    std::string out(s);
    ReplaceAll(out, "&lt;", "<");
    ReplaceAll(out, "&gt;", ">");
    ReplaceAll(out, "&amp;", "&");
    ReplaceAll(out, "&apos;", "'");
    ReplaceAll(out, "&quot;", "\"");
    return out;
}

// "&" goes first, so the ampersands of the entities added afterwards are not escaped again: "a<b"
// becomes "a&lt;b".
std::string EncodeEntities(std::string_view s)
{
    std::string out(s);
    ReplaceAll(out, "&", "&amp;");
    ReplaceAll(out, "<", "&lt;");
    ReplaceAll(out, ">", "&gt;");
    ReplaceAll(out, "'", "&apos;");
    ReplaceAll(out, "\"", "&quot;");
    return out;
}

// The whole trimmed text must parse: "1.5" and " +2 " give 1.5 and 2, while "1.5x", "" or a value
// that is not finite give 0.
double XMLStrToFloat(std::string_view s)
{
    s = TrimView(s);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = FromCharsGeneral(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return 0;
    return v;
}

std::string TQelParserAttribute::Text() const
{
    return " " + Name + "=\"" + Value + "\"";
}

// Parent is not owned; each element owns its children through Children, so freeing an element
// frees its subtree.
TQelXMLTag::TQelXMLTag(std::string name, TQelXMLTag* parent, std::string text)
    : Name(std::move(name)), Text(std::move(text)), Parent(parent)
{
}

TQelXMLTag::~TQelXMLTag()
{
    // Freed from the leaves' side one element at a time, so a tree built deep in memory
    // never frees itself by recursion as deep as itself.
    std::vector<std::unique_ptr<TQelXMLTag>> pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<TQelXMLTag> tag = std::move(pending.back());
        pending.pop_back();
        for (auto& child : tag->Children)
            pending.push_back(std::move(child));
        // The moved-from pointers are dropped, so when tag is destroyed at the end of this pass it
        // has no children left to free.
        tag->Children.clear();
    }
}

// The returned pointer stays valid while the attribute is kept, since the vector holds unique_ptrs
// and growing it moves only the pointers.
TQelParserAttribute* TQelXMLTag::AddAttribute(std::string name, std::string value)
{
    Attributes.push_back(std::make_unique<TQelParserAttribute>(std::move(name), std::move(value)));
    return Attributes.back().get();
}

TQelXMLTag* TQelXMLTag::AddChild(std::string name, std::string text)
{
    // The new child's Parent is this element; BuildTree follows it back up on each closing tag.
    Children.push_back(std::make_unique<TQelXMLTag>(std::move(name), this, std::move(text)));
    return Children.back().get();
}

TQelXMLTag* TQelXMLTag::LastChild() const
{
    if (Children.empty())
        throw EQelXmlError("List index out of bounds (-1)");
    return Children.back().get();
}

// Parses a tag's inside such as item id="3" x="a b": the name runs to the first space ("item"),
// each attribute name is the trimmed text up to the next "=", and its value lies between the next
// two double quotes, so id gets 3 and x gets "a b". Text without a space is the name whole. Values
// keep their entities as written.
TQelXMLTag* TQelXMLTag::AddTagByString(std::string_view s)
{
    TQelXMLTag* child = AddChild({}, {});
    size_t p = PosFrom(" ", s, 1);
    if (p == 0) {
        child->Name = std::string(s);
        return child;
    }
    child->Name = std::string(Sub(s, 1, p - 1));
    size_t pos = p;
    // A malformed attribute ends the tag quietly: the element keeps what was read so far.
    do {
        size_t e = PosFrom("=", s, pos);
        if (e == 0)
            break;
        std::string name = Trim(Sub(s, pos, e - 1));
        size_t q1 = PosFrom("\"", s, e);
        if (q1 == 0)
            break;
        size_t q2 = PosFrom("\"", s, q1 + 1);
        if (q2 == 0)
            break;
        child->AddAttribute(std::move(name), std::string(Sub(s, q1 + 1, q2 - 1)));
        // Scanning resumes after the closing quote; trailing text with no further "=" ends the
        // loop at the first break.
        pos = q2 + 1;
    } while (pos <= s.size());
    return child;
}

TQelXMLTag* TQelXMLTag::GetChild(long index) const
{
    // An index out of range, negative included, gives nullptr instead of throwing as LastChild
    // does.
    if (index < 0 || index >= static_cast<long>(Children.size()))
        return nullptr;
    return Children[index].get();
}

TQelParserAttribute* TQelXMLTag::GetAttribute(long index) const
{
    if (index < 0 || index >= static_cast<long>(Attributes.size()))
        return nullptr;
    return Attributes[index].get();
}

TQelXMLTag* TQelXMLTag::GetChildByName(std::string_view name) const
{
    // Only direct children are searched and the first match wins; FindChildByName searches the
    // whole subtree.
    for (const auto& child : Children)
        if (child->Name == name)
            return child.get();
    return nullptr;
}

TQelParserAttribute* TQelXMLTag::GetAttributeByName(std::string_view name) const
{
    for (const auto& attribute : Attributes)
        if (attribute->Name == name)
            return attribute.get();
    return nullptr;
}

std::string TQelXMLTag::AttributeValue(std::string_view name, std::string_view fallback) const
{
    const TQelParserAttribute* attribute = GetAttributeByName(name);
    return attribute ? attribute->Value : std::string(fallback);
}

// Depth first in document order: a child's descendants are searched before its later siblings, so
// the first match in written order is returned. The recursion goes as deep as the tree, which for
// a tree read from text is at most kMaxDepth.
TQelXMLTag* TQelXMLTag::FindChildByName(std::string_view name) const
{
    for (const auto& child : Children) {
        if (child->Name == name)
            return child.get();
        if (TQelXMLTag* found = child->FindChildByName(name))
            return found;
    }
    return nullptr;
}

// Direct children are tried in order and the first that passes every non-empty part is returned.
// Example: with children a, b, a, "a[2]" tests only the third and returns it, while "a[7]" names
// no valid index and returns the first a. The attribute part passes when FindAttribute finds a
// match on that child.
TQelXMLTag* TQelXMLTag::FindChild(std::string_view selector) const
{
    if (Children.empty())
        return nullptr;
    Selector sel = ParseSelector(selector, true);
    long only = SelectorIndex(sel.index, Children.size());
    for (size_t i = 0; i < Children.size(); ++i) {
        if (only >= 0 && static_cast<long>(i) != only)
            continue;
        const TQelXMLTag& child = *Children[i];
        if (!sel.name.empty() && child.Name != sel.name)
            continue;
        if (!sel.text.empty() && child.Text != sel.text)
            continue;
        if (!sel.attribute.empty() && !child.FindAttribute(sel.attribute))
            continue;
        return Children[i].get();
    }
    return nullptr;
}

// The quoted part must equal the value: id"7" finds an attribute named id whose value is 7.
// Parentheses are not parsed here and stay part of the name.
TQelParserAttribute* TQelXMLTag::FindAttribute(std::string_view selector) const
{
    if (Attributes.empty())
        return nullptr;
    Selector sel = ParseSelector(selector, false);
    long only = SelectorIndex(sel.index, Attributes.size());
    for (size_t i = 0; i < Attributes.size(); ++i) {
        if (only >= 0 && static_cast<long>(i) != only)
            continue;
        const TQelParserAttribute& attribute = *Attributes[i];
        if (!sel.name.empty() && attribute.Name != sel.name)
            continue;
        if (!sel.text.empty() && attribute.Value != sel.text)
            continue;
        return Attributes[i].get();
    }
    return nullptr;
}

void TQelXMLTag::DeleteChild(long index)
{
    // An index out of range is ignored; erasing frees the child's whole subtree and shifts later
    // indexes down by one.
    if (index >= 0 && index < static_cast<long>(Children.size()))
        Children.erase(Children.begin() + index);
}

void TQelXMLTag::DeleteAttribute(long index)
{
    if (index >= 0 && index < static_cast<long>(Attributes.size()))
        Attributes.erase(Attributes.begin() + index);
}

void TQelXMLTag::DeleteChildByName(std::string_view name)
{
    // Only the first child of that name is removed; DeleteAttributeByName does the same for
    // attributes.
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Name == name) {
            Children.erase(Children.begin() + static_cast<long>(i));
            return;
        }
}

void TQelXMLTag::DeleteAttributeByName(std::string_view name)
{
    for (size_t i = 0; i < Attributes.size(); ++i)
        if (Attributes[i]->Name == name) {
            Attributes.erase(Attributes.begin() + static_cast<long>(i));
            return;
        }
}

// Copies name, text, attributes and the whole subtree, rebuilding each child through AddChild so
// its Parent points into this tree; this element's own Parent is kept. source must lie outside
// this element's subtree, since the children are freed before copying.
void TQelXMLTag::Assign(const TQelXMLTag* source)
{
    if (!source || source == this)
        return;
    ClearAttributes();
    ClearChildren();
    Name = source->Name;
    Text = source->Text;
    for (const auto& attribute : source->Attributes)
        AddAttribute(attribute->Name, attribute->Value);
    for (const auto& child : source->Children)
        AddChild({}, {})->Assign(child.get());
}

// depth is the indentation level of this element's own lines; its children are written one level
// deeper.
std::string TQelXMLTag::GetXMLText(int depth) const
{
    std::string out;
    AppendXMLText(out, depth);
    return out;
}

void TQelXMLTag::AppendXMLText(std::string& out, int depth) const
{
    // Indentation stops growing at the reading depth limit: every document that can be
    // read back is written as before, and a deeper one built in memory is written in
    // time and size linear in its elements, not in the square of its depth.
    auto indent = [](int level) {
        // Negative levels count as zero, and levels above kMaxDepth get kMaxDepth tabs.
        return std::string(std::min(static_cast<size_t>(std::max(level, 0)), kMaxDepth), '\t');
    };
    // Short texts stay on the tag's line; long ones (and none) put the content on lines
    // of their own. The limit counts the text before encoding.
    auto shortText = [](const TQelXMLTag& tag) { return !tag.Text.empty() && tag.Text.size() < 80; };
    // Closes an element written with text or children: after short text the closing tag follows on
    // the same line, otherwise it gets its own line at the element's level.
    auto close = [&](const TQelXMLTag& tag, int level) {
        if (!shortText(tag))
            out += indent(level);
        out += "</";
        out += tag.Name;
        out += ">";
        out += kCrLf;
    };
    // An explicit stack instead of recursion: the elements open on the way down.
    struct Open {
        const TQelXMLTag* tag;
        size_t next;
    };
    // Each entry is an element whose opening tag is written and whose closing tag is not; next is
    // the index of its first child still to write.
    std::vector<Open> open;
    const TQelXMLTag* tag = this;
    int level = depth;
    for (;;) {
        if (tag) {
            const std::string ind = indent(level);
            out += ind;
            out += "<";
            out += tag->Name;
            for (const auto& attribute : tag->Attributes)
                out += attribute->Text();
            // An element with neither text nor children is one self-closing line, such as <tag
            // a="1" />, and never enters the stack.
            if (tag->Children.empty() && tag->Text.empty()) {
                out += " />";
                out += kCrLf;
            } else {
                out += ">";
                // Example: text "Sword" gives <name>Sword</name> on one line; a text of 80 or more
                // characters, or children without text, break the line after the opening tag. A
                // long text is indented at the tag's own level.
                const bool oneLine = shortText(*tag);
                if (!oneLine)
                    out += kCrLf;
                if (!tag->Text.empty()) {
                    if (!oneLine)
                        out += ind;
                    out += EncodeEntities(tag->Text);
                    if (!oneLine)
                        out += kCrLf;
                }
                open.push_back({tag, 0});
            }
            tag = nullptr;
        }
        if (open.empty())
            return;
        Open& top = open.back();
        // The level follows from the stack height: with depth 0 the first open element is at level
        // 0 and its children at level 1.
        const int topLevel = depth + static_cast<int>(open.size()) - 1;
        if (top.next < top.tag->Children.size()) {
            // next advances before the child is written, so when the child closes the loop
            // continues with this element's following child.
            tag = top.tag->Children[top.next++].get();
            level = topLevel + 1;
        } else {
            close(*top.tag, topLevel);
            open.pop_back();
        }
    }
}

// The root is named "root" until a head line is read; SaveToString writes a head only when the
// name is "xml".
TQelParser::TQelParser() : TQelXMLTag("root", nullptr, {}) {}

void TQelParser::LoadFromFile(const std::filesystem::path& path)
{
    std::string error;
    auto bytes = ReadFileBytes(path, &error);
    if (!bytes)
        throw std::runtime_error(error);
    // The bytes are taken as text as they are, with no encoding conversion.
    LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void TQelParser::LoadFromStream(TMemoryStream& stream)
{
    std::string_view all = stream.View();
    // Reads from the stream's current position to its end and leaves the position at the end; a
    // position beyond the data reads nothing.
    size_t from = std::min(stream.Position(), all.size());
    stream.SetPosition(all.size());
    LoadFromText(all.substr(from));
}

void TQelParser::LoadFromText(std::string_view text)
{
    // Order matters: Lines first holds raw lines, MakeTypifiedLines replaces them with one typed
    // entry per tag or text run, and BuildTree turns those entries into the tree.
    Lines = SplitRawLines(text);
    MakeTypifiedLines();
    BuildTree();
}

void TQelParser::MakeTypifiedLines()
{
    // Each typified line starts with a kind digit: 0 text, 1 closing, 2 self-closing, 3 opening, 4
    // head. Example: <a x="1">hi &amp; bye</a> gives 3a x="1", 0hi & bye and 1a; comments give
    // nothing. Lines are rejoined with CR LF so a tag or text spanning lines is found whole.
    std::string t;
    for (const std::string& line : Lines) {
        t += line;
        t += kCrLf;
    }
    LastError.clear();
    std::vector<std::string> typified;
    // Whitespace-only runs are dropped; others are trimmed, breaks and tabs made spaces and
    // entities decoded. Tag contents are not decoded, so attribute values keep their entities and
    // are written back unchanged.
    auto addText = [&](std::string_view run) {
        std::string_view trimmed = TrimView(run);
        if (!trimmed.empty())
            typified.push_back("0" + DecodeEntities(NormalizeSpaces(trimmed)));
    };

    const std::string_view T = t;
    // Where the next ">" at or after i stands (0: none). Kept between tags, so a text of
    // many "<" and no ">" is searched once, not once per "<".
    size_t nextClose = 0;
    bool noClose = false;
    // i is 1-based, like PosFrom and Sub.
    size_t i = 1;
    while (i <= T.size()) {
        size_t a = PosFrom("<", T, i);
        if (a == 0) {
            addText(Sub(T, i, T.size()));
            break;
        }
        addText(Sub(T, i, a - 1));
        i = a;
        // A comment is skipped whole, markup inside it included, and i moves past its "-->".
        if (Sub(T, i, i + 3) == "<!--") {
            size_t b = PosFrom("-->", T, i + 4);
            if (b == 0) {
                LastError = "[TQelXMLTag.MakeTypifiedLines] Comments started, but never ended!";
                break;
            }
            i = b + 3;
        } else if (Sub(T, i, i + 1) == "<?") {
            size_t b = PosFrom("?>", T, i + 2);
            if (b == 0) {
                LastError = "[TQelXMLTag.MakeTypifiedLines] XML Head started, but never ended!";
                break;
            }
            // The head's inside without "<?" and "?>", such as xml version="1.0", becomes the head
            // line.
            typified.push_back("4" + NormalizeSpaces(Sub(T, i + 2, b - 1)));
            i = b + 2;
        } else {
            // Recomputed only once i has passed the stored ">"; once none is found, noClose stays
            // set for the rest of the pass.
            if (!noClose && nextClose < i) {
                nextClose = PosFrom(">", T, i);
                noClose = nextClose == 0;
            }
            size_t b = noClose ? 0 : nextClose;
            if (b == 0) {
                // A "<" that no ">" follows is dropped; what follows reads as text.
                i = i + 1;
                continue;
            }
            std::string_view d = Sub(T, i + 1, b - 1);
            i = b + 1;
            if (d.empty()) {
                LastError = "[TQelXMLTag.MakeTypifiedLines] Empty tag \"<>\"";
                break;
            }
            // A leading "/" marks a closing tag and a trailing one a self-closing tag: </a> gives
            // 1a, <br /> gives 2br, <a> gives 3a. Closing names keep their spaces here; BuildTree
            // trims them when comparing.
            if (d.front() == '/')
                typified.push_back("1" + NormalizeSpaces(d.substr(1)));
            else if (d.back() == '/')
                typified.push_back("2" + NormalizeSpaces(TrimView(d.substr(0, d.size() - 1))));
            else
                typified.push_back("3" + NormalizeSpaces(TrimView(d)));
        }
    }
    // A pass that stopped early yields an empty document rather than a tree built from
    // untypified lines; callers report a document without elements in their own words.
    if (LastError.empty())
        Lines = std::move(typified);
    else
        Lines.clear();
}

// current is the element new children join: each opening tag descends into its new element and
// each closing tag returns to Parent. depth counts how far current is below the root.
void TQelParser::BuildTree()
{
    ClearChildren();
    ClearAttributes();
    Damage.clear();
    TQelXMLTag* current = this;
    size_t depth = 0;
    auto damaged = [&](std::string why) {
        if (Damage.empty())
            Damage = std::move(why);
    };
    for (const std::string& line : Lines) {
        if (line.empty())
            continue;
        std::string_view content = std::string_view(line).substr(1);
        // Checked before an element is added: with depth at kMaxDepth, one more opening or
        // self-closing tag would sit deeper than the limit, so the whole document is dropped.
        if ((line[0] == '3' || line[0] == '2') && depth + 1 > kMaxDepth) {
            LastError = "[TQelXMLTag.BuildTree] Elements nested deeper than " + std::to_string(kMaxDepth);
            if (TQelLog* log = EngineLog())
                log->Add(LastError);
            ClearChildren();
            ClearAttributes();
            Lines.clear();
            return;
        }
        switch (line[0]) {
        case '4': {
            // The head is parsed like a tag in a scratch element and copied onto the root, which
            // takes its name and attributes. Assign also clears the children, so a head after
            // elements discards them and reading restarts at the root.
            TQelXMLTag temp({}, nullptr, {});
            TQelXMLTag* head = temp.AddTagByString(content);
            Assign(head);
            Text.clear();
            ClearChildren();
            current = this;
            depth = 0;
            break;
        }
        case '3':
            current = current->AddTagByString(content);
            ++depth;
            break;
        case '1':
            // Closing names are not compared; a surplus closing tag is ignored. Both are
            // noted for the files that must be read whole.
            if (current->Parent) {
                // Names are compared trimmed; a mismatch only records Damage and still closes
                // current.
                if (TrimView(content) != current->Name)
                    damaged("\"</" + std::string(TrimView(content)) + ">\" closes \"<" + current->Name + ">\"");
                current = current->Parent;
                --depth;
            } else {
                damaged("\"</" + std::string(TrimView(content)) + ">\" closes no element");
            }
            break;
        case '2':
            current->AddTagByString(content);
            break;
        // Each text run replaces current's text, so with text on both sides of a child the later
        // run is kept. Text outside every element lands on the root, whose Text SaveToString never
        // writes.
        case '0':
            current->SetText(std::string(content));
            break;
        default:
            break;
        }
    }
    // Of the elements left open only the innermost is named, and only when no earlier fault was
    // recorded.
    if (current != this)
        damaged("\"<" + current->Name + ">\" is never closed");
}

void TQelParser::MakeLines()
{
    std::string out = SaveToString();
    Lines.clear();
    size_t start = 0;
    // Every line SaveToString writes ends with CR LF, so the split leaves no trailing empty line,
    // and adding CR LF back to each line, as SaveToFile and SaveToStream do, gives the same text
    // again.
    for (size_t p; (p = out.find(kCrLf, start)) != std::string::npos; start = p + 2)
        Lines.push_back(out.substr(start, p - start));
}

std::string TQelParser::SaveToString()
{
    std::string out;
    // A head is written only when the root is named xml, as after reading an xml head line; a
    // parser still named root writes its elements alone.
    if (Name == "xml") {
        out = "<?xml";
        for (const auto& attribute : Attributes)
            out += attribute->Text();
        out += "?>";
        out += kCrLf;
    }
    for (const auto& child : Children)
        child->AppendXMLText(out, 0);
    return out;
}

void TQelParser::SaveToFile(const std::filesystem::path& path)
{
    MakeLines();
    std::string text;
    for (const std::string& line : Lines) {
        text += line;
        text += kCrLf;
    }
    std::string error;
    // WriteFileAtomic reports failure through error, whose message is thrown.
    if (!WriteFileAtomic(path, text, &error))
        throw std::runtime_error(error);
}

void TQelParser::SaveToStream(TMemoryStream& stream)
{
    // Writes the same text SaveToFile would, one line and its CR LF at a time.
    MakeLines();
    for (const std::string& line : Lines) {
        stream.Write(line);
        stream.Write(kCrLf);
    }
}
