/*
 * Checks the row's spoken name and its traits through the cell's own setters. One test runs images
 * for several control states against rows with and without a name; the other checks and unchecks a
 * row that already carries another trait. Labels and traits are read back from the cell, where the
 * category writes them.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/app/RVDCheckableTableViewCell.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class RVDCheckableTableViewCellAccessibility : public RVKKitAccessibilityTest {
protected:
    static Ref<UXImage> image(const std::string& label) {
        Ref<UXImage> i = UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); }));
        // The category reads this label off the image while the cell's setter runs, so it has to
        // be there before the image is handed over.
        obSend<void>(i.get(), obSel("setAccessibilityLabel:"), label);
        return i;
    }
};

TEST_F(RVDCheckableTableViewCellAccessibility, TheRowTakesTheNormalImagesNameOnlyWhenItHasNone) {
    struct Case {
        uint64_t state;
        const char* ownLabel;
        const char* after;
    };
    // The first row has no name and gets a normal image, so it takes "Bold". The second keeps
    // "Strong" because it already had a name. The highlighted and selected images do not name the
    // row, so the last two stay empty.
    for (const Case& c : {Case{UXControlStateNormal, "", "Bold"}, Case{UXControlStateNormal, "Strong", "Strong"},
                          Case{UXControlStateHighlighted, "", ""}, Case{UXControlStateSelected, "", ""}}) {
        Ref<RVDCheckableTableViewCell> cell = RVDCheckableTableViewCell::makeWithReuseIdentifier("c");
        if (*c.ownLabel) obSend<void>(cell.get(), obSel("setAccessibilityLabel:"), std::string(c.ownLabel));
        cell->setImage_forState(image("Bold"), c.state);
        EXPECT_EQ(text(cell.get(), "accessibilityLabel"), c.after) << c.state << " " << c.ownLabel;
        EXPECT_FALSE(obSend<bool>(cell->imageButton(), obSel("isAccessibilityElement"))) << "hidden for every state";
        EXPECT_EQ(cell->imageButton()->imageForState(c.state) != nullptr, true) << "the row's own setter ran";
    }
}

TEST_F(RVDCheckableTableViewCellAccessibility, TheTickIsTheSelectedTraitAndOtherTraitsStay) {
    Ref<RVDCheckableTableViewCell> cell = RVDCheckableTableViewCell::makeWithReuseIdentifier("c");
    // A trait set beforehand shows that checking adds one bit to the mask and does not replace it.
    obSend<void>(cell.get(), obSel("setAccessibilityTraits:"), uint64_t(UXAccessibilityTraitButton));
    cell->setChecked(true);
    EXPECT_TRUE(cell->checked());
    EXPECT_EQ(UXAccessibility::traits(cell.get()), UXAccessibilityTraitButton | UXAccessibilityTraitSelected);
    cell->setChecked(false);
    EXPECT_EQ(UXAccessibility::traits(cell.get()), UXAccessibilityTraitButton) << "the button trait kept";
    // Unchecking a row that is already unchecked changes nothing: the selected bit is masked off,
    // not toggled.
    cell->setChecked(false);
    EXPECT_EQ(UXAccessibility::traits(cell.get()), UXAccessibilityTraitButton);
    EXPECT_TRUE(obSend<bool>(cell.get(), obSel("_accessibilityUsesSpecialKeyboardDismiss")));
}

}  // namespace
