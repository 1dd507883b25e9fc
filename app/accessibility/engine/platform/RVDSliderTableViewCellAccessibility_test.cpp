#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

namespace {

class TAXSliderCell : public UXTableViewCell {
public:
    // These members are reached by key, so the names given to ivar() during registration must
    // match the keys the category reads.
    double sliderValue = 0;
    std::string sliderValueFormat, mLabelSuffix;
};

class TAXStroke : public OBObject {};

class TAXStrokeCell : public UXTableViewCell {
public:
    Ref<OBObject> stroke;
};

class TAXRenameField : public UXView {};

class RVDSliderTableViewCellAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // The registry is shared by the tests in the process, so a static initializer keeps a
        // second test from defining the same classes again.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXSliderCell, UXTableViewCell>("RVDSliderTableViewCell")
                .ivar("sliderValue", &TAXSliderCell::sliderValue)
                .ivar("sliderValueFormat", &TAXSliderCell::sliderValueFormat)
                .ivar("mLabelSuffix", &TAXSliderCell::mLabelSuffix);
            r.def<TAXStroke, OBObject>("TAXStroke").function("accessibilityLabel", +[](OBObject*, OBSel) { return std::string("dashed line"); });
            r.def<TAXStrokeCell, UXTableViewCell>("RVDStrokeSwatchTableViewCell").ivar("stroke", &TAXStrokeCell::stroke);
            r.def<TAXRenameField, UXView>("RVADocumentManagerRenameDocTextField");
            RVAccessibilityInstallSafeCategories({"RVDSliderTableViewCellAccessibility", "RVDStrokeSwatchTableViewCellAccessibility",
                                                  "RVADocumentManagerRenameDocTextFieldAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVDSliderTableViewCellAccessibility, ASliderRowSpeaksItsValueInItsFormatWithItsSuffix) {
    struct Case {
        double value;
        const char* format;
        const char* suffix;
        const char* label;
    };
    // The three rows cover a format that adds its own percent sign (42.4 becomes 42%), a format
    // followed by a suffix (3.25 and pt joined by one space), and an empty format, where 7 falls
    // back to the localized number with no trailing space.
    for (const Case& c : {Case{42.4, "%.0f%%", "", "42%"}, Case{3.25, "%.2f", "pt", "3.25 pt"}, Case{7, "", "", "7"}}) {
        Ref<TAXSliderCell> cell = adopt(new TAXSliderCell());
        cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "slider");
        cell->sliderValue = c.value;
        cell->sliderValueFormat = c.format;
        cell->mLabelSuffix = c.suffix;
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.label) << c.format;
    }
}

TEST_F(RVDSliderTableViewCellAccessibility, AStrokeRowSpeaksItsStroke) {
    Ref<TAXStrokeCell> cell = adopt(new TAXStrokeCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "stroke");
    // With no stroke set the row's label is empty; the category never sends to a null object.
    EXPECT_EQ(UXAccessibility::label(cell.get()), "");
    cell->stroke = adopt(new TAXStroke());
    EXPECT_EQ(UXAccessibility::label(cell.get()), "dashed line");
    EXPECT_EQ(UXAccessibility::label(UXView::makeWithFrame<TAXRenameField>({}).get()), "document name");
}

}  // namespace
