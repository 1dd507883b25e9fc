/*
 * Reads a text box between two paragraphs, once inline and once placed in a page slot, and
 * compares the body text of both layouts. The word "Box" must show up in neither body text.
 */
#include "app/import/textbook/PFQWDualShapeWithText.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

// The box's text goes to its own storage: the body holds its attachment where the box is imported.
TEST(PFQWDualShapeWithText, ATextBoxIsReadWhereItsPlacementSays) {
    struct Case {
        const char* name;
        const char* body;
        uint64_t pages;
        std::vector<pfqwtest::SlotSpec> slots;
        const char* paginated;
        const char* flow;
    } cases[] = {
        {"inline in both", "<p>Before</p><object type=\"application/x-folians+shape\"><p>Box</p></object><p>After</p>", 0,
         {}, "Before\uFFFC¶After", "Before\uFFFC¶After"},
        {"a page slot: paginated only, off the text",
         "<p>Before</p><object type=\"application/x-folians+shape\" style=\"-folians-slot: s\"><p>Box</p></object>"
         "<p>After</p>",
         1, {{0, "s", {{"width", {0, "100pt"}}, {"height", {0, "50pt"}}}}}, "Before¶After", "Before¶After"},
    };
    // The capture is made before the read, so assertions reported while reading are collected, and
    // none are expected. Inline, the attachment character follows "Before" in both layouts; with
    // the slot on page 0, neither text has one.
    for (const Case& c : cases) {
        OBAssertionCapture capture;
        pfqwtest::PlacedRead read(c.body, c.pages, c.slots);
        EXPECT_EQ(pfxtest::shownText(read.paginatedText()), c.paginated) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.flowText()), c.flow) << c.name;
        EXPECT_TRUE(capture.reports().empty()) << c.name;
    }
}

}  // namespace
