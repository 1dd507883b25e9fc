/*
 * Switches double taps off through the runtime name and on again through the direct function, so
 * each route has to change the value to pass.
 */
#include "app/textbook/documentview/UXWebView+HXAdditions.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

class UXWebViewHXAdditionsTest : public UXToolkitTest {};

TEST_F(UXWebViewHXAdditionsTest, DoubleTapsAreSetOnTheBrowserViewByName) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRectMake(0, 0, 320, 480));
    // The lines below use the browser view without a check, so the test stops here if there is
    // none.
    ASSERT_TRUE(view->browserView());
    EXPECT_TRUE(obValueForKey(view->browserView(), "doubleTapEnabled").boolValue()) << "on by default";
    obSend<void>(view.get(), OB_SEL("spi_setDoubleTapEnabled:"), false);
    EXPECT_FALSE(obValueForKey(view->browserView(), "doubleTapEnabled").boolValue());
    spi_setDoubleTapEnabled(view.get(), true);
    EXPECT_TRUE(view->browserView()->doubleTapEnabled());
    spi_setDoubleTapEnabled(nullptr, false);  // no view, nothing to set
}

}  // namespace
