/*
 * Checks that descriptions reach the right segment buttons, both on a control made here and on
 * controls handed out by table rows. Descriptions go in through the category's selector, and
 * labels are read back through the engine's own buttons, so a difference in order between the two
 * would show. The validation capture lets the rejected cases be checked by their reports as well
 * as by the unchanged labels.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVDDoubleSegmentedControlTableViewCell.h"
#include "platform/frameworks/rvreading/app/RVDSegmentedControlTableViewCell.h"
#include "platform/frameworks/rvreading/app/RVKSegmentedControl.h"
#include "platform/ui/UXButton.h"

namespace {

class RVKSegmentedControlAccessibility : public RVKKitAccessibilityTest {
protected:
    static Ref<RVKSegmentedControl> control(std::initializer_list<const char*> titles) {
        std::vector<OBValue> items;
        for (const char* t : titles) items.emplace_back(std::string(t));
        return RVKSegmentedControl::makeWithItems(items);
    }
    // Asks the control for its buttons by index instead of using the category's segment array,
    // which keeps the check independent of the code being tested.
    static std::vector<std::string> labels(RVKSegmentedControl* c) {
        std::vector<std::string> out;
        for (int64_t i = 0; i < c->numberOfSegments(); ++i) out.push_back(UXAccessibility::label(c->buttonForSegmentAtIndex(i)));
        return out;
    }
    // Takes ready-made values rather than strings so that a test can also pass an entry of the
    // wrong type.
    static void describe(OBObject* c, std::initializer_list<OBValue> descriptions) {
        obSend<void>(c, obSel("rvaxSetSegmentDescriptions:"), OBArray(descriptions));
    }
};

TEST_F(RVKSegmentedControlAccessibility, SegmentsAreLabelledOnlyWhenTheCountsAgree) {
    Ref<RVKSegmentedControl> c = control({"L", "R"});
    EXPECT_EQ(obSend<uint64_t>(c.get(), obSel("rvaxSegmentCount")), 2u);
    describe(c.get(), {OBValue(std::string("align left")), OBValue(std::string("align right"))});
    EXPECT_EQ(labels(c.get()), (std::vector<std::string>{"align left", "align right"}));

    // The capture has to exist before the calls that are meant to be reported.
    RVAccessibilityValidationCapture capture;
    describe(c.get(), {OBValue(std::string("a")), OBValue(std::string("b")), OBValue(std::string("c"))});
    EXPECT_EQ(labels(c.get()), (std::vector<std::string>{"align left", "align right"})) << "three for two change nothing";
    EXPECT_TRUE(capture.logged("Number of segments have changed from 3 to 2"));
    // Two entries for two segments pass the count check, so the loop runs: entry 0 sets "first",
    // while entry 1 is a number and leaves "align right" from the first call.
    describe(c.get(), {OBValue(std::string("first")), OBValue(int64_t(7))});
    EXPECT_EQ(labels(c.get()), (std::vector<std::string>{"first", "align right"})) << "an entry that is no string is skipped";
    EXPECT_TRUE(capture.logged("Segment description 1 is not a string"));
}

TEST_F(RVKSegmentedControlAccessibility, TableRowsHandOutTheirControlsAsTheCategory) {
    Ref<RVDDoubleSegmentedControlTableViewCell> two = RVDDoubleSegmentedControlTableViewCell::makeWithReuseIdentifier("two");
    two->setLeftSegmentedControl(control({"B", "I", "U"}));
    Ref<OBObject> left = obSend<Ref<OBObject>>(two.get(), obSel("rvaxLeftSegmentedControl"));
    Ref<OBObject> right = obSend<Ref<OBObject>>(two.get(), obSel("rvaxRightSegmentedControl"));
    // The row must hand out the control itself; the descriptions sent to it below would otherwise
    // not show on the row's own buttons.
    ASSERT_EQ(left.get(), two->leftSegmentedControl());
    EXPECT_EQ(right.get(), two->rightSegmentedControl());
    describe(left.get(), {OBValue(std::string("bold")), OBValue(std::string("italic")), OBValue(std::string("underline"))});
    EXPECT_EQ(labels(two->leftSegmentedControl()), (std::vector<std::string>{"bold", "italic", "underline"}));

    Ref<RVDSegmentedControlTableViewCell> one = RVDSegmentedControlTableViewCell::makeWithReuseIdentifier("one");
    EXPECT_EQ(obSend<Ref<OBObject>>(one.get(), obSel("rvaxSegmentedControl")).get(), one->segmentedControl());
    // A row may be left without a control, and the accessor then has to answer null.
    one->setSegmentedControl(nullptr);
    EXPECT_EQ(obSend<Ref<OBObject>>(one.get(), obSel("rvaxSegmentedControl")), nullptr);
}

}  // namespace
