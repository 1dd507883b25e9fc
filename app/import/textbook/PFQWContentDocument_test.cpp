/*
 * Checks the document's three tables of decisions: which layouts a stylesheet instruction reaches,
 * which elements carry character defaults into their runs, and which reader each element name
 * gets. The first two tests read small documents through the whole import and look at the state or
 * the storages afterwards. The last one asks the shared element table directly, without reading a
 * document.
 */
#include "app/import/textbook/PFQWContentDocument.h"

#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/core/OBClass.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <gtest/gtest.h>

namespace {

// The first five cases vary only the media, and "print" serves neither layout. The last three fail
// for other reasons: a type that is not CSS, a path that climbs out with "../..", and an entry the
// archive does not hold. In these the sheet must be loaded nowhere.
TEST(PFQWContentDocument, StyleSheetInstructionsAreReadIntoTheLayoutsTheirMediaServe) {
    struct Case {
        const char* href;
        const char* type;
        const char* media;  // none: no media pseudo-attribute
        bool paginated, flow;
    } cases[] = {
        {"s.css", "text/css", nullptr, true, true},
        {"s.css", "text/css", "all", true, true},
        {"s.css", "text/css", "paginated and (orientation:landscape)", true, false},
        {"s.css", "text/css", "nonpaginated and (orientation:portrait)", false, true},
        {"s.css", "text/css", "print", false, false},
        {"s.css", "text/xsl", nullptr, false, false},
        {"../../s.css", "text/css", nullptr, false, false},
        {"missing.css", "text/css", nullptr, false, false},
    };
    for (const Case& c : cases) {
        std::string instruction = std::string("<?xml-stylesheet href=\"") + c.href + "\" type=\"" + c.type + "\"";
        // A null media leaves the attribute out altogether, which must count as serving both
        // layouts.
        if (c.media) instruction += std::string(" media=\"") + c.media + "\"";
        instruction += "?>";
        // The archive holds just s.css besides the document, so the href decides whether a sheet
        // can be found.
        pfqwtest::ContentRead read("<p>a</p>", std::nullopt, OBData(), instruction, {{"s.css", "p { color: red }"}});
        // Selectors are recorded under the absolute entry name, so the relative href is resolved
        // the same way before asking.
        const std::string entry = read.state->absoluteEntryForRelativeUri(c.href);
        EXPECT_EQ(read.state->paginatedState()->loadedDocumentSelectorsForEntry(entry), c.paginated) << instruction;
        EXPECT_EQ(read.state->flowState()->loadedDocumentSelectorsForEntry(entry), c.flow) << instruction;
        // The parsed properties sit in the state shared by the layouts, so they must exist as soon
        // as either layout loaded the sheet, and be absent when neither did.
        EXPECT_EQ(read.state->propertiesForStylesheetEntry(entry) != nullptr, c.paginated || c.flow)
            << instruction << ": parsed once, for both";
        // The body is read in every case: a sheet that is skipped or not found does not cost the
        // document its text.
        EXPECT_EQ(pfxtest::shownText(read.paginated()), "a") << instruction;
    }
}

// Each element is read between plain text, and the styles at "X" and at "b" are compared in both
// layouts. This shows that the element's default is applied and that it ends with the element.
TEST(PFQWContentDocument, ElementsWithCharacterDefaultsAreRunsInBothLayouts) {
    struct Case {
        const char* element;  // read as <element>X</element>, X its text
        int32_t property;
        OBValue value;
    } cases[] = {
        {"code", 16, OBValue(std::string("Courier"))}, {"kbd", 17, OBValue(13.0)}, {"samp", 16, OBValue(std::string("Courier"))},
        {"tt", 16, OBValue(std::string("Courier"))},    {"big", 17, OBValue(double(12 * 1.2f))},
        {"u", 22, OBValue(1)},   {"ins", 22, OBValue(1)}, {"s", 26, OBValue(1)}, {"strike", 26, OBValue(1)},
        {"del", 26, OBValue(1)}, {"font size=\"7\"", 17, OBValue(36.0)},
    };
    for (const Case& c : cases) {
        // The closing tag needs the bare name: `font size="7"` is cut at the first space to
        // `font`. Without a space, find returns npos and substr keeps the whole string.
        const std::string open = c.element, name = open.substr(0, open.find(' '));
        pfqwtest::ContentRead read("<p>a <" + open + ">X</" + name + "> b</p>");
        for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
            const std::string text = pfxtest::shownText(storage);
            ASSERT_EQ(text, "a X b") << open;
            // In "a X b" the letters X and b occur once each, so find gives positions 2 and 4,
            // inside the run and after it.
            Ref<RVSStyle> run = storage->characterStyleAtCharIndex_effectiveRange(text.find('X'), nullptr);
            ASSERT_TRUE(run) << open;
            const OBValue value = run->valueForProperty(c.property);
            // Font names are compared as strings and the other values as doubles, so the integer 1
            // is checked as 1.0.
            if (c.value.isString()) EXPECT_EQ(value.string(), c.value.string()) << open;
            else EXPECT_DOUBLE_EQ(value.doubleValue(), c.value.doubleValue()) << open;
            Ref<RVSStyle> plain = storage->characterStyleAtCharIndex_effectiveRange(text.find('b'), nullptr);
            // Plain text may have no character style at all, or one that lacks the property; both
            // mean that the default did not leak.
            EXPECT_TRUE(!plain || plain->valueForProperty(c.property).isNull()) << open << ": the run ends with its element";
        }
    }
}

