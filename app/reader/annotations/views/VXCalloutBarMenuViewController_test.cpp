/*
 * Checks the callout bar menu from its built buttons to a tap on screen. A helper sets the items
 * and then loads the view, in that order because the buttons are built at load. Widths are
 * compared with a button measured on its own, so the expectations do not depend on the font.
 */
#include "app/reader/annotations/views/VXCalloutBarMenuViewController.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "platform/ui/UXTouchDriver.h"

class VXCalloutBarMenuViewControllerTest : public DXAnnotationViewsTest {
protected:
    // The item blocks write through the pointer, so the counter must outlive the menu.
    static Ref<VXCalloutBarMenuViewController> menu(std::vector<std::string> titles, int* ran) {
        std::vector<Ref<VXMenuItem>> items;
        for (auto& t : titles) items.push_back(VXMenuItem::menuItemWithTitle_actionBlock(t, [ran] { ++*ran; }));
        Ref<VXCalloutBarMenuViewController> m = VXCalloutBarMenuViewController::make();
        m->setMenuItems(items);
        m->view();
        return m;
    }
    // The natural width, from a button of the controller's own making so that the styling matches,
    // without the widening at the bar's ends.
    static GFFloat fitted(const std::string& title) {
        Ref<VXCalloutButton> b = VXCalloutBarMenuViewController::make()->newButton();
        b->setTitle_forState(title, UXControlStateNormal);
        b->sizeToFit();
        return b->frame().size.width;
    }
};

TEST_F(VXCalloutBarMenuViewControllerTest, ButtonsAtTheEndsAreWidenedOnce) {
    int ran = 0;
    auto one = menu({"Copy"}, &ran);
    ASSERT_EQ(one->calloutBar()->controls().size(), 1u);
    // A lone button is both first and last, yet gains 7 once, not 14.
    EXPECT_DOUBLE_EQ(one->calloutBar()->controls()[0]->frame().size.width, fitted("Copy") + 7);
    auto three = menu({"Copy", "Define", "Share"}, &ran);
    const auto& c = three->calloutBar()->controls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_DOUBLE_EQ(c[0]->frame().size.width, fitted("Copy") + 7);
    EXPECT_DOUBLE_EQ(c[1]->frame().size.width, fitted("Define"));
    EXPECT_DOUBLE_EQ(c[2]->frame().size.width, fitted("Share") + 7);
    EXPECT_EQ(three->view()->frame().size, VXCalloutBar::sizeThatFitsControls(c));
}

TEST_F(VXCalloutBarMenuViewControllerTest, AButtonRunsItsItemAndTheArrowPointsAtTheTarget) {
    int ran = 0;
    auto m = menu({"Copy", "Share"}, &ran);
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXView> page = UXView::make({{0, 0}, {768, 1024}});
    window->addSubview(page.get());
    m->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
    OBClock::shared().advance(0.2);
    OBTestPump::drain();
    // The target spans x 300 to 400 in the page, so its middle is 350. The arrow's x is in the
    // bar's own coordinates and has to be converted before the two compare.
    const GFFloat arrowInPage = m->calloutBar()->convertPoint_toView({m->calloutBar()->arrowX(), 0}, page.get()).x;
    EXPECT_DOUBLE_EQ(arrowInPage, 350);
    UXView* share = m->calloutBar()->controls()[1].get();
    UXTouchDriver::driverForWindow(window.get())->tap(share->convertPoint_toView({10, 19}, nullptr));
    EXPECT_EQ(ran, 1);
}
