/*
 * Builds a real web view and checks that key-value lookup through its internal object yields the
 * same parts as the C++ accessors.
 */
#include "platform/web/view/UXWebViewInternal.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

class UXWebViewInternalTest : public UXToolkitTest {};

TEST_F(UXWebViewInternalTest, TheViewsPartsAreFoundByNameThroughItsInternalState) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRectMake(0, 0, 320, 480));
    OBValue internal = obValueForKey(view.get(), "_internal");
    ASSERT_TRUE(internal.objectAs<UXWebViewInternal>());
    // Compares pointers, so an equal but separate object would fail; the two-step path also needs
    // both ivar names registered exactly as spelled.
    EXPECT_EQ(obValueForKeyPath(view.get(), "_internal.browserView").objectPointer(), view->browserView());
    EXPECT_EQ(obValueForKeyPath(view.get(), "_internal.scroller").objectPointer(), view->scroller());
    EXPECT_TRUE(view->scroller());
}
