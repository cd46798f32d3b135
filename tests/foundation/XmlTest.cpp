// The XML dialect: reading passes, the writer's layout, selectors and the text helpers.
#include "foundation/Clock.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"

#include "tests/common/TempFolder.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// A compact picture of a tree: name{attr="v"...}"text"[child child].
std::string Dump(const TQelXMLTag& tag)
{
    // Recurses through the children. Attributes are written in their stored order, so duplicates
    // and their order show in the expected strings.
    std::string out = tag.Name;
    if (!tag.Attributes.empty()) {
        out += "{";
        for (size_t i = 0; i < tag.Attributes.size(); ++i)
            out += (i ? " " : "") + tag.Attributes[i]->Name + "=\"" + tag.Attributes[i]->Value + "\"";
        out += "}";
    }
    if (!tag.Text.empty())
        out += "\"" + tag.Text + "\"";
    if (!tag.Children.empty()) {
        out += "[";
        for (size_t i = 0; i < tag.Children.size(); ++i)
            out += (i ? " " : "") + Dump(*tag.Children[i]);
        out += "]";
    }
    return out;
}

// A document that has read no head is named "root", so every expected tree below starts with
// "root" or, after a head, "xml".
std::string Read(std::string_view text)
{
    TQelParser document;
    document.LoadFromText(text);
    return Dump(document);
}

struct ReadCase {
    const char* name;
    const char* text;
    const char* tree;
};

class XmlReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XmlReading, BuildsTheTree)
{
    EXPECT_EQ(Read(GetParam().text), GetParam().tree) << GetParam().text;
}

// The names state each rule. Some need working through. Entities are decoded in a single pass, so
// "&amp;lt;" becomes "&lt;". Each CR LF and each tab becomes a space before the ends are trimmed,
// which gives two spaces between hello and world. A later text run replaces an earlier one. The
// first ">" ends a tag even inside quotes. Text after the last tag goes to the element still open,
// which is the document itself in that case.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReading,
    ::testing::Values(
        ReadCase{"EmptyElementNoSpace", "<a b=\"1\"/>", "root[a{b=\"1\"}]"},
        ReadCase{"EmptyElementSpace", "<a b=\"1\" />", "root[a{b=\"1\"}]"},
        ReadCase{"EntitiesDecodedOncePerKind", "<a>x &amp;lt; y</a>", "root[a\"x &lt; y\"]"},
        ReadCase{"AmpQuotBecomesQuote", "<a>&amp;quot;</a>", "root[a\"\"\"]"},
        ReadCase{"LastTextRunWins", "<a>one<b/>two</a>", "root[a\"two\"[b]]"},
        ReadCase{"LineBreaksAndTabsBecomeSpaces", "<a>\r\n\thello\r\n\tworld\r\n</a>", "root[a\"hello  world\"]"},
        ReadCase{"LoneLfIsALineBreakToo", "<a>hello\nworld</a>", "root[a\"hello world\"]"},
        ReadCase{"FirstGreaterThanEndsTag", "<a v=\"x>y\"/>", "root[a\"y\"/>\"]"},
        ReadCase{"CommentBetweenElements", "<a/><!-- c --><b/>", "root[a b]"},
        ReadCase{"CommentInsideTextSplitsRuns", "<a>one<!-- c -->two</a>", "root[a\"two\"]"},
        ReadCase{"TextAfterLastTagGoesToOpenElement", "<a/>tail", "root\"tail\"[a]"},
        ReadCase{"ClosingNamesNotChecked", "<a><b></a></b>", "root[a[b]]"},
        ReadCase{"SurplusClosingTagIgnored", "</x><a/></y></z><b/>", "root[a b]"},
        ReadCase{"AttributesNeedNoSpace", "<a x=\"1\"y=\"2\"/>", "root[a{x=\"1\" y=\"2\"}]"},
        ReadCase{"DuplicateAttributesKept", "<a x=\"1\" x=\"2\"/>", "root[a{x=\"1\" x=\"2\"}]"},
        ReadCase{"JunkBeforeOpeningQuoteSkipped", "<a x= junk\"1\"/>", "root[a{x=\"1\"}]"},
        ReadCase{"AttributeValuesNotDecoded", "<a x=\"&amp;\"/>", "root[a{x=\"&amp;\"}]"},
        ReadCase{"MissingEqualsKeepsName", "<a x y=\"1\"/>", "root[a{x y=\"1\"}]"},
        ReadCase{"NoEqualsAtAllKeepsBareName", "<a broken/>", "root[a]"},
        ReadCase{"MissingClosingQuoteKeepsEarlierAttributes", "<a x=\"1\" y=\"2/>", "root[a{x=\"1\"}]"},
        ReadCase{"UnclosedLessThanReadAsText", "<a>1 < 2", "root[a\"2\"]"},
        ReadCase{"HeadBecomesDocument", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a/>",
                 "xml{version=\"1.0\" encoding=\"utf-8\"}[a]"},
        ReadCase{"HeadDiscardsEarlierContent", "<x/><?xml v=\"1\"?><a/>", "xml{v=\"1\"}[a]"},
        ReadCase{"ElementsLeftOpenAreKept", "<a><b>", "root[a[b]]"},
        ReadCase{"UnterminatedCommentGivesEmptyDocument", "<a/><!-- no end", "root"},
        ReadCase{"UnterminatedHeadGivesEmptyDocument", "<?xml <a/>", "root"},
        ReadCase{"EmptyTagGivesEmptyDocument", "<a/><>", "root"},
        ReadCase{"BlankTextGivesEmptyDocument", " \r\n\t ", "root"},
        ReadCase{"EmptyTextGivesEmptyDocument", "", "root"}),
    [](const auto& c) { return std::string(c.param.name); });

