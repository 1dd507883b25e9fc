/*
 * Checks which view a window hit test ends at when a strip with a 40-point top band covers the
 * lower half of another view.
 */
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"

#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXScrollViewWithPassthroughTest : public UXToolkitTest {};

}  // namespace

TEST_F(HXScrollViewWithPassthroughTest, ItsOwnBackgroundBelowTheTopBandLetsTouchesThrough) {
    Ref<UXWindow> window = makeVisibleWindow({400, 400});
    Ref<UXView> behind = UXView::makeWithFrame<UXView>({{0, 0}, {400, 400}});
    window->addSubview(behind.get());
    // The strip starts at window y 200, so window 240 is 40 in the strip, still the band, while
    // 300 is 100, below it. The thumbnail covers window (10, 300) to (60, 350), which holds (30,
    // 320) but not (200, 300).
    Ref<HXScrollViewWithPassthrough> strip = HXScrollViewWithPassthrough::make({{0, 200}, {400, 200}});
    strip->setHeightOfTopZoneForDockingSwipe(40);
    window->addSubview(strip.get());
    Ref<UXView> thumb = UXView::makeWithFrame<UXView>({{10, 100}, {50, 50}});
    strip->addSubview(thumb.get());
    struct Case {
        const char* what;
        GFPoint at;  // window points
        UXView* answer;
    } cases[] = {
        {"the top band is the strip's own", {200, 220}, strip.get()},
        {"at the band's edge", {200, 240}, strip.get()},
        {"below it the background passes through", {200, 300}, behind.get()},
        {"a thumbnail below the band still takes it", {30, 320}, thumb.get()},
    };
    for (const Case& c : cases) EXPECT_EQ(window->hitTest_withEvent(c.at, nullptr), c.answer) << c.what;
}
