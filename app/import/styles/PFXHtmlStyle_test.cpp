/*
 * Exercises CSS resolution end to end by reading small XHTML documents whose p, span and em
 * elements are handled by a probing reader. Each probe loads its element's properties and appends
 * the outcome to one process-wide list, which the tests then check in document order. Constructing
 * a Read clears that list and reads the whole document, so results must be checked before the next
 * Read is made. The display test and the deep-nest test skip the probes and call the code
 * directly.
 */
#include "app/import/styles/PFXHtmlStyle.h"

#include "app/import/css/PFSStyleCache.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBody.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/styles/PFXLink.h"
#include "app/import/styles/PFXStyle.h"
#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>


namespace {

// What a probed element resolved: its chain, white-space mode and some of its CSS.
struct Probe {
    std::string chain;
    // Starts at a value outside the WhiteSpace enum, so an unfilled probe cannot pass for kNormal.
    int32_t whitespace = -1;
    std::string color;
};

std::vector<Probe>& probes() {
    static std::vector<Probe> seen;
    return seen;
}

// Gives an empty string for a missing set, an undeclared property, an empty list or a last value
// without text, so an expected "" in the tests means that no such value was resolved.
std::string lastOf(const PFSPropertySet* set, const char* name) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    const std::string* text = values && *values && !(*values)->empty() ? (*values)->back()->stringValue() : nullptr;
    return text ? *text : std::string();
}

