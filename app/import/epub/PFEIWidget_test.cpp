/*
 * Reads small EPUB bodies through EpubRead and checks the text and attached drawables that result,
 * plus the layout mode lookup on its own.
 */
#include "app/import/epub/PFEIWidget.h"

#include "app/import/epub/PFEITesting.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

// The match is exact and case-sensitive: "BOTTOM" gives 0, just like "top" and the empty string.
TEST(PFEIWidget, TheAdornmentLayoutModeComesFromItsName) {
    struct Case {
        const char* value;
        int64_t mode;
    } cases[] = {{"top-together", 1}, {"bottom", 2}, {"top", 0}, {"", 0}, {"BOTTOM", 0}};
    for (const Case& c : cases) EXPECT_EQ(PFEIWidget::_adornmentLayoutModeFromString(c.value), c.mode) << c.value;
}

TEST(PFEIWidget, TheWidgetStandsWhereTheTextWasAfterThePendingBreak) {
    // The first widget stands between paragraphs, the second inside one after "Three ". The bytes
    // EF BF BC in the expected text are U+FFFC, the object replacement character that marks an
    // anchored widget.
    EpubRead read("<p>One</p><object type=\"application/x-folians+widget\" data-widget-type=\"gallery\"><figure>loose text"
                  "</figure></object><p>Two</p><p>Three <object type=\"application/x-folians+widget\" data-widget-type=\"gallery\">"
                  "<figure/></object></p>");
    ASSERT_TRUE(read.read);
    // Loose text inside a widget is dropped; each widget is an anchored widget info in the text, on a paragraph
    // of its own inside a paragraph too.
    EXPECT_EQ(read.text(), "One¶\xEF\xBF\xBC¶Two¶Three ¶\xEF\xBF\xBC");
    std::vector<Ref<OBObject>> drawables = read.attachedDrawables();
    ASSERT_EQ(drawables.size(), 2u);
    for (const Ref<OBObject>& drawable : drawables) {
        auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get());
        // Stops the test on a drawable of another class, since the next line dereferences the
        // cast's result.
        ASSERT_TRUE(anchored && anchored->widgetInfo());
        EXPECT_FALSE(read.body()->nodeUniqueIDForInfo(anchored->widgetInfo()).empty());
    }
}

TEST(PFEIWidget, ADocumentKeepsAtMostItsLimitOfWidgets) {
    std::string body = "<p>";
    // Three widgets past the limit: the read must still succeed, with the surplus left out.
    for (uint64_t i = 0; i < PFEIReaderState::kMaximumWidgets + 3; ++i)
        body += "<object type=\"application/x-folians+widget\" data-widget-type=\"gallery\"><figure/></object>";
    EpubRead read(body + "</p>");
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.attachedDrawables().size(), PFEIReaderState::kMaximumWidgets);
}

}  // namespace
