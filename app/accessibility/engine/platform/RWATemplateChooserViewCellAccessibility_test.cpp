// The choosers, inspector rows and screens of the document editor are no part of this system: their categories
// are tried on test classes registered under the engine's names.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Stands in for the template chooser's cell. The label is not added as a subview; the category
// reaches it through the "label" key registered in SetUp.
class TAXChooserCell : public UXView {
public:
    Ref<UXLabel> label = UXLabel::make();
};

// A type of its own, so that each registered class name has its own C++ class behind it.
class TAXExportCell : public TAXChooserCell {};

class TAXGridCategoryView : public UXView {
public:
    std::string title;
};

// Registers the test classes under the names the categories target and then installs those
// categories, a single time for the process.
class RWATemplateChooserViewCellAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // The ivar name has to match the key the category reads, or the cell would find no
            // label.
            r.def<TAXChooserCell, UXView>("RWATemplateChooserViewCell").ivar("label", &TAXChooserCell::label);
            // The registered superclass is UXView and not the other chooser cell, so this class
            // does not inherit the first category's methods and its answers come from the export
            // category.
            r.def<TAXExportCell, UXView>("RWAExportFormatChooserCell").ivar("label", &TAXExportCell::label);
            r.def<TAXGridCategoryView, UXView>("RWATemplateGridCategoryView").ivar("title", &TAXGridCategoryView::title);
            RVAccessibilityInstallSafeCategories({"RWATemplateChooserViewCellAccessibility", "RWAExportFormatChooserCellAccessibility",
                                                  "RWATemplateGridCategoryViewAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RWATemplateChooserViewCellAccessibility, CellsAreButtonsNamedByTheirLabelAndCategoriesByTheirTitle) {
    Ref<TAXChooserCell> blank = UXView::makeWithFrame<TAXChooserCell>({{0, 0}, {100, 120}});
    blank->label->setText("Blank");
    // Gives the cell a trait of its own before the category is asked, so the last trait check can
    // show that the button bit is added and does not replace it.
    obSend<void>(blank.get(), obSel("setAccessibilityTraits:"), uint64_t(UXAccessibilityTraitSelected));
    Ref<TAXExportCell> pdf = UXView::makeWithFrame<TAXExportCell>({{0, 0}, {100, 120}});
    pdf->label->setText("PDF");
    // Both cells go through the same checks as plain views, with the expected label doubling as
    // the failure message.
    for (auto [view, label] : {std::pair<UXView*, const char*>{blank.get(), "Blank"}, {pdf.get(), "PDF"}}) {
        EXPECT_TRUE(UXAccessibility::isElement(view)) << label;
        EXPECT_EQ(UXAccessibility::label(view), label);
        EXPECT_TRUE(UXAccessibility::traits(view) & UXAccessibilityTraitButton);
    }
    EXPECT_TRUE(UXAccessibility::traits(blank.get()) & UXAccessibilityTraitSelected) << "its own traits kept";
    // The grid's category view is named from a string, not from a label object, and is not checked
    // for the button trait.
    Ref<TAXGridCategoryView> reports = UXView::makeWithFrame<TAXGridCategoryView>({{0, 0}, {300, 20}});
    reports->title = "Reports";
    EXPECT_TRUE(UXAccessibility::isElement(reports.get()));
    EXPECT_EQ(UXAccessibility::label(reports.get()), "Reports");
}

}  // namespace
