/*
 * Checks the appearance controls through their public accessors and by sending control events as a
 * touch would. A subclass registered with the runtime records the font size actions, which shows
 * that presses arrive by selector and not by a direct C++ call. The cases cover layout in both
 * writing directions, the actions, the brightness, and rebuilding after a release.
 */
#include "app/reader/shell/appearance/BEAppearanceViewController.h"

#include "app/reader/shell/controls/BESearchViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

namespace {

class BEAppearanceTest : public UXToolkitTest {};

// Which button pressed which action, through the runtime as a subclass overrides them.
struct TAppearance : BEAppearanceViewController {
    std::vector<std::string> actions;
    void impl_smaller(OBObject*) { actions.push_back("smaller"); }
    void impl_larger(OBObject*) { actions.push_back("larger"); }
    // The registry is shared by the whole process, so the class is defined once. The static's
    // initializer runs on the first call and later calls pass over it.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TAppearance, BEAppearanceViewController>("TAppearance")
                .dispatched("decreaseFontSize:", &TAppearance::impl_smaller)
                .dispatched("increaseFontSize:", &TAppearance::impl_larger);
            return true;
        }();
        (void)once;
    }
};

TEST_F(BEAppearanceTest, TheSizeButtonsSitInTheWritingDirectionWithAOnePixelLineBetween) {
    struct Case {
        int64_t direction;
        GFFloat smallerX, largerX;
    };
    // Direction 0 puts the smaller letter at x 0 and the larger at 148; direction 1 swaps them.
    for (Case c : {Case{0, 0, 148}, Case{1, 148, 0}}) {
        Ref<BEAppearanceViewController> appearance = BEAppearanceViewController::makeController<BEAppearanceViewController>();
        // The direction is set before the container is first asked for, because the buttons are
        // placed when it is made.
        appearance->setLayoutDirection(c.direction);
        UXView* buttons = appearance->fontSizeButtons();
        EXPECT_EQ(buttons->frame().size, (GFSize{296, 44}));
        EXPECT_EQ(appearance->sizeSmallerButton()->frame(), (GFRect{{c.smallerX, 0}, {148, 44}}));
        EXPECT_EQ(appearance->sizeLargerButton()->frame(), (GFRect{{c.largerX, 0}, {148, 44}}));
        EXPECT_EQ(appearance->sizeSmallerButton()->superview(), buttons);
        UXView* line = appearance->sizeSeparatorLine();
        EXPECT_EQ(line->superview(), buttons);
        // The width is in points, so multiplied by the scale it has to give exactly one pixel: 0.5
        // times 2, for example.
        EXPECT_FLOAT_EQ(line->frame().size.width * UXScreen::mainScreen()->scale(), 1);
        EXPECT_EQ(line->frame().size.height, 44);
        // The boundary between the buttons is at 148 in both directions.
        EXPECT_EQ(line->frame().origin.x, 148);
        EXPECT_EQ(appearance->sizeSmallerButton()->currentTitle(), "A");
        EXPECT_LT(appearance->sizeSmallerButton()->titleLabel()->font()->pointSize(),
                  appearance->sizeLargerButton()->titleLabel()->font()->pointSize());
    }
}

TEST_F(BEAppearanceTest, TheControlsSendTheirActionsAndTheSliderMovesTheScreen) {
    TAppearance::registerOnce();
    Ref<TAppearance> appearance = BEAppearanceViewController::makeController<TAppearance>();
    appearance->sizeSmallerButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    appearance->sizeLargerButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // The order of the list shows that each button sent its own action, once.
    EXPECT_EQ(appearance->actions, (std::vector<std::string>{"smaller", "larger"}));
    UXSlider* slider = appearance->brightnessSlider();
    // A second call gives back the same slider, which is why an event sent to it reaches the
    // screen.
    EXPECT_EQ(slider, appearance->brightnessSlider());
    slider->setValue(0.7f);
    // The event is sent by hand to run the action a drag would trigger.
    slider->sendActionsForControlEvents(UXControlEventValueChanged);
    EXPECT_FLOAT_EQ(UXScreen::mainScreen()->brightness(), 0.7f);
    // The base's scroll action is there and does nothing.
    appearance->scrollSwitch()->sendActionsForControlEvents(UXControlEventValueChanged);
}

TEST_F(BEAppearanceTest, TheScrollCellAndTheHeadersAndReleasingTheViews) {
    Ref<BEAppearanceViewController> appearance = BEAppearanceViewController::makeController<BEAppearanceViewController>();
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "c");
    appearance->configureScrollSwitchCell(cell.get());
    EXPECT_EQ(cell->textLabel()->text(), BEShellLocalizedString("Scrolling View"));
    EXPECT_TRUE(cell->textLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(cell->textLabel()->minimumScaleFactor(), 0.5);
    EXPECT_EQ(cell->accessoryView(), appearance->scrollSwitch());
    Ref<UXView> first = appearance->tableViewHeaderView();
    // The first header is still held here, so the second cannot turn up at the same address by
    // chance.
    EXPECT_NE(first, appearance->tableViewHeaderView());  // one per section
    EXPECT_EQ(appearance->tableView()->dataSourceObject(), appearance.get());

    // The cell above keeps this switch as its accessory view, so its address is not free for the
    // new one.
    UXSwitch* before = appearance->scrollSwitch();
    appearance->releaseViews();
    // Asking again after the release has to build another switch.
    EXPECT_NE(appearance->scrollSwitch(), before);
}

}  // namespace
