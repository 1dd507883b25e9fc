#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class FLTOCAnnotationTableCellAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
    }
};

}  // namespace

TEST_F(FLTOCAnnotationTableCellAccessibility, ABookmarkOrNoteRowReadsItsNoteDateAndPage) {
    Ref<FLTOCAnnotationTableCell> row = FLTOCTableViewCell::makeCell<FLTOCAnnotationTableCell>("bookmark");
    row->noteLabel()->setText("Read again");
    row->dateLabel()->setText("1 January");
    row->pageLabel()->setText("7");
    EXPECT_EQ(UXAccessibility::label(row.get()), "Read again, 1 January, page 7");
    row->pageLabel()->setText("");
    EXPECT_EQ(UXAccessibility::label(row.get()), "Read again, 1 January");
}

// The reader's own words are spoken as written and bounded: never taken for a format.
TEST_F(FLTOCAnnotationTableCellAccessibility, ANoteRowAddsItsHighlightedTextAsWrittenAndBounded) {
    struct Case {
        std::string highlighted, spoken;
    } cases[] = {
        {"the %@ sign and %d", "Read again, page 7, Highlighted text: the %@ sign and %d"},
        {"", "Read again, page 7"},
        // The passage is cut to one part's bound, and so is the part it makes.
        {std::string(3000, 'x'), "Read again, page 7, " + ("Highlighted text: " + std::string(3000, 'x')).substr(0, 1024)},
    };
    for (const Case& c : cases) {
        Ref<FLTOCRangeAnnotationTableCell> row = FLTOCRangeAnnotationTableCell::make("note");
        row->noteLabel()->setText("Read again");
        row->pageLabel()->setText("7");
        // What the highlighted text's own label speaks (its annotation's passage).
        obSend<void>(static_cast<UXView*>(row->highlightedTextLabel()), obSel("setAccessibilityLabel:"), c.highlighted);
        EXPECT_EQ(UXAccessibility::label(row.get()), c.spoken) << c.highlighted.substr(0, 20);
    }
}
