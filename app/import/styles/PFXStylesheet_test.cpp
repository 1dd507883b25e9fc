/*
 * Tests how sheets reach the style caches of the two layouts and how their fonts are registered.
 * The tests that read linked sheets build a small package, switch the reader state to a layout (0
 * paginated, 1 flow) and read by an href that starts from the OPS folder. The current orientation
 * decides which cache a read fills, so the switch has to come first. Results are looked up in the
 * caches, the captured log and the shared font registry, which loads in the background and is
 * waited for.
 */
#include "app/import/styles/PFXStylesheet.h"

#include "app/import/styles/PFXStylesTesting.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pfxstyles::lastValue;

// Looks for a part of a message, so a test depends on a few telling words and not on the whole log
// line.
bool logged(const OBLogCapture& capture, const std::string& words) {
    for (const auto& record : capture.records())
        if (record.message.find(words) != std::string::npos) return true;
    return false;
}

TEST(PFXStylesheet, MediaValuesAreWholeStringsOfEachList) {
    struct Case { std::optional<std::string> media; bool all, flow, paginated; };
    // No media query is parsed: a value has to equal an entry of the list. An absent value matches
    // nothing while an empty string matches in all three, so the two must be kept apart.
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {"", true, true, true},
        {"all", true, true, true},
        {"screen", false, false, false},
        {"print", false, false, false},
        {"nonpaginated and (orientation:portrait)", false, true, false},
        {"paginated and (orientation:landscape)", false, false, true},
        {"paginated and (orientation:portrait)", false, false, true},
        {" all", false, false, false},  // not trimmed
        {"ALL", false, false, false},   // case counts
    };
    for (const Case& c : cases) {
        const std::string name = c.media.value_or("(none)");
        EXPECT_EQ(PFXStylesheet::isMediaTypeSupportedInAll(c.media), c.all) << name;
        EXPECT_EQ(PFXStylesheet::isMediaTypeSupportedInFlow(c.media), c.flow) << name;
        EXPECT_EQ(PFXStylesheet::isMediaTypeSupportedInPaginated(c.media), c.paginated) << name;
    }
}

TEST(PFXStylesheet, ASheetForBothLayoutsIsParsedOnceAndEachLayoutHoldsItsOwnCopy) {
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/css/both.css", "p { color: red; margin-left: 2pt }"},
                             {"OPS/css/land.css", "p { color: blue }"}});
    PFXHtmlReaderState* state = book.state.get();
    state->switchToOrientation(0);
    ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("css/both.css", state));
    // The parsed sheet is kept under its package path, not its href. The pointer is held to
    // compare identity after the other layout's read.
    OBObject* parsed = state->propertiesForStylesheetEntry("OPS/css/both.css");
    ASSERT_NE(parsed, nullptr);
    state->switchToOrientation(1);
    ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("css/both.css", state));
    EXPECT_EQ(state->propertiesForStylesheetEntry("OPS/css/both.css"), parsed);  // not parsed again
    // A later sheet for the paginated layout merges into that layout's rule only.
    state->switchToOrientation(0);
    ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("css/land.css", state));
    EXPECT_EQ(lastValue(book.cache(0), "p", "color"), "blue");
    // This would be blue if both layouts held the same declarations object, since land.css was
    // merged into layout 0's rule.
    EXPECT_EQ(lastValue(book.cache(1), "p", "color"), "red");
    // The value reads back without its unit: 2pt gives 2.
    EXPECT_EQ(lastValue(book.cache(1), "p", "margin-left"), "2");
    // Linked twice: added once.
    state->switchToOrientation(0);
    ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("css/both.css", state));
    // The two are both.css and land.css. Had the repeated link been applied again, red would have
    // come last and replaced blue.
    EXPECT_EQ(state->currentHtmlDocMediaState()->loadedStylesheetCount(), 2u);
    EXPECT_EQ(lastValue(book.cache(0), "p", "color"), "blue");
    EXPECT_FALSE(PFXStylesheet::readStylesheetFromEntry_readerState("css/missing.css", state));
    // From OPS, two steps up lead above the package root; the answer is false, as for a missing
    // sheet.
    EXPECT_FALSE(PFXStylesheet::readStylesheetFromEntry_readerState("../../x.css", state));
}

