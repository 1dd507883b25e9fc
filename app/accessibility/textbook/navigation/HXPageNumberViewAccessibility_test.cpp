#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "app/textbook/navigation/HXPageNumberView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <string>

using HXPageNumberViewAccessibility = HXChapterBrowserAccessibilityTest;

// The number's label speaks "page N": a text set as the number, and in the "12 of 300" form the label's text;
// book text is never a format.
TEST_F(HXPageNumberViewAccessibility, TheLabelSpeaksThePage) {
    Ref<HXPageNumberView> number = HXPageNumberView::makeWithPosition({100, 100});
    number->setPageNumberText("xii");
    EXPECT_EQ(UXAccessibility::label(number->label()), "page xii");
    number->setPageNumberText("%@ %n");
    EXPECT_EQ(UXAccessibility::label(number->label()), "page %@ %n");

    number->setMode(1);
    number->setPageNumber(12);
    number->setPageCount(300);
    number->p_updatePageString();
    const std::string shown = number->label()->text();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(UXAccessibility::label(number->label()), "page " + shown);
}
