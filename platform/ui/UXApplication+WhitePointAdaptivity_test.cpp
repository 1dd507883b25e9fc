/*
 * Checks that the applied style comes from the key window's root view controller, using a test
 * root whose answer can be changed. The test asks both through the plain function and by selector
 * on another view controller, and reads the style back each time. At the end a plain root takes
 * over and the style must fall back to 0.
 */
#include "platform/ui/UXApplication+WhitePointAdaptivity.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

// A root that prefers the style it is given.
class TWhitePointRoot : public UXViewController {
public:
    int64_t style = 0;
    int64_t preferred() { return style; }
    static Ref<TWhitePointRoot> make(int64_t style) {
        // The initialiser of a static local runs once, so the class is defined on the first make
        // and not again on later ones.
        static const bool once = [] {
            OBRegistry::shared().def<TWhitePointRoot, UXViewController>("TWhitePointRoot").exposed("_preferredWhitePointAdaptivityStyle",
                                                                                                  &TWhitePointRoot::preferred);
            return true;
        }();
        (void)once;
        Ref<TWhitePointRoot> root = UXViewController::makeController<TWhitePointRoot>();
        root->style = style;
        return root;
    }
};

using UXWhitePointAdaptivity = UXToolkitTest;

}  // namespace

// The key window's root decides the style; asked for by name on the application or on any view controller;
// a root that prefers nothing gives none.
TEST_F(UXWhitePointAdaptivity, TheKeyWindowsRootDecidesTheAppliedStyle) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TWhitePointRoot> root = TWhitePointRoot::make(1);
    window->setRootViewController(root.get());
    updateWhitePointAdaptivityStyle();
    EXPECT_EQ(currentWhitePointAdaptivityStyle(), 1);

    root->style = 3;
    // This controller is put in no window, so the 3 can come only from the key window's root.
    Ref<UXViewController> child = UXViewController::make();
    obSendBoxed(child.get(), obSel("setNeedsWhitePointAdaptivityStyleUpdate"));
    EXPECT_EQ(currentWhitePointAdaptivityStyle(), 3);
    EXPECT_TRUE(obClassNamed("UXApplication")->instancesRespondToSelector(obSel("updateWhitePointAdaptivityStyle")));

    window->setRootViewController(UXViewController::make().get());
    updateWhitePointAdaptivityStyle();
    EXPECT_EQ(currentWhitePointAdaptivityStyle(), 0);
    window->setRootViewController(nullptr);
}