struct WriteCase {
    const char* name;
    const char* input;
    const char* output;
};

class XmlWriting : public ::testing::TestWithParam<WriteCase> {};

// Reads the input, then writes it back with SaveToString, so the expected text shows the writer's
// fixed layout.
TEST_P(XmlWriting, WritesTheFixedLayout)
{
    TQelParser document;
    document.LoadFromText(GetParam().input);
    EXPECT_EQ(document.SaveToString(), GetParam().output);
}

// Lines end in CR LF, children are indented with one tab per level, and empty elements close with
// " />". Text is encoded again on writing, so "&amp;lt;" read as "&lt;" is written back as
// "&amp;lt;". Short text followed by children stays on the tag line, and a tab comes before the
// first child.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlWriting,
    ::testing::Values(
        WriteCase{"EmptyElement", "<a b=\"1\"/>", "<a b=\"1\" />\r\n"},
        WriteCase{"ShortTextOnTagLine", "<p n=\"Visible\">True</p>", "<p n=\"Visible\">True</p>\r\n"},
        WriteCase{"TextEncodedOnWrite", "<a>x &amp;lt; y</a>", "<a>x &amp;lt; y</a>\r\n"},
        WriteCase{"ChildrenIndentedByTabs", "<a><b><c/></b></a>", "<a>\r\n\t<b>\r\n\t\t<c />\r\n\t</b>\r\n</a>\r\n"},
        WriteCase{"ShortTextWithChildren", "<a>t<b/></a>", "<a>t\t<b />\r\n</a>\r\n"},
        WriteCase{"HeadRegenerated", "<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?>\r\n<a />\r\n"},
        WriteCase{"NoHeadNoHeadLine", "<a/>", "<a />\r\n"},
        WriteCase{"DocumentTextNeverWritten", "<a/>tail", "<a />\r\n"},
        WriteCase{"DuplicateAttributesBothWritten", "<a x=\"1\" x=\"2\"/>", "<a x=\"1\" x=\"2\" />\r\n"}),
    [](const auto& c) { return std::string(c.param.name); });

// Text of 79 characters is written between the tags. Text of 80 is written on a line of its own,
// indented as deep as its element.
TEST(XmlWriting, TextOf79CharactersStaysOnTheTagLineAnd80GoesOnItsOwn)
{
    for (size_t length : {79u, 80u}) {
        TQelParser document;
        TQelXMLTag* a = document.AddChild("a");
        a->AddChild("b", std::string(length, 'x'));
        const std::string text(length, 'x');
        const std::string expected = length == 79 ? "<a>\r\n\t<b>" + text + "</b>\r\n</a>\r\n"
                                                  : "<a>\r\n\t<b>\r\n\t" + text + "\r\n\t</b>\r\n</a>\r\n";
        EXPECT_EQ(document.SaveToString(), expected) << length;
    }
}

// The 70 ampersands count as 70, not as the 350 bytes of their encoding, so the text stays on the
// tag line right after "<a>".
TEST(XmlWriting, LengthLimitCountsTextBeforeEncoding)
{
    TQelParser document;
    document.AddChild("a", std::string(70, '&'));  // 350 bytes once encoded, 70 before
    EXPECT_EQ(document.SaveToString().find("<a>&amp;"), 0u);
}

