/*
 * Checks that an equation becomes a single attachment character in each layout that shows its
 * paragraph, and that hiding the paragraph in the flow leaves the paginated equation in place.
 */
#include "app/import/textbook/PFQWMath.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWMath, AnEquationIsOneAttachmentInEachLayoutThatShowsIt) {
    struct Case {
        const char* name;
        // "x {}" matches no element of the body, so it stands for a sheet without effect.
        const char* css;  // the flow layout's sheet
        const char* flow;
    } cases[] = {
        {"both layouts", "x {}", "x = \uFFFC."},
        {"its paragraph hidden in the flow", ".m { display: none }", ""},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read = pfqwtest::readWithLayoutSheets(
            "x {}", c.css, "<p class=\"m\">x = <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>y</mi></math>.</p>");
        EXPECT_EQ(pfxtest::shownText(read.paginated()), "x = \uFFFC.") << c.name << ": the MathML is not text";
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        // "x = " takes the indexes 0 to 3, so the attachment character is at 4.
        auto* equation = dynamic_cast<RVWPDrawableAttachment*>(read.paginated()->attachmentAtCharIndex(4).get());
        EXPECT_TRUE(equation && equation->drawable()) << c.name;
    }
}

}  // namespace
