#include "platform/ui/UXResponder.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

// A field that can take the keyboard, and performs "copy:".
class TField : public UXView {
public:
    TField() = default;
    bool mayResign = true;
    int copies = 0;
    bool impl_canBecome() { return true; }
    bool impl_canResign() { return mayResign; }
    void copy(OBObject*) { ++copies; }
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TField, UXView>("TField")
            .dispatched("canBecomeFirstResponder", &TField::impl_canBecome)
            .dispatched("canResignFirstResponder", &TField::impl_canResign)
            .exposed("copy:", &TField::copy);
        return true;
    }();
    (void)once;
}

class UXResponderTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

}  // namespace

TEST_F(UXResponderTest, FirstResponderTakesTurnsAndLeavesWithItsView) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TField> a = UXView::makeWithFrame<TField>({{0, 0}, {10, 10}}), b = UXView::makeWithFrame<TField>({{0, 20}, {10, 10}});
    Ref<UXView> plain = UXView::make();
    window->addSubview(a.get());
    window->addSubview(b.get());
    window->addSubview(plain.get());
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_EQ(obValueForKey(window.get(), "firstResponder").object().get(), a.get());
    a->mayResign = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    a->mayResign = true;
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    b->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(UXResponderTest, ChainRunsThroughControllersWindowAndApplicationAndCarriesActions) {
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> vc = UXViewController::make();
    window->setRootViewController(vc.get());
    Ref<TField> field = UXView::makeWithFrame<TField>({{0, 0}, {10, 10}});
    Ref<UXView> inner = UXView::make();
    field->addSubview(inner.get());
    vc->view()->addSubview(field.get());
    std::vector<UXResponder*> chain;
    for (UXResponder* r = inner.get(); r; r = r->nextResponder()) chain.push_back(r);
    EXPECT_EQ(chain, (std::vector<UXResponder*>{inner.get(), field.get(), vc->view(), vc.get(), window.get(), app.get()}));
    // A nil target finds the performer along the chain from the first responder.
    EXPECT_FALSE(app->sendAction_to_from_forEvent(obSel("copy:"), nullptr, nullptr, nullptr));
    field->becomeFirstResponder();
    EXPECT_TRUE(app->sendAction_to_from_forEvent(obSel("copy:"), nullptr, nullptr, nullptr));
    EXPECT_EQ(field->copies, 1);
    EXPECT_EQ(app->_accessibilityMainWindow(), window.get());
    app->terminateWithStatus(0);
}