// The head's attributes come back in the order they were read, and saving leaves no "out.xml.tmp"
// beside the file.
TEST(XmlWriting, FileRoundTripKeepsHeadAttributesInOrder)
{
    TTempFolder folder;
    folder.Write("in.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<r><e k=\"v\">t</e></r>\r\n");
    TQelParser document;
    document.LoadFromFile(folder / "in.xml");
    document.SaveToFile(folder / "out.xml");
    EXPECT_EQ(folder.Read("out.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<r>\r\n\t<e k=\"v\">t</e>\r\n</r>\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xml.tmp"));
}

TEST(XmlReading, TextEndsAtTheFirstNul)
{
    // Everything after the NUL, including <b/>, is ignored.
    EXPECT_EQ(Read(std::string_view("<a/>\0<b/>", 9)), "root[a]");
}

TEST(XmlReading, LoadFromStreamReadsFromThePosition)
{
    // Reading starts at the stream's position, 4, so "junk" is never seen.
    TMemoryStream stream(std::string_view("junk<a/>"));
    stream.SetPosition(4);
    TQelParser document;
    document.LoadFromStream(stream);
    EXPECT_EQ(Dump(document), "root[a]");
}

TEST(XmlReading, MissingFileThrows)
{
    TQelParser document;
    EXPECT_THROW(document.LoadFromFile("/nonexistent/glimmora.xml"), std::runtime_error);
}

// BuildTree parses the stored text again, so the child c added in memory is lost.
TEST(XmlReading, BuildTreeAgainDiscardsChanges)
{
    TQelParser document;
    document.LoadFromText("<a><b/></a>");
    document.GetChild(0)->AddChild("c");
    document.BuildTree();
    EXPECT_EQ(Dump(document), "root[a[b]]");
}