// Reads its element as a run and records what the element's CSS resolved to.
class ProbeRun : public PFXCharacterRun {
public:
    static Ref<ProbeRun> make() { return adopt(new ProbeRun()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override {
        auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
        PFXHtmlStackEntry* entry = html->currentHtmlStackEntry();
        // Loading has to come first: the selector, property set and white-space mode read below
        // are results of it.
        entry->loadPropertiesIfNecessary();
        auto* selector = dynamic_cast<PFSStyleSelector*>(entry->styleSelector().get());
        PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
        // Only the layout current during the read is recorded; the deep-nest test is the one that
        // looks at both layouts.
        probes().push_back({selector ? selector->cssText() : "", media->whitespace(),
                            lastOf(dynamic_cast<PFSPropertySet*>(media->propertySet().get()), "color")});
        return PFXCharacterRun::mapStartElementWithState(state);
    }
private:
    ProbeRun() = default;
};

// The XHTML document kind with its head read: links, style elements, and probed runs.
class ProbedDocument : public PFXHtmlDocument {
public:
    static const ProbedDocument* shared() {
        static const ProbedDocument* document = [] {
            // The styled document is set up before the probe classes are registered, and the new
            // document is kept for the life of the process.
            pfxstyles::StyledDocument::shared();
            OBRegistry::shared().def<ProbeRun, PFXCharacterRun>("TProbeRun").factory([] { return Ref<OBObject>(ProbeRun::make()); });
            OBRegistry::shared().def<ProbedDocument, PFXHtmlDocument>("TProbedDocument").factory(nullptr);
            return new ProbedDocument();
        }();
        return document;
    }
    PFXElementReaderDictionary* elementReaders() const override {
        // Only these three elements are probed, so a div or a table in a test document adds no
        // entry and the indices into probes() count p, span and em alone.
        static const Ref<PFXElementReaderDictionary> table =
            pfxstyles::StyledDocument::readers(&pfxReaderClass<ProbeRun>, {"p", "span", "em"}, nullptr);
        return table.get();
    }
};

struct Read : pfxtest::HtmlRead {
    Read(const std::string& head, const std::string& body, std::map<std::string, std::string> more = {})
        : pfxtest::HtmlRead("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + head +
                                "</head><body>" + body + "</body></html>",
                            std::move(more)) {
        // Drops what an earlier Read left behind, so that index 0 is the first probed element of
        // this document.
        probes().clear();
        ProbedDocument::shared()->readWithState(state.get());
    }
    PFSStyleCache* cache() const { return dynamic_cast<PFSStyleCache*>(state->media->styleCache().get()); }
};

// A chain holds as many positions as the longest rule (here three), and starts below `body`.
TEST(PFXHtmlStyle, TheChainStartsBelowBodyAndCarriesClassesAttributesAndANamedIdentifier) {
    // The empty body div p rule is there for its length: it raises the limit to three positions.
    // The chains still come out two long, because the climb ends at the div below body.
    Read read("<style type=\"text/css\">#named { color: green } body div p { }</style>",
              "<div><p class=\"note  big\" lang=\"en\">a</p></div><div><p id=\"named\">b</p><p id=\"other\">c</p></div>");
    ASSERT_EQ(probes().size(), 3u);
    // The double space in the class attribute adds no empty class, and the selector text lists the
    // classes in a different order from the attribute.
    EXPECT_EQ(probes()[0].chain, "div p(lang = en).big.note");
    EXPECT_EQ(probes()[1].chain, "div#named p#named");  // every position carries the identifier a sheet names
    EXPECT_EQ(probes()[1].color, "green");
    EXPECT_EQ(probes()[2].chain, "div p");  // an identifier no sheet names is dropped
}

TEST(PFXHtmlStyle, TheStyleAttributeWinsOverEverySheet) {
    // The p rule comes later but the class selector is more specific, so the second element is
    // blue. The third has an empty style attribute, which skips the overlay and leaves the sheet's
    // yellow.
    Read read("<style type=\"text/css\">.c { color: blue } p { color: yellow }</style>",
              "<p class=\"c\" style=\"color: red\">a</p><p class=\"c\">b</p><p style=\"\">c</p>");
    ASSERT_EQ(probes().size(), 3u);
    EXPECT_EQ(probes()[0].color, "red");
    EXPECT_EQ(probes()[1].color, "blue");
    EXPECT_EQ(probes()[2].color, "yellow");
}

TEST(PFXHtmlStyle, WhiteSpaceIsInheritedUntilATable) {
    Read read("<style type=\"text/css\">div { white-space: pre } em { white-space: pre-line } .n { white-space: bold }</style>",
              "<div><span>a</span><em>b</em><span class=\"n\">c</span><table><tr><td><span>d</span></td></tr></table></div>");
    ASSERT_EQ(probes().size(), 4u);
    // The span declares nothing itself and takes pre from the div.
    EXPECT_EQ(probes()[0].whitespace, PFXHtmlStyle::kPre);
    EXPECT_EQ(probes()[1].whitespace, PFXHtmlStyle::kPreLine);
    EXPECT_EQ(probes()[2].whitespace, PFXHtmlStyle::kNormal);  // an unknown identifier
    EXPECT_EQ(probes()[3].whitespace, PFXHtmlStyle::kNormal);  // the table stops it
}

TEST(PFXHtmlStyle, StyleElementsAndLinksByTypeAndMedia) {
    struct Case { const char* name; std::string head; std::string color; };
    // The key is the path inside the package, while the links below name the file relative to the
    // document.
    const std::map<std::string, std::string> sheets = {{"OPS/s.css", "p { color: teal }"}};
    const Case cases[] = {
        {"a style element", "<style type=\"text/css\">p { color: red }</style>", "red"},
        {"print media is no basic media", "<style type=\"text/css\" media=\"print\">p { color: red }</style>", ""},
        {"no type", "<style>p { color: red }</style>", ""},
        {"split by a comment", "<style type=\"text/css\">p { color:<!-- c --> red }</style>", "red"},
        {"CSS in a CDATA section is not read", "<style type=\"text/css\"><![CDATA[p { color: red }]]></style>", ""},
        {"a link without media", "<link type=\"text/css\" href=\"s.css\"/>", "teal"},
        {"a screen link", "<link type=\"text/css\" media=\"screen\" href=\"s.css\"/>", ""},
        {"an all link of any type", "<link type=\"x\" media=\"all\" href=\"s.css\"/>", "teal"},
        {"a link without a type", "<link href=\"s.css\"/>", ""},
    };
    for (const Case& c : cases) {
        // The extra sheet and the em after the tested head content show that reading went on
        // normally whichever way the case turned out.
        Read read(c.head + "<style type=\"text/css\">em { color: black }</style>", "<p>a</p><em>b</em>", sheets);
        ASSERT_EQ(probes().size(), 2u) << c.name;
        EXPECT_EQ(probes()[0].color, c.color) << c.name;
        EXPECT_EQ(probes()[1].color, "black") << c.name;  // the next element is read as ever
    }
}

TEST(PFXHtmlStyle, TheDisplayTest) {
    struct Case { const char* css; bool displayed; };
    // With two display declarations the later one counts, and the quoted 'none' is a string rather
    // than the keyword, so it hides nothing.
    const Case cases[] = {{"", true}, {"display: block", true}, {"display: none", false}, {"display: block; display: none", false},
                          {"display: 'none'", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PFXHtmlStyle::isDisplayed(pfxstyles::propertySetOfDeclarations(c.css).get()), c.displayed) << c.css;
    }
    EXPECT_TRUE(PFXHtmlStyle::isDisplayed(nullptr));
}

// The loader walks no ancestor chain by recursion and no element's chain is longer than the longest
// rule: a nest 100,000 deep loads, and every layout takes the element's own declarations.
TEST(PFXHtmlStyle, AHundredThousandDeepNestLoadsWithoutRecursionInEveryLayout) {
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/s.css", "span span { color: blue } span { white-space: pre }"}});
    PFXHtmlReaderState* state = book.state.get();
    // Each layout has its own style cache, so the sheet is read once with each of them current.
    for (unsigned layout : {0u, 1u}) {
        state->switchToOrientation(layout);
        ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("s.css", state));
    }
    state->switchToOrientation(0);
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "span", BAD_CAST "", nullptr);
    Ref<PFXElementReaderInfo> bodyInfo = PFXElementReaderInfo::makeWithElementName(BAD_CAST "body", BAD_CAST "", nullptr);
    // The body entry gives the outermost span a border to stop at, as in a real document.
    state->pushReader_elementInfo_cfiPath(PFXFallthroughReader::make(), bodyInfo.get(), "4");
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i) {
        state->pushReader_elementInfo_cfiPath(PFXFallthroughReader::make(), info.get(), "4/2");
        PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
        // Only the deepest span gets a style attribute, and it is added before the load, which
        // reads the attribute.
        if (i == kDepth - 1) entry->addAttributeName_withValue(BAD_CAST "style", PFXString::makeWithString("color: red"));
        // Loading at every level means each span finds its parent already loaded and takes no
        // further climb.
        entry->loadPropertiesIfNecessary();
    }
    PFXHtmlStackEntry* deepest = state->currentHtmlStackEntry();
    // The longest rule, span span, has two positions, so two are kept out of 100,000 ancestors and
    // self.
    EXPECT_EQ(dynamic_cast<PFSStyleSelector*>(deepest->styleSelector().get())->simpleSelectors().size(), 2u);
    for (unsigned layout : {0u, 1u}) {
        state->switchToOrientation(layout);
        PFXHtmlEntryMediaState* media = deepest->currentEntryMediaState();
        // The sheet alone would give blue, so red in both layouts shows that the overlay is not
        // limited to the layout that was current during the load.
        EXPECT_EQ(lastOf(dynamic_cast<PFSPropertySet*>(media->propertySet().get()), "color"), "red") << layout;
        EXPECT_EQ(media->whitespace(), PFXHtmlStyle::kPre) << layout;
    }
    // One pop more than the depth, because the body reader was pushed beneath the spans: 100,001
    // in all.
    for (int i = 0; i <= kDepth; ++i) state->popReader();
}

}  // namespace
