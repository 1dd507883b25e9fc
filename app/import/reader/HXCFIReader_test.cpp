/*
 * Checks HXCFIReader from parsing to lookup: tables of CFIs with their expected steps, the two
 * string writers, and the walk over a small package document held in memory. The steps helpers
 * flatten a reader into one line of text, so that a whole parse is compared at once. The last test
 * feeds the same parser and walk with randomly edited CFIs and asks only that they finish with a
 * node. Both tests that use a document free it at the end, as the nodes found are borrowed from
 * it.
 */
#include "app/import/reader/HXCFIReader.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <random>

namespace {

// Writes each step as its number, with the identifier in brackets if it has one: "6 4[chap01ref]".
// An empty reader gives "".
std::string steps(const HXCFIReader* reader) {
    std::string out;
    for (uint64_t i = 0; i < reader->componentCount(); ++i) {
        // Declared inside the loop because a step without a bracket leaves the string untouched,
        // and the identifier of the step before would show up again.
        std::string id;
        const int64_t n = reader->componentAtIndex_identifier(i, &id);
        out += (out.empty() ? "" : " ") + std::to_string(n) + (id.empty() ? "" : "[" + id + "]");
    }
    return out;
}

// Like steps(), with the character offset added after a colon, so "4 2 :0" is a path without an
// offset. "-" stands for no inner reader.
std::string innerSteps(const HXCFIInnerPathReader* inner) {
    if (!inner) return "-";
    std::string out;
    for (uint64_t i = 0; i < inner->componentCount(); ++i) {
        std::string id;
        const int64_t n = inner->componentAtIndex_identifier(i, &id);
        out += (out.empty() ? "" : " ") + std::to_string(n) + (id.empty() ? "" : "[" + id + "]");
    }
    std::string assertion;
    out += " :" + std::to_string(inner->characterOffsetTerminatingStepIdentifier(&assertion));
    return out;
}

// The children of the package are metadata, manifest and spine, so the spine is step 6, and its
// itemrefs are steps 2, 4 and 6. One id holds quotes, which would break a lookup that pasted it
// into an expression, and the last itemref names no item.
constexpr const char* kPackage =
    "<package xmlns='http://www.idpf.org/2007/opf'><metadata/>"
    "<manifest><item id='c1' href='c1.xhtml' media-type='application/xhtml+xml'/>"
    "<item id=\"a' or 'b\" href='q.xhtml' media-type='application/xhtml+xml'/>"
    "<item id='css' href='s.css' media-type='text/css'/></manifest>"
    "<spine><itemref idref='c1'/><itemref id='r2' idref=\"a' or 'b\"/><itemref idref='missing'/></spine></package>";

}  // namespace

