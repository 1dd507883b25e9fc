/*
 * Drives real touches through a window and checks what the tap recognizer reports, and in what
 * order. Delegate and target write to one shared journal, so a single comparison covers both the
 * calls and their sequence. The fixture empties the journal before each test, and the tests drain
 * the pump before reading it.
 */
#include "HXPageThumbnailViewTapGestureRecognizer.h"

#include "HXPageThumbnailViewTapGestureDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using C = HXPageThumbnailViewTapGestureRecognizer;

// One list for delegate and target alike; separate lists would lose whether the action came before
// the reset.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class TTapDelegate : public OBObject, public HXPageThumbnailViewTapGestureDelegate {
public:
    void touchesBeganFromTap(C* r) override {
        // The tap has seen the touch by now.
        journal().push_back("began " + std::to_string(r->numberOfTouches()));
    }
    void gestureReset(C*) override { journal().push_back("reset"); }
};

// A delegate of the toolkit's questions only.
class TPlainDelegate : public OBObject, public UXGestureRecognizerDelegate {};

class TTapTarget : public OBObject {
public:
    void tapped(UXGestureRecognizer* r) { journal().push_back("action " + std::to_string(int(r->state()))); }
};

void registerHelpers() {
    // The static's initializer runs once per process, so the classes are not defined again for the
    // next test.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TTapDelegate, OBObject>("THXThumbnailTapDelegate").adopts("HXPageThumbnailViewTapGestureDelegate");
        r.def<TPlainDelegate, OBObject>("THXThumbnailPlainTapDelegate").adopts("UXGestureRecognizerDelegate");
        r.def<TTapTarget, OBObject>("THXThumbnailTapTarget").exposed("tapped:", &TTapTarget::tapped);
        return true;
    }();
    (void)once;
}

class HXPageThumbnailViewTapGestureRecognizerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerHelpers();
        journal().clear();
        window = makeVisibleWindow({300, 300});
        view = UXView::make({{0, 0}, {300, 300}});
        window->addSubview(view.get());
        recognizer = C::makeWithTarget_action(target.get(), obSel("tapped:"));
        view->addGestureRecognizer(recognizer.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }

    Ref<UXWindow> window;
    Ref<UXView> view;
    Ref<TTapTarget> target = adopt(new TTapTarget());
    Ref<C> recognizer;
    Ref<UXTouchDriver> driver;
};

TEST_F(HXPageThumbnailViewTapGestureRecognizerTest, TellsItsDelegateOfEachTouchAndResetAroundTheTap) {
    Ref<TTapDelegate> delegate = adopt(new TTapDelegate());
    recognizer->setDelegate(delegate.get());
    driver->tap({100, 100});
    OBTestPump::drain();
    // The action carries the recognizer's state as a number and comes before the reset; reversed,
    // a delegate could not use the action's result when it hears the reset.
    EXPECT_EQ(journal(), (std::vector<std::string>{"began 1", "action 3", "reset"}));

    // Held past a tap's longest, it fails: the delegate still hears the reset.
    journal().clear();
    // Two seconds is too long for a tap, so no action line appears between the two delegate lines.
    driver->longPress({100, 100}, 2);
    OBTestPump::drain();
    EXPECT_EQ(journal(), (std::vector<std::string>{"began 1", "reset"}));
}

TEST_F(HXPageThumbnailViewTapGestureRecognizerTest, ADelegateOfOtherProtocolsHearsNothingAndTheTapStillWorks) {
    Ref<TPlainDelegate> delegate = adopt(new TPlainDelegate());
    // This delegate adopts only the base protocol, so the cast to the tap protocol yields null and
    // the journal holds the target's line alone.
    recognizer->setDelegate(delegate.get());
    driver->tap({100, 100});
    OBTestPump::drain();
    EXPECT_EQ(journal(), (std::vector<std::string>{"action 3"}));
    ASSERT_NE(obClassNamed("HXPageThumbnailViewTapGestureRecognizer"), nullptr);
    // Overridden selectors reach the toolkit's tap only if the runtime knows it as the superclass.
    EXPECT_EQ(obClassNamed("HXPageThumbnailViewTapGestureRecognizer")->superclass(), obClassNamed("UXTapGestureRecognizer"));
}

}  // namespace
