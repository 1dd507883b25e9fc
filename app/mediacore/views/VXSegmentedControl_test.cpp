/*
 * Drives a segmented control inside a visible window with simulated touches and checks its
 * segments, selection rules, backgrounds, fonts and target actions. The fixture builds a fresh
 * window, a three-segment control and a recording listener before each test, then lays the control
 * out so that taps land on real frames. Taps travel from the touch driver through the segment
 * button to the control, which updates its index set and calls the listener; the tests then read
 * both the set and the log. Some tests make a control of their own or call the setters directly,
 * where no touch is needed.
 */
#include "app/mediacore/views/VXSegmentedControl.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
// Records the actions it receives in call order, so a test can check the order as well as the
// number of calls: one tap adds "changed" and then "up".
class TSegmentListener : public OBObject {
public:
    // Grows through the whole test unless it is cleared, so a test that counts calls per round has
    // to empty it first.
    std::vector<std::string> log;
    void changed(OBObject*) { log.push_back("changed"); }
    void upInside(OBObject*) { log.push_back("up"); }
};
}  // namespace

class VXSegmentedControlTest : public UXToolkitTest {
protected:
    // The order matters: the listener class has to be registered before its selectors can be
    // called by name, and the control needs its frame before layout can place the segments that
    // the taps aim at.
    void SetUp() override {
        // SetUp runs before each test, but the registry is shared, so a static initializer
        // registers the class only the first time. The selector strings must match the ones given
        // to OB_SEL below, colon included.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSegmentListener, OBObject>("TSegmentListener")
                .exposed("changed:", &TSegmentListener::changed)
                .exposed("upInside:", &TSegmentListener::upInside);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        control = VXSegmentedControl::initWithItems({OBValue("One"), OBValue("Two"), OBValue("Three")});
        control->setFrame({{10, 100}, {300, 30}});
        control->addTarget_action_forControlEvents(listener.get(), OB_SEL("changed:"), UXControlEventValueChanged);
        control->addTarget_action_forControlEvents(listener.get(), OB_SEL("upInside:"), UXControlEventTouchUpInside);
        window->addSubview(control.get());
        // Laying out here gives the segment buttons their frames at once; a control just made from
        // items still has a width of 0.
        control->layoutIfNeeded();
        commit();
    }
    // A tap in the middle of a segment (100 points wide, 1 apart).
    void tapSegment(int i) { UXTouchDriver::driverForWindow(window.get())->tap({10 + 101.0 * i + 50, 115}); }
    // Copies the index set into a vector so that it can be compared with a literal and printed on
    // failure. The stop flag is left alone, so the enumeration runs to the end.
    std::vector<uint64_t> selection() const {
        std::vector<uint64_t> out;
        control->selectedSegmentIndices()->enumerateIndexesUsingBlock([&](uint64_t i, bool*) { out.push_back(i); });
        return out;
    }

    Ref<UXWindow> window;
    Ref<VXSegmentedControl> control;
    Ref<TSegmentListener> listener = make<TSegmentListener>();
};

TEST_F(VXSegmentedControlTest, MadeWithItemsSkippingOthersAndStartingEmpty) {
    // The number in the middle is neither a title nor an image, so it makes no segment and takes
    // up no index: three items give two segments.
    Ref<VXSegmentedControl> c = VXSegmentedControl::initWithItems({OBValue("A"), OBValue(int64_t(3)), OBValue("B")});
    EXPECT_EQ(c->numberOfSegments(), 2u);
    EXPECT_EQ(c->frame().size, (GFSize{0, 44}));  // its buttons have no frames yet
    // The not-found value is unsigned while the getter returns a signed number, hence the cast. It
    // differs from the -1 that the same getter returns under multiple selection.
    EXPECT_EQ(c->selectedSegmentIndex(), int64_t(OBNotFound));
    EXPECT_EQ(c->lastPressedSegmentIndex(), -1);
    Ref<VXSegmentedControl> none = VXSegmentedControl::initWithItems({});
    none->setFrame({{0, 0}, {100, 30}});
    // Runs layout with no segments, which must finish without adding a view.
    none->layoutIfNeeded();
    EXPECT_TRUE(none->subviews().empty());
    EXPECT_EQ(VXSegmentedControl::defaultHeightForStyle(2), 30);
    EXPECT_EQ(VXSegmentedControl::defaultHeightForStyle(1), 44);
}

