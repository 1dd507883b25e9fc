#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/canvas/RVKPageControl.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class TAXPageEvents : public OBObject {
public:
    std::vector<std::string> heard;
    Ref<OBObject> describer;
};

class TAXPageDescriber : public OBObject {
public:
    std::string text;
};

class RVKPageControlAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXPageEvents, OBObject>("TAXPageEvents")
                .function("down:", +[](OBObject* self, OBSel, OBObject* c) {
                    static_cast<TAXPageEvents*>(self)->heard.push_back("down " + std::to_string(static_cast<RVKPageControl*>(c)->currentPage()));
                })
                .function("changed:", +[](OBObject* self, OBSel, OBObject* c) {
                    static_cast<TAXPageEvents*>(self)->heard.push_back("changed " + std::to_string(static_cast<RVKPageControl*>(c)->currentPage()));
                })
                .function("up:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXPageEvents*>(self)->heard.push_back("up"); });
            r.def<TAXPageDescriber, OBObject>("TAXPageDescriber").function("rvaxValueDescriptionForPageControl:", +[](OBObject* self, OBSel, OBObject*) {
                return static_cast<TAXPageDescriber*>(self)->text;
            });
            if (!RVAccessibilityIsSafeCategoryInstalled("RVKPageControlAccessibility")) RVAccessibilityInstallSafeCategory("RVKPageControlAccessibility");
            return true;
        }();
        (void)once;
        control = adopt(new RVKPageControl());
        control->initWithFrame({{0, 0}, {100, 20}});
        control->setNumberOfPages(3);
        events = adopt(new TAXPageEvents());
        control->addTarget_action_forControlEvents(events.get(), obSel("down:"), UXControlEventTouchDown);
        control->addTarget_action_forControlEvents(events.get(), obSel("changed:"), UXControlEventValueChanged);
        control->addTarget_action_forControlEvents(events.get(), obSel("up:"), UXControlEventTouchUpInside);
    }
    Ref<RVKPageControl> control;
    Ref<TAXPageEvents> events;
};

TEST_F(RVKPageControlAccessibility, SwipesMoveOnePageWithTheFingersEventsAndStopAtTheEnds) {
    EXPECT_TRUE(UXAccessibility::traits(control.get()) & UXAccessibilityTraitAdjustable);
    EXPECT_EQ(UXAccessibility::value(control.get()), "page 1 of 3");
    obSend<void>(control.get(), obSel("accessibilityIncrement"));
    EXPECT_EQ(UXAccessibility::value(control.get()), "page 2 of 3");
    EXPECT_EQ(events->heard, (std::vector<std::string>{"down 0", "changed 1", "up"}));
    obSend<void>(control.get(), obSel("accessibilityIncrement"));
    obSend<void>(control.get(), obSel("accessibilityIncrement"));
    EXPECT_EQ(control->currentPage(), 2) << "not past the last";
    EXPECT_EQ(events->heard.size(), 6u);
    for (int i = 0; i < 3; ++i) obSend<void>(control.get(), obSel("accessibilityDecrement"));
    EXPECT_EQ(control->currentPage(), 0);
    control->setNumberOfPages(0);
    EXPECT_EQ(UXAccessibility::value(control.get()), "") << "no pages, no value";
}

TEST_F(RVKPageControlAccessibility, ADelegateMaySayWhatThePageIs) {
    Ref<TAXPageDescriber> describer = adopt(new TAXPageDescriber());
    describer->text = "chapter 2";
    obSend<void>(control.get(), obSel("rvaxSetValueDescriptionDelegate:"), static_cast<OBObject*>(describer.get()));
    EXPECT_EQ(UXAccessibility::value(control.get()), "chapter 2");
    describer->text.clear();
    EXPECT_EQ(UXAccessibility::value(control.get()), "page 1 of 3") << "an empty answer is no answer";
    describer = nullptr;
    EXPECT_EQ(obSend<Ref<OBObject>>(control.get(), obSel("rvaxValueDescriptionDelegate")), nullptr) << "not kept alive";
}

}  // namespace