// A sample of the bindings rather than all of them, with `a` looked up in two namespaces to show
// that the namespace is part of the key.
TEST(PFQWContentDocument, TheElementTableBindsTheTextbookReaders) {
    PFXElementReaderDictionary* table = PFQWContentDocument::shared()->elementReaders();
    const char* xhtml = PFXConstants::kXhtmlNamespace;
    struct Case {
        const char* element;
        const char* ns;
        const char* reader;
    } cases[] = {
        {"head", xhtml, "PFQWHead"},          {"style", xhtml, "PFQWHeadStyle"},
        {"link", xhtml, "PFQWHeadLink"},      {"body", xhtml, "PFQWDualBody"},
        {"title", xhtml, "PFXStopReadingReader"},
        {"span", xhtml, "PFQWCharacterRun"},  {"code", xhtml, "PFQWCharacterRun"},
        {"br", xhtml, "PFQWBreak"},           {"a", xhtml, "PFQWAnchor"},
        {"li", xhtml, "PFQWBlock"},           {"div", xhtml, "PFQWDiv"},
        {"ol", xhtml, "PFQWList"},            {"aside", xhtml, "PFQWAside"},
        {"table", xhtml, "PFQWDualTable"},    {"td", xhtml, "PFQWDualTableCell"},
        {"img", xhtml, "PFQWDualImage"},      {"object", xhtml, "PFQWObject"},
        {"figure", xhtml, "PFXFallthroughReader"},
        {"image", PFXConstants::kSvgNamespace, "PFQWDualImage"},
        {"a", PFXConstants::kSvgNamespace, "PFXSvgAnchor"},
        {"g", PFXConstants::kSvgNamespace, "PFQWDualGroup"},
        {"desc", PFXConstants::kSvgNamespace, "PFXStopReadingReader"},
        {"math", PFXConstants::kMathMLNamespace, "PFQWMath"},
        {"lp", PFXConstants::kHintsNamespace, "PFQWHint"},
        {"switch", PFXConstants::kOpsNamespace, "PFXFallthroughReader"},
        {"case", PFXConstants::kOpsNamespace, "PFXStopReadingReader"},
    };
    for (const Case& c : cases) {
        PFXElementReaderInfo* info = table->p_elementInfoForElementName(BAD_CAST c.element, BAD_CAST c.ns);
        ASSERT_TRUE(info) << c.element;
        // The mapping class is a function that makes a reader, so it is called here and the new
        // object is asked for its registered class name.
        Ref<PFXElementReader> reader = info->mappingClass()();
        ASSERT_TRUE(reader && reader->obClass()) << c.element;
        EXPECT_EQ(reader->obClass()->name(), c.reader) << c.element << " in " << c.ns;
    }
    // An unlisted element must have no entry in the table itself; falling through is decided
    // elsewhere.
    EXPECT_FALSE(table->p_elementInfoForElementName(BAD_CAST "embed", BAD_CAST xhtml)) << "no table binds the embed reader";
}

}  // namespace