TEST(HXCFIReader, ParsesPackageAndInnerPaths) {
    struct Case {
        const char* cfi;
        const char* package;
        const char* inner;
        const char* rangeMax;
        bool error;
    };
    // An empty package with "-" twice is the fully empty reader. It is expected for a missing
    // marker, a path without "!", too many "!/" parts and any number that overflows.
    const Case cases[] = {
        {"book#epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)", "6 4[chap01ref]", "4[body01] 10[para05] 3 :10", "-", false},
        {"epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)", "", "-", "-", true},
        {"#epubcfi(/6/4[a^/b]!/4/2)", "6 4[a/b]", "4 2 :0", "-", false},
        {"#epubcfi(/6/4!4/2)", "6 4", "4 2 :0", "-", false},
        {"#epubcfi(/6/4!/4/2,/1:3,/1:10)", "6 4", "4 2 1 :3", "4 2 1 :10", false},
        {"#epubcfi(/6/4)", "", "-", "-", false},
        {"#epubcfi(/6/4!/2!/4!/6)", "", "-", "-", false},
        // Numbers past 64 bits and texts past the limit give an empty reader, never a wrapped step.
        {"#epubcfi(/6/99999999999999999999!/4/2:1)", "", "-", "-", false},
        {"#epubcfi(/6/4!/4/99999999999999999999/2:1)", "", "-", "-", false},
        {"#epubcfi(/6/4!/4/2:99999999999999999999)", "", "-", "-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfi);
        Ref<OBError> error;
        auto reader = HXCFIReader::makeWithCFI_error(c.cfi, &error);
        EXPECT_EQ(steps(reader.get()), c.package);
        EXPECT_EQ(innerSteps(reader->inner()), c.inner);
        EXPECT_EQ(innerSteps(reader->rangeMax()), c.rangeMax);
        // Only the row without "#" sets the error; the other rows that end up empty leave it null.
        EXPECT_EQ(bool(error), c.error);
        if (error) {
            EXPECT_EQ(error->domain(), "com.orivane.Deskora.Compatibility.CFIImport");
            EXPECT_EQ(error->localizedDescription(), "invalid CFI.");
        }
    }
    // 15 characters, 5000 digits and the bracket make 5016, past the limit of 4096.
    const std::string tooLong = "#epubcfi(/6/4!/" + std::string(5000, '2') + ")";
    Ref<OBError> error;
    EXPECT_EQ(HXCFIReader::makeWithCFI_error(tooLong, &error)->inner(), nullptr);
}

TEST(HXCFIReader, WritesLocationsAndRanges) {
    EXPECT_EQ(HXCFIReader::cfiWithFilename("b.folians", "6/4", "4/2/1:3"), "b.folians#epubcfi(/6/4!/4/2/1:3)");
    EXPECT_EQ(HXCFIReader::cfiWithFilename("", "6/4", "4/2"), "");
    // Steps 4 and 2 are shared. Without a file name the text has no "#" in front.
    EXPECT_EQ(HXCFIReader::cfiRangeWithFilename("", "6/4", "4/2/1:3", "4/2/1:10"), "epubcfi(/6/4!/4/2,/1:3,/1:10)");
    // Equal paths are shared entirely, which leaves both tails empty but keeps the two commas.
    EXPECT_EQ(HXCFIReader::cfiRangeWithFilename("b", "6/4", "4/2", "4/2"), "b#epubcfi(/6/4!/4/2,,)");
}

TEST(HXCFIReader, WalksThePackagePathComparingIdentifiersAsValues) {
    xmlDocPtr doc = xmlReadMemory(kPackage, int(strlen(kPackage)), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    const char* opf = "http://www.idpf.org/2007/opf";
    struct Case {
        const char* cfi;
        const char* href;  // of the manifest item the spine step names, "" for none
    };
    // Step 6 leads to the spine in every row, and the second step picks the itemref: 2 the first,
    // 4 the second, 6 the third.
    const Case cases[] = {
        {"#epubcfi(/6/2!/4)", "c1.xhtml"},
        {"#epubcfi(/6/4[r2]!/4)", "q.xhtml"},
        {"#epubcfi(/6/6!/4)", ""},                 // an itemref naming nothing
        {"#epubcfi(/6/40!/4)", ""},                // past the last child: stays on the last
        {"#epubcfi(/6/2[x' or '1'='1]!/4)", "c1.xhtml"},  // no element has that id: counting decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfi);
        auto reader = HXCFIReader::makeWithCFI_error(c.cfi);
        // Filled during the first step, since counting to the third child passes the manifest on
        // the way.
        xmlNodePtr manifest = nullptr;
        xmlNodePtr node = HXCFIReader::findRefNodeFromRoot(xmlDocGetRootElement(doc), reader.get(), opf, &manifest);
        ASSERT_TRUE(node);
        EXPECT_TRUE(xmlStrEqual(node->name, BAD_CAST "itemref"));
        ASSERT_TRUE(manifest);
        // The package's elements are in the namespace but its attributes are unqualified, so
        // getHrefFromNode is called without one. The itemref naming nothing yields a null item and
        // so "".
        EXPECT_EQ(HXCFIReader::getHrefFromNode(HXCFIReader::lookupIDFrom_inManifest(node, manifest, opf)), c.href);
    }
    xmlFreeDoc(doc);
}

TEST(HXCFIReader, MutatedCFIsGiveAResultOrNothing) {
    xmlDocPtr doc = xmlReadMemory(kPackage, int(strlen(kPackage)), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    const std::string seeds[] = {"b#epubcfi(/6/4[r2]!/4[body01]/10[para05]/3:10[yes;s=a])",
                                 "#epubcfi(/6/2!/4/2,/1:3,/1:10)", "#epubcfi(/6/4!/4~2.5@50:50)"};
    const std::string alphabet = "0123456789/![],:;^~@s=ab#()-' ";
    // The fixed seed repeats the same edits on every run, so a failure can be reproduced. The
    // generator's raw output is used, which the standard fixes for mt19937.
    std::mt19937 random(20261231);
    OBAssertionCapture capture;  // a mutated terminating step may report unexpected text
    for (int i = 0; i < 10000; ++i) {
        std::string cfi = seeds[size_t(i) % 3];
        const int edits = 1 + int(random() % 6);
        // Up to six edits: replace, erase, insert, or insert a run of nines. An erase can empty
        // the string, and the check stops the loop before the next remainder by zero.
        for (int e = 0; e < edits && !cfi.empty(); ++e) {
            const size_t at = random() % cfi.size();
            switch (random() % 4) {
            case 0: cfi[at] = alphabet[random() % alphabet.size()]; break;
            case 1: cfi.erase(at, 1 + random() % 3); break;
            case 2: cfi.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            // Up to 30 nines, while a signed 64-bit number has at most 19 digits, so the overflow
            // paths are reached often.
            default: cfi.insert(at, std::string(1 + random() % 30, '9')); break;
            }
        }
        auto reader = HXCFIReader::makeWithCFI_error(cfi);
        xmlNodePtr node = HXCFIReader::findRefNodeFromRoot(xmlDocGetRootElement(doc), reader.get(),
                                                           "http://www.idpf.org/2007/opf", nullptr);
        // Holds even for an empty reader, because a path without steps returns the root itself.
        EXPECT_TRUE(node);
        // The text isn't compared; the call only has to get through odd steps.
        if (reader->inner()) (void)reader->inner()->pathStringNoIds();
    }
    xmlFreeDoc(doc);
}
