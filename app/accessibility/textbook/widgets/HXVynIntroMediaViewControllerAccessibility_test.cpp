// A real book with an intro picture, opened in the real book view: the picture filling the window says what it
// is, and the escape gesture on the intro moves on to the chapters as a swipe would.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/widgets/media/HXVynIntroMediaTesting.h"
#include "app/textbook/widgets/media/HXVynIntroMediaView.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

using namespace hxintromediatest;

namespace {

class TAXEscapeDelegate : public OBObject {
public:
    void escape() { ++*escapes; }
    int* escapes = nullptr;
};

class HXVynIntroMediaViewControllerAccessibility : public IntroMediaTest {
protected:
    void SetUp() override {
        hxaxLoadWidgetSupportForTesting();
        IntroMediaTest::SetUp();
    }
    static bool offscreen(HXVynIntroMediaViewController* intro) {
        OBObject* host = intro->delegate();
        return host && obSend<bool>(host, obSel("introMediaControllerIsOffscreen"));
    }
    static UXView* picture(HXVynIntroMediaViewController* intro) {
        for (const Ref<UXView>& sub : intro->view()->subviews())
            if (dynamic_cast<UXImageView*>(sub.get())) return sub.get();
        return nullptr;
    }
};

}  // namespace

TEST_F(HXVynIntroMediaViewControllerAccessibility, TheEscapeGestureOnAnIntroImageMovesToTheNextPage) {
    HXAXAssistiveScope scope(true, false);
    PSDeviceModelScope tablet(PSDeviceModel::tablet());  // the screen the size of the test's window
    Ref<HXBookViewController> book = openBook(introPackage(Intro::Image));
    HXVynIntroMediaViewController* intro = introOf(book.get());
    ASSERT_TRUE(intro && intro->isViewLoaded());
    EXPECT_FALSE(offscreen(intro));
    UXView* image = picture(intro);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frame(), window->bounds());
    EXPECT_TRUE(UXAccessibility::isElement(image));
    EXPECT_EQ(UXAccessibility::label(image), "introduction");
    EXPECT_EQ(UXAccessibility::hint(image), "Use the escape gesture to go on to the book.");

    EXPECT_TRUE(obSend<bool>(intro->view(), obSel("accessibilityPerformEscape")));
    OBTestPump::runFor(1);
    commit();
    EXPECT_TRUE(offscreen(intro)) << "the chapters are in view";
    closeBook(book);
}

// The view holds its delegate weakly: once the delegate has gone the view cannot escape, and says so when checking.
TEST_F(HXVynIntroMediaViewControllerAccessibility, AViewOutlivingItsDelegateRefusesTheEscapeAndReportsIt) {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TAXEscapeDelegate, OBObject>("THXAXIntroEscapeDelegate")
            .exposed("hxaxIntroMediaViewDidPerformEscapeGesture", &TAXEscapeDelegate::escape);
        return true;
    }();
    (void)once;
    int escapes = 0;
    Ref<HXVynIntroMediaView> view = HXVynIntroMediaView::makeWithFrame({{0, 0}, {100, 100}});
    Ref<TAXEscapeDelegate> delegate = make<TAXEscapeDelegate>();
    delegate->escapes = &escapes;
    obSend<void>(view.get(), obSel("hxaxSetDelegate:"), static_cast<OBObject*>(delegate.get()));
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("accessibilityPerformEscape")));
    EXPECT_EQ(escapes, 1);

    delegate = nullptr;
    RVAccessibilityValidationCapture capture;
    EXPECT_FALSE(obSend<Ref<OBObject>>(view.get(), obSel("hxaxDelegate")));
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("accessibilityPerformEscape")));
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(capture.logged("No delegate set for the intro media view controller. User won't be able to escape properly."));
}
