/*
 * Reads one paragraph and one outlined text box against three line hints, then compares the box's
 * shape in the two layouts: the paginated one must carry the expected number of hints, the flow
 * one none.
 */
#include "app/import/textbook/PFQWShapeWithText.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

#include <gtest/gtest.h>

namespace {

// Nothing stops the enumeration, so the test of found is what keeps the first shape; drawables
// that are not shapes leave it null and the search goes on. The answer is a bare pointer, good
// only while the storage keeps its drawable.
RVWPShapeInfo* firstShape(RVWPStorage* storage) {
    RVWPShapeInfo* found = nullptr;
    storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment* attachment, uint64_t) {
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        if (!found && drawable) found = dynamic_cast<RVWPShapeInfo*>(drawable->drawable().get());
    });
    return found;
}

// An outlined text box takes its lines' hints from its CSS in the paginated layout; the flow has none.
TEST(PFQWShapeWithText, AnOutlinedTextBoxTakesItsPartOfTheHintsInThePaginatedLayout) {
    // The two numbers act as a start, counted from 0, and a count: of three hints "1 2" takes
    // indexes 1 and 2, while "3 2" starts past the last index, 2.
    struct Case {
        const char* name;
        const char* hints;  // "-folians-line-hints"
        int64_t count;      // -1: none
    } cases[] = {
        {"two hints from the first", "box p url(h.plist) 1 2", 2},
        {"past the hints", "box p url(h.plist) 3 2", -1},
        {"no property", "", -1},
    };
    for (const Case& c : cases) {
        const std::string style = *c.hints ? std::string(" style=\"-folians-line-hints: ") + c.hints + "\"" : "";
        pfqwtest::HintedRead read("<p>abcdef</p><object type=\"application/x-folians+shape\"" + style +
                                      "><svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"20\" height=\"10\"/></svg>"
                                      "<p>box</p></object>",
                                  {pfqwtest::at(0), pfqwtest::at(2), pfqwtest::at(4)}, pfqwtest::records(4));
        RVWPShapeInfo* paginated = firstShape(read.paginated());
        ASSERT_TRUE(paginated) << c.name;
        auto* hints = dynamic_cast<RVWPLineHintCollection*>(paginated->lineHints().get());
        // A missing collection counts as -1, so an empty one, counting 0, would fail the cases
        // that expect none.
        EXPECT_EQ(hints ? int64_t(hints->count()) : -1, c.count) << c.name;
        RVWPShapeInfo* flow = firstShape(read.flow());
        ASSERT_TRUE(flow) << c.name;
        EXPECT_FALSE(flow->lineHints()) << c.name;
    }
}

}  // namespace
