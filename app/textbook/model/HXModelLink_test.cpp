/*
 * Checks how links are classified, taken apart and built, without a document: each link is made
 * with a null context. One table runs a target through the kind tests and the getters that apply
 * to it, another covers the limits of the custom page number, and the remaining tests deal with
 * malformed targets and with links built from paths and chapter GUIDs.
 */
#include "HXModelLink.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {
using Opt = std::optional<std::string>;
const Opt none = std::nullopt;
}  // namespace

// The rows pair near neighbours on purpose: "page()" must yield an empty string while "chapter()"
// must yield none, and a custom page link must not be ordinary.
TEST(HXModelLink, ClassifiesTargets) {
    struct Case {
        const char* target;
        bool pub, relative, ordinary, page, chapter, guid, custom, dynamic;
        // A fragment of none means it is not compared, as in the xpointer row. The parameter is
        // what the getter for the row's own kind should return.
        Opt docId, relPath, frag, param;
    };
    const Case cases[] = {
        {"opub:///0/0/0/OPS/chapter1.xhtml#fig3", true, false, true, false, false, false, false, false, "0/0/0",
         "OPS/chapter1.xhtml", "fig3", none},
        {"chapter1.xhtml#p12", true, true, true, false, false, false, false, false, none, "chapter1.xhtml", "p12", none},
        {"folians:///#page(xii)", false, false, true, true, false, false, false, false, none, none, "page(xii)", "xii"},
        {"folians:///#page()", false, false, true, true, false, false, false, false, none, none, "page()", ""},
        {"folians:///#chapter()", false, false, true, false, true, false, false, false, none, none, "chapter()", none},
        {"folians:///#chapterguid(AB-12)", false, false, true, false, false, true, false, false, none, none,
         "chapterguid(AB-12)", "AB-12"},
        {"opub:///0/0/0/a.xhtml#x-orivane-internal-absolutepageindex-42", true, false, false, false, false, false,
         true, false, "0/0/0", "a.xhtml", "x-orivane-internal-absolutepageindex-42", none},
        {"opub:///0/0/0/a.xhtml#xpointer(/1/2)", true, false, false, false, false, false, false, true,
         "0/0/0", "a.xhtml", none, none},
        {"http://example.com/a#b", false, false, true, false, false, false, false, false, none, none, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto link = HXModelLink::makeWithTarget_context(c.target, nullptr);
        EXPECT_EQ(link->targetIsOrivanePub(), c.pub);
        // Asked by name too, as an expanded widget asks whether a link leads into the book.
        EXPECT_EQ(obSend<bool>(link.get(), obSel("targetIsOrivanePub")), c.pub);
        // Goes through the registered name, so a missing registration fails here even if the C++
        // method works.
        EXPECT_EQ(obSend<bool>(link.get(), obSel("targetIsFolians")), std::string_view(c.target).starts_with("folians:"));
        EXPECT_EQ(link->isRelative(), c.relative);
        EXPECT_EQ(link->isOrdinary(), c.ordinary);
        EXPECT_EQ(link->isPageLink(), c.page);
        EXPECT_EQ(link->isChapterLink(), c.chapter);
        EXPECT_EQ(link->isChapterGuidLink(), c.guid);
        EXPECT_EQ(link->isCustom(), c.custom);
        EXPECT_EQ(link->isDynamic(), c.dynamic);
        // The document id and relative path are compared for package links only; there none is a
        // real expectation, as for the relative target without an id.
        if (c.pub) {
            EXPECT_EQ(link->docId(), c.docId);
            EXPECT_EQ(link->docRelativePath(), c.relPath);
        }
        if (c.frag) { EXPECT_EQ(link->fragment(), c.frag); }
        if (c.page) { EXPECT_EQ(link->pageNumberString(), c.param); }
        if (c.chapter) { EXPECT_EQ(link->chapterString(), c.param); }
        if (c.guid) { EXPECT_EQ(link->chapterGuidString(), c.param); }
    }
}

// Each suffix follows the full custom page prefix, so a refused number shows that the digits were
// at fault and not the kind of link.
TEST(HXModelLink, CustomPageIndexTakesDigitsOnly) {
    struct Case { const char* suffix; uint64_t index; };
    // The two 19-digit rows sit on either side of the limit: the first is the largest index and
    // the second is OBNotFound itself. The last row would overflow 64 bits.
    const Case cases[] = {{"42", 42},
                          {"0", 0},
                          {"", OBNotFound},
                          {"-1", OBNotFound},
                          {"12abc", OBNotFound},
                          {"+7", OBNotFound},
                          {"9223372036854775806", 9223372036854775806ull},
                          {"9223372036854775807", OBNotFound},
                          {"99999999999999999999999", OBNotFound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        auto link = HXModelLink::makeWithTarget_context(
            std::string("opub:///0/0/0/a.xhtml#x-orivane-internal-absolutepageindex-") + c.suffix, nullptr);
        // The kind depends on the prefix alone, so it holds even where the index is refused.
        EXPECT_TRUE(link->isCustomPage());
        EXPECT_EQ(link->customPageIndex(), c.index);
    }
    // An app link with a page number is no custom page, so its 1 must not come back as an index.
    EXPECT_EQ(HXModelLink::makeWithTarget_context("folians:///#page(1)", nullptr)->customPageIndex(), OBNotFound);
}

TEST(HXModelLink, ShortAbsolutePathsAreReportedAndHostileTargetsStayPackageLinks) {
    // Collects the assertion reports raised below so that they can be counted and read.
    OBAssertionCapture capture;
    auto link = HXModelLink::makeWithTarget_context("opub:///1/2#id", nullptr);
    EXPECT_EQ(link->docId(), none);
    EXPECT_EQ(link->docRelativePath(), none);
    // "/1/2" has three components with the root, one too few, and each of the two getters reports
    // it. ASSERT stops the test here if the list is shorter, before it is indexed.
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_NE(capture.reports()[0].message.find("OrivanePub URL lacks isbn/uniq/vers at opub:///1/2#id"),
              std::string::npos);
    // However the URL parser takes these, the link must fall back to an ordinary package link and
    // its getters must cope.
    for (const char* hostile : {"opub://[::1", "%zz#\x01", ""}) {
        auto bad = HXModelLink::makeWithTarget_context(hostile, nullptr);
        EXPECT_TRUE(bad->targetIsOrivanePub());
        EXPECT_TRUE(bad->isOrdinary());
        EXPECT_FALSE(bad->isPageLink());
        EXPECT_EQ(bad->customPageIndex(), OBNotFound);
    }
}

TEST(HXModelLink, MadeFromPathsAndChapterGUIDs) {
    std::string frag = "sec2";
    auto link = HXModelLink::makeWithPath_fragment_context("/0/0/0/OPS/c.xhtml", &frag, nullptr);
    EXPECT_EQ(link->target(), "opub:/0/0/0/OPS/c.xhtml#sec2");
    EXPECT_EQ(link->docRelativePath(), Opt("OPS/c.xhtml"));
    auto guid = HXModelLink::modelLinkWithChapterGUID_context("G1", nullptr);
    EXPECT_EQ(guid->target(), "folians:///#chapterguid(G1)");
    EXPECT_EQ(HXModelLink::modelLinkWithChapterGUID_context("", nullptr), nullptr);
    guid->setCachedAbsolutePageIndex(7);
    // The cached index 7 is printed as 7; it is not turned into a one-based page number.
    EXPECT_EQ(guid->description(), "<link:folians:///#chapterguid(G1) @p7>");
}