TEST(PFXStylesheet, SheetsPastTheSizeOrCountLimitAreSkippedLoggedAndTheReadGoesOn) {
    std::map<std::string, std::string> entries;
    // 17 MiB of trailing spaces put the sheet past the size limit while its one rule stays valid,
    // so an empty result below shows that it was not read.
    entries["OPS/big.css"] = "p { color: red }" + std::string(17u << 20, ' ');
    // The loop's end is inclusive: 257 sheets numbered 0 to 256, one more than a layout takes.
    // Each has its own selector, so the dropped one can be told from the rest.
    for (size_t i = 0; i <= PFXStylesheet::kMaximumSheetsPerLayout; ++i)
        entries["OPS/s/" + std::to_string(i) + ".css"] = "h" + std::to_string(i) + " { color: green }";
    pfxstyles::Package book(entries);
    PFXHtmlReaderState* state = book.state.get();
    state->switchToOrientation(0);
    OBLogCapture capture;
    // A skipped sheet still answers true; the log, not the result, tells that it was left out.
    EXPECT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("big.css", state));
    EXPECT_TRUE(logged(capture, "past the limit"));
    EXPECT_EQ(lastValue(book.cache(0), "p", "color"), "");
    for (size_t i = 0; i <= PFXStylesheet::kMaximumSheetsPerLayout; ++i)
        EXPECT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("s/" + std::to_string(i) + ".css", state));
    EXPECT_TRUE(logged(capture, "at most 256 sheets"));
    // h255 belongs to the 256th sheet and gets in, so the oversized big.css took no place in the
    // count; h256 belongs to the 257th and is skipped.
    EXPECT_EQ(lastValue(book.cache(0), "h255", "color"), "green");
    EXPECT_EQ(lastValue(book.cache(0), "h256", "color"), "");
}

TEST(PFXStylesheet, AStyleAttributeIsOneUniversalRule) {
    pfxstyles::Package book(pfxstyles::Package::Entries{});
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    ASSERT_TRUE(PFXStylesheet::readStylesheetFromStyleAttributeContents("color: red", "OPS/c.xhtml", rules, fonts,
                                                                        book.state.get()));
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules.entries()[0].first->cssText(), "*");
    EXPECT_EQ(rules.entries()[0].second->count("color"), 1u);
    PFSRuleDictionary none;
    // An empty attribute succeeds but adds no rule, so no empty universal rule is left behind.
    EXPECT_TRUE(PFXStylesheet::readStylesheetFromStyleAttributeContents("", "OPS/c.xhtml", none, fonts, book.state.get()));
    EXPECT_TRUE(none.empty());
}