// GetChild returns null for any index outside the children, including a negative one.
// GetChildByName returns the first element with that name, and its first attribute x holds "1".
// FindChildByName searches descendants only, depth first, never the element itself.
TEST(XmlElements, LookupsAndDeletion)
{
    TQelParser document;
    document.LoadFromText("<r><a x=\"1\" x=\"2\"/><b><c/></b><c y=\"3\"/></r>");
    TQelXMLTag* r = document.GetChild(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(document.GetChild(1), nullptr);
    EXPECT_EQ(document.GetChild(-1), nullptr);
    EXPECT_EQ(r->GetChildByName("a")->GetAttributeByName("x")->Value, "1");
    // Depth first: b's child c is found before r's own c.
    EXPECT_EQ(r->FindChildByName("c")->Parent->Name, "b");
    EXPECT_EQ(document.FindChildByName("r"), r);
    EXPECT_EQ(r->FindChildByName("r"), nullptr);

    // Out-of-range indexes are ignored.
    r->DeleteChild(7);
    r->DeleteChild(-1);
    r->DeleteChildByName("b");
    EXPECT_EQ(Dump(*r), "r[a{x=\"1\" x=\"2\"} c{y=\"3\"}]");
    // Only the first attribute named x is removed, so the second, holding "2", remains.
    r->GetChild(0)->DeleteAttributeByName("x");
    EXPECT_EQ(r->GetChild(0)->GetAttributeByName("x")->Value, "2");
    EXPECT_EQ(r->LastChild()->Name, "c");
    r->ClearChildren();
    // LastChild throws EQelXmlError when no child is left.
    EXPECT_THROW(r->LastChild(), EQelXmlError);
}

// Assign replaces the name, attributes, text and whole subtree with copies, and points the copied
// children's Parent at the target. The old child "gone" disappears. Assign(nullptr) leaves the
// target as it was.
TEST(XmlElements, AssignCopiesDeeply)
{
    TQelParser source;
    source.LoadFromText("<a k=\"v\">t<b><c/></b></a>");
    TQelXMLTag target("old", nullptr, "old");
    target.AddChild("gone");
    target.Assign(source.GetChild(0));
    EXPECT_EQ(Dump(target), "a{k=\"v\"}\"t\"[b[c]]");
    EXPECT_EQ(target.GetChild(0)->Parent, &target);
    target.Assign(nullptr);
    EXPECT_EQ(Dump(target), "a{k=\"v\"}\"t\"[b[c]]");
}

struct SelectorCase {
    const char* selector;
    int found;  // index of the child found, -1 for none
};

TEST(XmlSelectors, FindChild)
{
    TQelParser document;
    document.LoadFromText("<x n=\"0\">a</x><x n=\"1\">b</x><o c=\"TQelDefaults\"/>");
    const SelectorCase cases[] = {
        {"x", 0},
        {"x[1]", 1},          // only the second child is tested
        {"x[7]", 0},          // out of range: every child is tested
        {"x[z]", 0},          // not a number: every child is tested
        {"o[1]", -1},         // the child at 1 is not an "o"
        {"x\"b\"", 1},
        {"x(n\"1\")", 1},
        {"o(c\"TQelDefaults\")", 2},
        {"(c\"TQelDefaults\")", 2},
        {"o(c\"Other\")", -1},
        {"y", -1},
        {"", 0},
    };
    // The found pointer is turned back into its index among the document's children, so it can be
    // compared with the expected index. Null gives -1.
    for (const SelectorCase& c : cases) {
        TQelXMLTag* found = document.FindChild(c.selector);
        EXPECT_EQ(found ? static_cast<int>(std::find_if(document.Children.begin(), document.Children.end(),
                                                        [&](const auto& p) { return p.get() == found; }) -
                                           document.Children.begin())
                        : -1,
                  c.found)
            << c.selector;
    }
    // An element with no children finds nothing for any selector.
    TQelXMLTag empty("e", nullptr, {});
    EXPECT_EQ(empty.FindChild("x"), nullptr);
}

// A bare name gives the first attribute of that name, and name"value" requires the value too. [1]
// picks the attribute at index 1. x[1] finds nothing because the attribute at index 1 is y.
TEST(XmlSelectors, FindAttribute)
{
    TQelParser document;
    document.LoadFromText("<a x=\"1\" y=\"2\" x=\"3\"/><b/>");
    TQelXMLTag* a = document.GetChild(0);
    EXPECT_EQ(a->FindAttribute("x")->Value, "1");
    EXPECT_EQ(a->FindAttribute("x\"3\"")->Value, "3");
    EXPECT_EQ(a->FindAttribute("[1]")->Name, "y");
    EXPECT_EQ(a->FindAttribute("x[1]"), nullptr);
    EXPECT_EQ(document.GetChild(1)->FindAttribute("x"), nullptr);
}

// PosFrom gives 1-based positions and 0 for none. It searches from the given position, so starting
// at 3 skips the b at 2. ExtractBetween takes the text between the first opener at or after its
// 1-based start and the next closer. A start of 3 in "f(a)b(c)" finds "(" at 6 and gives "c".
TEST(XmlHelpers, PositionsAndExtraction)
{
    EXPECT_EQ(PosFrom("b", "abcb", 1), 2u);
    EXPECT_EQ(PosFrom("b", "abcb", 3), 4u);
    EXPECT_EQ(PosFrom("b", "abcb", 5), 0u);
    EXPECT_EQ(PosFrom("cbx", "abcb", 1), 0u);
    EXPECT_EQ(ExtractBetween("f(a)b(c)", "(", ")", 1), "a");
    EXPECT_EQ(ExtractBetween("f(a)b(c)", "(", ")", 3), "c");
    EXPECT_EQ(ExtractBetween("\"x\"", "\"", "\"", 1), "x");
    EXPECT_EQ(ExtractBetween("no brackets", "(", ")", 1), "");
    // CR LF and a tab each become one space, while a lone CR and double spaces are kept.
    EXPECT_EQ(NormalizeSpaces("a\r\nb\tc\rd  e"), "a b c\rd  e");
    // Decoding is a single pass, so "&amp;lt;" yields "&lt;" and not "<".
    EXPECT_EQ(DecodeEntities("&lt;&gt;&amp;&apos;&quot;&amp;lt;"), "<>&'\"&lt;");
    EXPECT_EQ(EncodeEntities("<>&'\""), "&lt;&gt;&amp;&apos;&quot;");
}

TEST(XmlHelpers, XMLStrToFloatIgnoresTheLocale)
{
    // A locale with a decimal comma, where one is installed, must not change the reading.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the next setlocale call may overwrite the text that previous
    // points to.
    std::string saved = previous ? previous : "C";
    // The first comma locale that is installed is used. If neither is installed, C is used, and
    // the test still runs.
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
        if (std::setlocale(LC_NUMERIC, locale))
            break;
    EXPECT_DOUBLE_EQ(XMLStrToFloat(" 0.25 "), 0.25);
    EXPECT_DOUBLE_EQ(XMLStrToFloat("-3.5"), -3.5);
    EXPECT_DOUBLE_EQ(XMLStrToFloat("+2"), 2.0);
    EXPECT_DOUBLE_EQ(XMLStrToFloat("1e2"), 100.0);
    // A comma is no decimal point here, and the result is 0, as for empty text, letters and "nan".
    EXPECT_DOUBLE_EQ(XMLStrToFloat("0,25"), 0.0);
    EXPECT_DOUBLE_EQ(XMLStrToFloat(""), 0.0);
    EXPECT_DOUBLE_EQ(XMLStrToFloat("abc"), 0.0);
    EXPECT_DOUBLE_EQ(XMLStrToFloat("nan"), 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}


// Hostile sizes and shapes: each would take the game down or hang it were the reader or
// the writer to recurse or rescan per element.
std::string Nested(size_t depth, std::string_view open = "<a>", std::string_view close = "</a>")
{
    // Gives depth openers followed by depth closers, so element k ends only after every deeper
    // element has.
    std::string text;
    text.reserve(depth * (open.size() + close.size()));
    for (size_t i = 0; i < depth; ++i)
        text += open;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

// An element chain built in memory, below whatever the reader would accept.
void BuildChain(TQelXMLTag& top, size_t depth)
{
    // AddChild returns the new child, so each element is added under the previous one, making a
    // single chain depth elements deep.
    TQelXMLTag* tag = &top;
    for (size_t i = 0; i < depth; ++i)
        tag = tag->AddChild("a");
}

// Counts levels by following only the first child of each element.
size_t DepthOf(const TQelXMLTag& top)
{
    size_t depth = 0;
    for (const TQelXMLTag* tag = &top; !tag->Children.empty(); tag = tag->Children.front().get())
        ++depth;
    return depth;
}

struct DepthCase {
    const char* name;
    size_t depth;
};

class XmlDepthLimit : public ::testing::TestWithParam<DepthCase> {};

// Each opener is three characters long, so inserting at depth * 3 puts the leaf right after the
// innermost <a>, and <b/> adds one level. A document no deeper than kMaxDepth reads whole with no
// error. A deeper one gives an empty document and an error saying the elements are nested too
// deep.
TEST_P(XmlDepthLimit, DeeperThanTheLimitGivesAnEmptyDocument)
{
    const DepthCase& c = GetParam();
    for (std::string_view leaf : {"", "<b/>"}) {
        std::string text = Nested(c.depth);
        text.insert(c.depth * 3, leaf);
        TQelParser document;
        document.LoadFromText(text);
        const size_t depth = c.depth + (leaf.empty() ? 0 : 1);
        const bool read = depth <= TQelParser::kMaxDepth;
        EXPECT_EQ(document.LastError.empty(), read) << depth;
        EXPECT_EQ(DepthOf(document), read ? depth : 0) << depth;
        EXPECT_EQ(document.LastError.find("nested deeper") != std::string::npos, !read) << document.LastError;
    }
}

// The depths lie on both sides of the 256 limit named in the log message, plus one depth far past
// it.
INSTANTIATE_TEST_SUITE_P(Depths, XmlDepthLimit,
                         ::testing::Values(DepthCase{"One", 1}, DepthCase{"JustBelow", 255},
                                           DepthCase{"AtTheLimit", 256}, DepthCase{"JustAbove", 257},
                                           DepthCase{"HundredThousand", 100000}),
                         [](const auto& c) { return std::string(c.param.name); });

// The parser reports through the engine log set with SetEngineLog, so a listener on a manual-clock
// log receives the message. The earlier log is put back before the checks.
TEST(XmlLimits, TheDepthLimitIsLogged)
{
    TManualClock clock;
    TQelLog engine({}, clock, false);
    engine.Enabled = true;
    std::vector<std::string> lines;
    engine.Listener = [&](const std::string& message) { lines.push_back(message); };
    TQelLog* previous = EngineLog();
    SetEngineLog(&engine);
    TQelParser document;
    document.LoadFromText(Nested(TQelParser::kMaxDepth + 1));
    SetEngineLog(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"[TQelXMLTag.BuildTree] Elements nested deeper than 256"});
}

// The deepest readable document, written out, reads back at the same depth and writes out
// identically. Top-level elements have no tab, so the innermost element has kMaxDepth - 1.
TEST(XmlLimits, DeepestReadableDocumentWritesBackAsItWasRead)
{
    TQelParser document;
    document.LoadFromText(Nested(TQelParser::kMaxDepth, "<a x=\"1\">"));
    const std::string written = document.SaveToString();
    TQelParser again;
    again.LoadFromText(written);
    EXPECT_TRUE(again.LastError.empty());
    EXPECT_EQ(DepthOf(again), TQelParser::kMaxDepth);
    EXPECT_EQ(again.SaveToString(), written);
    // The innermost element keeps its full indentation.
    EXPECT_NE(written.find(std::string(TQelParser::kMaxDepth - 1, '\t') + "<a x=\"1\" />"), std::string::npos);
}

// A chain of 200000 elements, built in memory and far beyond the reader's limit, must be destroyed
// by reset without the test crashing.
TEST(XmlLimits, DeepTreeInMemoryIsFreedWithoutRecursion)
{
    // Deep enough to overflow the stack were each element to free its children itself.
    auto document = std::make_unique<TQelParser>();
    BuildChain(*document, 200000);
    EXPECT_EQ(DepthOf(*document), 200000u);
    document.reset();
}

// Each element writes an opening line and a closing line of at most longestLine bytes, because
// indentation stops growing at kMaxDepth tabs. The 200 extra bytes leave room for the
// 100-character text, which goes on its own line under the top element.
TEST(XmlLimits, DeepTreeInMemoryIsWrittenInSizeLinearInItsElements)
{
    // Indentation as deep as the tree would write depth squared tabs (5,000 elements gave
    // 25 MB); past the limit every line is indented alike. Were it still the square of
    // the depth, this would write 400 million tabs.
    constexpr size_t kDepth = 20000;
    TQelParser document;
    BuildChain(document, kDepth);
    document.GetChild(0)->SetText(std::string(100, 'x'));
    const std::string written = document.SaveToString();
    const size_t longestLine = TQelParser::kMaxDepth + std::string_view("</a>\r\n").size();
    EXPECT_LE(written.size(), 2 * kDepth * longestLine + 200);
    EXPECT_TRUE(written.starts_with("<a>\r\n" + std::string(100, 'x') + "\r\n\t<a>\r\n\t\t<a>"))
        << written.substr(0, 200);
    EXPECT_EQ(written.substr(written.size() - 6), "</a>\r\n");
}

// A megabyte of "<" with no ">" anywhere must still be read with no error. The "<" signs are
// dropped and "x" kept as text, in the document itself or in the open element a.
TEST(XmlLimits, ManyLessThanSignsWithoutAnyGreaterThanAreDropped)
{
    // Each "<" used to search the rest of the text for its ">": a megabyte of them took
    // seconds, four took minutes.
    const std::pair<std::string_view, const char*> cases[] = {{"", "root\"x\""}, {"<a>", "root[a\"x\"]"}};
    for (const auto& [head, tree] : cases) {
        const std::string text = std::string(head) + std::string(1 << 20, '<') + "x";
        TQelParser document;
        document.LoadFromText(text);
        EXPECT_TRUE(document.LastError.empty()) << head;
        EXPECT_EQ(Dump(document), tree) << head;
    }
}

struct DamageCase {
    const char* name;
    const char* text;
    const char* damage;  // empty: read whole
};

class XmlDamage : public ::testing::TestWithParam<DamageCase> {};

// Damage names only the first structure fault, as FirstFaultNamed shows. LastError stays empty, so
// a damaged document still counts as read.
TEST_P(XmlDamage, StructureFaultsAreNotedAndTheTreeStillBuilt)
{
    TQelParser document;
    document.LoadFromText(GetParam().text);
    EXPECT_EQ(document.Damage, GetParam().damage);
    EXPECT_TRUE(document.LastError.empty());
}

// A space before the ">" of a closing tag, as in "</b >", is no fault.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlDamage,
    ::testing::Values(DamageCase{"Whole", "<a><b>t</b><c/></a>", ""},
                      DamageCase{"WholeWithHead", "<?xml v=\"1\"?><a><b></b ></a>", ""},
                      DamageCase{"ClosingNamesAnother", "<a><b></c></a>", "\"</c>\" closes \"<b>\""},
                      DamageCase{"SurplusClosing", "<a/></x>", "\"</x>\" closes no element"},
                      DamageCase{"LeftOpen", "<a><b></b>", "\"<a>\" is never closed"},
                      DamageCase{"FirstFaultNamed", "<a></b></c>", "\"</b>\" closes \"<a>\""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
