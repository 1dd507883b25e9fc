/*
 * Tests the style's summary text, parsing and archiving, then the style manager's templates and
 * theme registration. The style tests are table-driven: each row holds an input and its expected
 * result, and the summary is streamed into parsing failures to identify the row. Round trips
 * through the summary are compared as text because justification is lost there, while the archive
 * round trip is compared with isEqual, which covers all six fields.
 */
#include "ContentStyle.h"

#include "ContentViewStyleManager.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

// Three bools follow one another here, so their order at the call matters: hyphenation,
// legibility, justification.
Ref<ContentStyle> style(std::string family, float lineHeight, float size, bool hyphens, bool legibility,
                        bool justification) {
    Ref<ContentStyle> s = ContentStyle::make();
    s->setFontFamily(std::move(family));
    s->setLineHeight(lineHeight);
    s->setFontSize(size);
    s->setAutoHyphenate(hyphens);
    s->setOptimizeLegibility(legibility);
    s->setJustification(justification);
    return s;
}

}  // namespace

TEST(ContentStyle, SummariesAreEqualForStylesThatPaginateAlike) {
    struct Case {
        Ref<ContentStyle> style;
        std::string summary;
    };
    // The checks after the loop pick rows by index: the first two differ only in justification,
    // and the third differs from the first in family, numbers and hyphenation. Keep that when
    // adding or moving rows.
    const Case cases[] = {
        {style("Georgia", 1.2f, 1, true, false, false), "Georgia;1.200000;1.000000;1;0"},
        {style("Georgia", 1.2f, 1, true, false, true), "Georgia;1.200000;1.000000;1;0"},  // justification left out
        {style("Baskerville", 0, 0, false, false, false), "Baskerville;0.000000;0.000000;0;0"},
        {style("", 1.45f, 18, false, true, false), ";1.450000;18.000000;0;1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.style->summaryString(), c.summary);
        // Parsing the summary gives a style with the same summary (justification off).
        Ref<ContentStyle> parsed = ContentStyle::makeWithSummaryString(c.summary);
        // Compares text and not styles: the second row's source has justification on, so its
        // parsed style would be unequal even though the summaries match.
        EXPECT_EQ(parsed->summaryString(), c.summary);
        EXPECT_FALSE(parsed->justification());
    }
    EXPECT_FALSE(cases[0].style->isEqual(cases[1].style.get())) << "justification still tells them apart";
    EXPECT_TRUE(cases[0].style->isEqual(cases[0].style->copy().get()));
    EXPECT_FALSE(cases[0].style->isEqual(cases[2].style.get()));
}

TEST(ContentStyle, ShortAndOddSummariesParseAsFarAsTheyGo) {
    struct Case {
        std::string summary;
        std::string family;
        float lineHeight, size;
        bool hyphens;
        std::string name;  // fontNameFromSummaryString; "-" for none
    };
    // The name column can be filled while the family is empty, because fontNameFromSummaryString
    // needs no minimum of components. In the "abc" row the line height has no leading number and
    // reads as 0, and "YES" counts as true by its first letter. The "Semi" row splits into six
    // parts: "colon" reads as line height 0, "1" as the size, "2" as hyphenation on, and the last
    // part is unused.
    const Case cases[] = {
        {"Baskerville;0.000000;0.000000;0;0", "Baskerville", 0, 0, false, "Baskerville"},
        {"Georgia;1.5", "", 0, 0, false, "Georgia"},  // fewer than three: the initial style
        {"Georgia;1.5;20", "Georgia", 1.5f, 20, false, "Georgia"},
        {"Georgia;1.5;20;1", "Georgia", 1.5f, 20, false, "Georgia"},  // switches only with all five
        {"Georgia;abc;20;YES;0", "Georgia", 0, 20, true, "Georgia"},
        {"Semi;colon;1;2;1;0", "Semi", 0, 1, true, "Semi"},  // a family holding ";" is cut at it
        {"", "", 0, 0, false, "-"},
    };
    for (const Case& c : cases) {
        Ref<ContentStyle> s = ContentStyle::makeWithSummaryString(c.summary);
        EXPECT_EQ(s->fontFamily(), c.family) << c.summary;
        // Exact float comparison works because the numbers in the table, such as 1.5 and 20, are
        // represented exactly in binary.
        EXPECT_EQ(s->lineHeight(), c.lineHeight) << c.summary;
        EXPECT_EQ(s->fontSize(), c.size) << c.summary;
        EXPECT_EQ(s->autoHyphenate(), c.hyphens) << c.summary;
        OBValue name = ContentStyle::fontNameFromSummaryString(c.summary);
        // Maps a null name to "-", which keeps it distinct from an empty string.
        EXPECT_EQ(name.isNull() ? std::string("-") : name.stringValue(), c.name) << c.summary;
    }
}

TEST(ContentStyle, ArchivingKeepsAllSixFields) {
    // Each field differs from its initial value, so one dropped by either coder method would make
    // the comparison fail.
    Ref<ContentStyle> original = style("Iowan Old Style", 1.35f, 23, true, true, true);
    OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(original));
    Ref<OBError> error;
    Ref<ContentStyle> back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<ContentStyle>(data, &error);
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_NE(back.get(), nullptr) << (error ? error->description() : "");
    EXPECT_TRUE(back->isEqual(original.get()));
    // The description prints with %g, which keeps six significant digits, so 1.35f shows as 1.35
    // and 23 has no decimals.
    EXPECT_NE(original->description().find("font-family:Iowan Old Style; line-height:1.35; font-size:23;"),
              std::string::npos);
}

TEST(ContentViewStyleManager, TheTemplatesComeFromTheResourcesAndThemesRegisterOnce) {
    DXMinimalTemplateSet* set = ContentViewStyleManager::templateSet();
    ASSERT_NE(set, nullptr);
    // A second call must return the same pointer, so the set is built once and shared.
    EXPECT_EQ(set, ContentViewStyleManager::templateSet());
    for (const char* name : {"base", "flowable", "picturebook"}) EXPECT_NE(set->templateNamed(name).get(), nullptr) << name;
    const std::string legacy = ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(true);
    const std::string modern = ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(false);
    EXPECT_NE(legacy.find("overflow: hidden"), std::string::npos);
    EXPECT_EQ(modern.find("overflow: hidden"), std::string::npos);
    EXPECT_NE(modern.find("-webkit-text-size-adjust"), std::string::npos) << "the base is embedded";
    // The count is taken first and the check allows for no growth, because the theme may already
    // be registered when this test starts. Registering it twice may add one entry at most.
    const size_t before = ContentViewStyleManager::registeredThemes().size();
    ContentViewStyleManager::registerTheme(VXTheme::themeWithIdentifier("VXThemePageSepia").get());
    ContentViewStyleManager::registerTheme(VXTheme::themeWithIdentifier("VXThemePageSepia").get());
    EXPECT_LE(ContentViewStyleManager::registeredThemes().size(), before + 1);
    EXPECT_TRUE(ContentViewStyleManager::useEnginePagination());
}
