/*
 * Runs one text through a marked and an unmarked label and reads both back through
 * UXAccessibility, as a screen reader would.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLAXUXLabelAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLAXUXLabelAccessibility, APageCountLabelIsNamedAndSpeaksItsTextAsTheValue) {
    struct Case {
        const char* mark;
        const char* label;
        const char* value;
    };
    // With the mark the text moves from label to value; with an empty mark the text stays the
    // label and the value is empty.
    for (const Case& c : {Case{"PageCountLabel", "Page number", "12 of 300"}, Case{"", "12 of 300", ""}}) {
        Ref<UXLabel> l = label("12 of 300", {{0, 0}, {100, 20}});
        vxaxSetIdentification(l.get(), c.mark);
        EXPECT_EQ(UXAccessibility::label(l.get()), c.label) << c.mark;
        EXPECT_EQ(UXAccessibility::value(l.get()), c.value) << c.mark;
    }
}
