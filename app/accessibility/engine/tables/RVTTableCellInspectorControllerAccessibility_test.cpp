// The cell inspector is no part of this system: its category is tried on a stand-in registered under the engine's
// name, holding the engine's own segmented row.
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVDSegmentedControlTableViewCell.h"
#include "platform/frameworks/rvreading/app/RVKSegmentedControl.h"
#include "platform/ui/UXButton.h"

namespace {

// Carries just the one accessor the test needs.
class TAXCellInspector : public OBObject {
public:
    // A strong reference, so the row lives as long as the inspector does.
    Ref<OBObject> cell;
};

class RVTTableCellInspectorControllerAccessibility : public RVTTableAccessibilityTest {
protected:
    void SetUp() override {
        RVTTableAccessibilityTest::SetUp();
        // The class registry is shared by the whole process, so the class is defined once and not
        // again for each test.
        static bool once = [] {
            // The registered name differs from the C++ class name, and that name is what the
            // runtime knows it by. This comes before the installs below so that the class exists
            // by then.
            OBRegistry::shared().def<TAXCellInspector, OBObject>("RVTTableCellInspectorController").function("textPropertiesCell", +[](OBObject* self, OBSel) {
                return static_cast<TAXCellInspector*>(self)->cell;
            });
            // Other tests in the same process may have installed some of these already, hence the
            // check before each one.
            for (const char* name : {"RVTTableCellInspectorControllerAccessibility", "RVDSegmentedControlTableViewCellAccessibility",
                                     "RVKSegmentedControlAccessibility"})
                if (!RVAccessibilityIsSafeCategoryInstalled(name)) RVAccessibilityInstallSafeCategory(name);
            return true;
        }();
        (void)once;
    }
};

// The segments start out as single letters and must end up with full names, in the order of the
// items: "B" as "Bold" through "S" as "Strikethrough".
TEST_F(RVTTableCellInspectorControllerAccessibility, TheTextStyleSegmentsAreNamed) {
    Ref<RVDSegmentedControlTableViewCell> row = RVDSegmentedControlTableViewCell::makeWithReuseIdentifier("style");
    std::vector<OBValue> items;
    for (const char* t : {"B", "I", "U", "S"}) items.emplace_back(std::string(t));
    row->setSegmentedControl(RVKSegmentedControl::makeWithItems(items));
    Ref<TAXCellInspector> inspector = adopt(new TAXCellInspector());
    inspector->cell = row;
    // The row is fetched by selector and not through the field, so the call passes through the
    // runtime, where a category can act. The labels are read only after it.
    EXPECT_EQ(obSend<Ref<OBObject>>(inspector.get(), obSel("textPropertiesCell")).get(), row.get());
    std::vector<std::string> labels;
    // Collects the buttons inside the control; the comparison below also fixes their order and
    // number.
    for (UXButton* segment : rvaxKitDescendantsOfKind<UXButton>(row->segmentedControl())) labels.push_back(UXAccessibility::label(segment));
    EXPECT_EQ(labels, (std::vector<std::string>{"Bold", "Italic", "Underline", "Strikethrough"}));
}

}  // namespace