TEST_F(VXSegmentedControlTest, SegmentsShareTheWidthOnePointApart) {
    // With a step of 101 and a width of 100, segment 0 covers x 0 to 100 and segment 1 starts at
    // 101, leaving the one-point gap where a divider can stand.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(control->buttonAtIndex(i)->frame(), (GFRect{{101.0 * i, 0}, {100, 30}})) << i;
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "Two");
}

TEST_F(VXSegmentedControlTest, SingleSelectionKeepsTheTappedSegmentAndReportsEveryTap) {
    tapSegment(1);
    EXPECT_EQ(selection(), (std::vector<uint64_t>{1}));
    tapSegment(1);  // the only selected segment stays selected, still reported
    EXPECT_EQ(selection(), (std::vector<uint64_t>{1}));
    EXPECT_EQ(listener->log, (std::vector<std::string>{"changed", "up", "changed", "up"}));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_TRUE(control->buttonAtIndex(1)->isSelected());
    EXPECT_EQ(control->lastPressedSegmentIndex(), 1);
}

// Runs one control through a table of modes. Each row gives the three mode flags, the segments to
// tap in order and the selection expected afterwards; for example, with multiple and empty
// selection allowed, taps on 0, 2, 0, 2 select both and then clear both.
TEST_F(VXSegmentedControlTest, SelectionRulesByMode) {
    struct Case { bool multiple, empty, momentary; std::vector<int> taps; std::vector<uint64_t> after; };
    const Case cases[] = {
        {true, false, false, {0, 2}, {0, 2}},
        {true, false, false, {0, 0}, {0}},      // the one selected segment stays
        {true, true, false, {0, 2, 0, 2}, {}},  // toggled off, emptied
        {false, true, false, {2, 2}, {}},       // tapping the selected one empties
        {false, true, false, {2, 1}, {1}},
        {false, false, true, {0, 2}, {}},       // momentary: nothing stays selected
    };
    for (const Case& c : cases) {
        // The control is reused between rows, so the selection is dropped first; otherwise the {0,
        // 2} left by the first row would turn the next row's taps into deselections.
        control->setSelectedSegmentIndex(-1);
        control->setAllowsMultipleSelection(c.multiple);
        control->setAllowsEmptySelection(c.empty);
        control->setMomentary(c.momentary);
        listener->log.clear();
        for (int t : c.taps) tapSegment(t);
        EXPECT_EQ(selection(), c.after) << c.multiple << c.empty << c.momentary;
        // A tap is reported even when it leaves the selection as it was, so four taps must log
        // eight entries.
        EXPECT_EQ(listener->log.size(), 2 * c.taps.size());
        EXPECT_EQ(control->lastPressedSegmentIndex(), c.taps.back());
        if (c.multiple) {
            EXPECT_EQ(control->selectedSegmentIndex(), -1);
        }
    }
}

// Index 3 is the first one past the end of three segments, and the cast -1 is the largest index
// there is, which catches a bounds check that overflows or compares signed values.
TEST_F(VXSegmentedControlTest, IndicesPastTheEndDoNothing) {
    control->setTitle_forSegmentAtIndex("X", 3);
    control->setTag_forSegmentAtIndex(7, 99);
    control->setWidth_forSegmentAtIndex(10, 3);
    control->setEnabled_forSegmentAtIndex(false, uint64_t(-1));
    control->setTitleFont_forSegmentAtIndex(UXFont::systemFontOfSize(20), 5);
    control->removeSegmentAtIndex_animated(3, false);
    EXPECT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->titleForSegmentAtIndex(3), "");
    EXPECT_EQ(control->imageForSegmentAtIndex(3), nullptr);
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(3), nullptr);
    EXPECT_EQ(control->tagForSegmentAtIndex(3), 0);
    EXPECT_EQ(control->widthForSegmentAtIndex(3), 0);
    EXPECT_EQ(control->contentOffsetForSegmentAtIndex(3), (GFSize{0, 0}));
    EXPECT_FALSE(control->isEnabledForSegmentAtIndex(3));
    // Tag 7 was written to index 99, so finding no segment with it proves that the write went
    // nowhere. The same tag is then set on segment 2 to show that the lookup does work.
    EXPECT_EQ(control->segmentIndexForSegmentWithTag(7), OBNotFound);
    control->setTag_forSegmentAtIndex(7, 2);
    EXPECT_EQ(control->segmentIndexForSegmentWithTag(7), 2u);
    control->setContentOffset_forSegmentAtIndex({3, 4}, 0);
    EXPECT_EQ(control->contentOffsetForSegmentAtIndex(0), (GFSize{3, 4}));
}

