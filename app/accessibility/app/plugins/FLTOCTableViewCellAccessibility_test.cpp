/*
 * Builds real contents rows and compares the one sentence UXAccessibility reads for each.
 */
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class FLTOCTableViewCellAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
    }
};

}  // namespace

// Only a positive number without a colon gets the word "page"; "2:3", "iv" and "0" are read as
// written. An empty page label drops out of the sentence altogether, leaving no doubled comma.
TEST_F(FLTOCTableViewCellAccessibility, AContentsRowReadsItsTitlePageAndDetailThePageSpokenWhenItIsAPlainNumber) {
    struct Case {
        std::string page, spoken;
    } cases[] = {
        {"12", "Chapter Two, page 12, The storm"},
        {"2:3", "Chapter Two, 2:3, The storm"},
        {"iv", "Chapter Two, iv, The storm"},
        {"0", "Chapter Two, 0, The storm"},
        {"", "Chapter Two, The storm"},
        {"12345", "Chapter Two, page 12345, The storm"},  // no grouping separator
    };
    for (const Case& c : cases) {
        // A new row for each case, so no text is carried over from the one before.
        Ref<FLTOCTableViewCell> row = FLTOCTableViewCell::make("toc");
        row->textLabel()->setText("Chapter Two");
        row->detailTextLabel()->setText("The storm");
        row->pageLabel()->setText(c.page);
        EXPECT_EQ(UXAccessibility::label(row.get()), c.spoken) << c.page;
    }
}