TEST(PFXStylesheet, FontFacesRegisterPackageFontsOnlyFromInsideThePackage) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(font)) << "fonts-dejavu-core is in scripts/packages.txt";
    // Paths start at the sheet's folder, so ../fonts/a.ttf is OPS/fonts/a.ttf. Local names the
    // same file as Book but lists a second source, and Web ends in .woff; neither is registered.
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/css/f.css",
                              "@font-face { font-family: Book; src: url(../fonts/a.ttf) }"
                              "@font-face { font-family: Web; src: url(../fonts/a.woff) }"
                              "@font-face { font-family: Local; src: url(../fonts/a.ttf), local(Book) }"
                              "@font-face { font-family: Out; src: url(../../x.ttf) }"
                              "@font-face { font-family: Linked; src: url(../fonts/link.ttf) }"}});
    std::filesystem::create_directories(book.folder + "/OPS/fonts");
    std::filesystem::copy_file(font, book.folder + "/OPS/fonts/a.ttf");
    // The link points to the same font that loads as Book, so its refusal comes from being a link
    // and not from the file's contents.
    std::filesystem::create_symlink(font, book.folder + "/OPS/fonts/link.ttf");
    OBLogCapture capture;
    // Both layouts read the sheet, yet Book must be listed once in the group.
    for (unsigned layout : {0u, 1u}) {
        book.state->switchToOrientation(layout);
        ASSERT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState("css/f.css", book.state.get()));
    }
    RVWPLoadableFonts* fonts = RVWPLoadableFonts::sharedInstance();
    fonts->waitUntilBackgroundLoadingIsDone();
    EXPECT_EQ(fonts->loadedFamiliesInGroup(book.folder), std::vector<std::string>{"Book"});
    EXPECT_TRUE(logged(capture, "Font 'OPS/fonts/link.ttf' of family 'Linked' refused"));
    EXPECT_TRUE(logged(capture, "family 'Out'"));
    // The registry is a shared instance that outlives this test, so the book's fonts are taken out
    // again.
    fonts->unloadGroup(book.folder);
}

}  // namespace

namespace {

// A textbook document's sheets as each layout takes them by its media list: a sheet for both, one for
// landscape pages, a "screen" link, a "print" style element, a style attribute and a font face.
TEST(PFXStylesheet, EachLayoutTakesTheSheetsOfItsMediaAndTheSharedOneIsParsedOnce) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    pfxstyles::Package book(pfxstyles::Package::Entries{
        {"OPS/both.css", "p { color: red } @font-face { font-family: Shared; src: url(f.ttf) }"},
        {"OPS/land.css", "p { text-align: center }"},
        {"OPS/screen.css", "p { color: green }"}});
    std::filesystem::copy_file(font, book.folder + "/OPS/f.ttf");
    struct Link { const char* href; std::optional<std::string> media; };
    const Link links[] = {{"both.css", std::nullopt}, {"land.css", "paginated and (orientation:landscape)"}, {"screen.css", "screen"}};
    PFXHtmlReaderState* state = book.state.get();
    for (unsigned layout : {0u, 1u}) {
        state->switchToOrientation(layout);
        const std::vector<std::string> media = layout == 0 ? PFXStylesheet::paginatedMediaTypes() : PFXStylesheet::flowMediaTypes();
        for (const Link& link : links) {
            // The media predicates answer false for an absent value, so a link without media is
            // let through here and read for both layouts.
            if (link.media && !PFXStylesheet::isMediaType_inList(link.media, media)) continue;
            EXPECT_TRUE(PFXStylesheet::readStylesheetFromEntry_readerState(link.href, state));
        }
        // A "print" style element is in neither list.
        EXPECT_FALSE(PFXStylesheet::isMediaTypeSupportedInPaginated(std::string("print")));
    }
    EXPECT_EQ(lastValue(book.cache(0), "p", "color"), "red");
    EXPECT_EQ(lastValue(book.cache(0), "p", "text-align"), "center");
    EXPECT_EQ(lastValue(book.cache(1), "p", "color"), "red");
    // land.css was passed over for flow, and a property that no rule sets reads back as an empty
    // string.
    EXPECT_EQ(lastValue(book.cache(1), "p", "text-align"), "");
    EXPECT_EQ(book.cache(0)->longestSelectorLength(), 1u);
    // The element's own declarations, as a universal rule over both.
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    PFXStylesheet::readStylesheetFromStyleAttributeContents("color: blue", "OPS/c.xhtml", rules, fonts, state);
    EXPECT_EQ(rules.entries().at(0).second->count("color"), 1u);
    RVWPLoadableFonts::sharedInstance()->waitUntilBackgroundLoadingIsDone();
    EXPECT_EQ(RVWPLoadableFonts::sharedInstance()->loadedFamiliesInGroup(book.folder), std::vector<std::string>{"Shared"});
    RVWPLoadableFonts::sharedInstance()->unloadGroup(book.folder);
}

}  // namespace