TEST_F(VXSegmentedControlTest, RemovingKeepsTheSelectionAndDividersStandOnlyBetween) {
    control->setSelectedSegmentIndex(2);
    control->removeSegmentAtIndex_animated(0, false);
    EXPECT_EQ(selection(), (std::vector<uint64_t>{2}));
    EXPECT_EQ(control->numberOfSegments(), 2u);

    // The divider is set after the removal, so the rebuild sees two segments and needs one divider
    // between them: 2 buttons + 1 divider = 3 subviews. A trailing divider would make it 4.
    control->setDividerImage(imageWithSolidColor_atSize(UXColor::blackColor().get(), {1, 30}));
    control->layoutIfNeeded();
    int dividers = 0;
    for (const auto& v : control->subviews())
        if (dynamic_cast<UXImageView*>(v.get())) ++dividers;
    EXPECT_EQ(dividers, 1);
    EXPECT_EQ(control->subviews().size(), 3u);

    control->removeAllSegments();
    EXPECT_EQ(control->numberOfSegments(), 0u);
    EXPECT_EQ(selection(), (std::vector<uint64_t>{}));
}

// A 9 by 9 image goes in and a 100 by 30 slice comes out, because the background is first
// stretched to the control's size and then cut to the segment's frame.
TEST_F(VXSegmentedControlTest, BackgroundsAreSlicedPerSegmentAndOtherStatesIgnored) {
    Ref<UXImage> red = imageWithSolidColor_atSize(UXColor::redColor().get(), {9, 9});
    control->setBackgroundImage_forState(red, UXControlStateNormal);
    control->setBackgroundImage_forState(red, UXControlStateHighlighted);  // ignored
    Ref<UXImage> slice = control->buttonAtIndex(1)->backgroundImageForState(UXControlStateNormal);
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->size(), (GFSize{100, 30}));
    // Highlight dimming is off while only a normal background is set and comes on once a selected
    // one is there too, so the two checks have to stay on either side of the setter.
    EXPECT_FALSE(control->buttonAtIndex(1)->adjustsImageWhenHighlighted());
    control->setBackgroundImage_forState(red, UXControlStateSelected);
    EXPECT_TRUE(control->buttonAtIndex(1)->adjustsImageWhenHighlighted());
    EXPECT_TRUE(control->buttonAtIndex(0)->backgroundImageForState(UXControlStateSelected));
}

// Walks segment 0 through the normal, selected, and selected plus highlighted states, reading the
// label's font after each. Segment 1 is never given a font and must still show the starting font
// at the end.
TEST_F(VXSegmentedControlTest, FontsFollowTheButtonsState) {
    Ref<UXFont> big = UXFont::boldSystemFontOfSize(20);
    Ref<UXFont> selectedFont = UXFont::systemFontOfSize(9);
    control->setTitleFont_forSegmentAtIndex(big, 0);
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(0)->font(), big);
    control->setTitleFont_forState_forSegmentAtIndex(selectedFont, UXControlStateSelected, 0);
    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(0)->font(), selectedFont);
    control->buttonAtIndex(0)->setHighlighted(true);  // selected and highlighted: the normal font
    // The highlight was set by hand, so the font is refreshed explicitly. Passing false for forced
    // shows that the change of state alone is enough to bring the new font in.
    control->updateFontForButton_forced(control->buttonAtIndex(0), false);
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(0)->font(), big);
    EXPECT_TRUE(control->titleLabelForSegmentAtIndex(0)->isHighlighted());
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(0)->shadowOffset(), (GFSize{0, 0}));
    EXPECT_EQ(control->titleLabelForSegmentAtIndex(1)->font(), control->startingFont());
}

TEST_F(VXSegmentedControlTest, TargetWithoutTheActionIsReported) {
    // The capture has to exist before the tap so that the report lands in it.
    OBAssertionCapture capture;
    Ref<OBObject> mute = make<OBObject>();
    control->addTarget_action_forControlEvents(mute.get(), OB_SEL("nothingHere:"), UXControlEventValueChanged);
    tapSegment(0);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("does not respond to selector nothingHere:"), std::string::npos);
    // The target that lacks the action must not stop delivery to the others: the listener still
    // gets both of its calls.
    EXPECT_EQ(listener->log.size(), 2u);
}
