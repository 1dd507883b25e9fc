#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class OBObject_VXAccessibilitySafeCategory : public UXToolkitTest {};

TEST_F(OBObject_VXAccessibilitySafeCategory, GuardedReadsByFunctionAndByName) {
    Ref<UXView> view = UXView::make({{10, 20}, {30, 40}});
    view->setTag(7);
    view->setAlpha(0.5);
    EXPECT_EQ(vxaxIntegerValueForKey(view.get(), "tag"), 7);
    EXPECT_DOUBLE_EQ(vxaxDoubleValueForKey(view.get(), "alpha"), 0.5);
    EXPECT_DOUBLE_EQ(vxaxGFFloatValueForKey(view.get(), "alpha"), 0.5);
    EXPECT_EQ(vxaxGFRectValueForKey(view.get(), "frame").size.height, 40);
    EXPECT_EQ(obSend<int64_t>(view.get(), obSel("vxaxIntegerValueForKey:"), std::string("tag")), 7);
    EXPECT_EQ(obSend<GFRect>(view.get(), obSel("vxaxGFRectValueForKey:"), std::string("frame")).origin.x, 10);
    EXPECT_FALSE(obSend<OBValue>(view.get(), obSel("vxaxValueForKey:"), std::string("frame")).isNull());
}

TEST_F(OBObject_VXAccessibilitySafeCategory, UndefinedKeyIsReportedWhileCheckingAndReadsEmpty) {
    Ref<UXView> view = UXView::make();
    for (bool report : {false, true}) {
        RVAccessibilityValidationCapture capture(report, false);
        EXPECT_TRUE(vxaxValueForKey(view.get(), "noSuchKey").isNull());
        EXPECT_EQ(vxaxIntegerValueForKey(view.get(), "noSuchKey"), 0);
        EXPECT_EQ(capture.logged("noSuchKey"), report) << report;
    }
}

TEST_F(OBObject_VXAccessibilitySafeCategory, JoinerKeepsNonEmptyStringsUpToTheSentinel) {
    struct Case {
        std::initializer_list<OBValue> items;
        std::string joined;
    };
    const OBValue end(__VXAccessibilityStringForVariablesSentinel);
    const Case cases[] = {
        {{OBValue("page 3"), OBValue("link"), end}, "page 3, link"},
        {{OBValue(""), OBValue("link"), OBValue(7), OBValue("heading"), end}, "link, heading"},
        {{OBValue("a"), end, OBValue("after")}, "a"},
        {{end, OBValue("b"), end}, "__VXAccessibilityStringForVariablesSentinel, b"},
        {{OBValue(), end}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(__VXAccessibilityStringForVariables(c.items), c.joined);
}

TEST_F(OBObject_VXAccessibilitySafeCategory, JoinerBoundsEachPartAndNeverFormats) {
    const OBValue end(__VXAccessibilityStringForVariablesSentinel);
    const std::string accent = "e\xCC\x81";  // e and a combining acute: one character, two code units
    const std::string emoji = "\xF0\x9F\x93\x9A";  // a surrogate pair
    struct Case {
        std::string part;
        std::string kept;
    };
    const Case cases[] = {
        {"%@ and %d%%", "%@ and %d%%"},
        {std::string(1024, 'a'), std::string(1024, 'a')},
        {std::string(5000, 'b'), std::string(1024, 'b')},
        // Multi-byte text under the bound in code units stays whole.
        {[&] { std::string s; for (int i = 0; i < 1000; ++i) s += "\xC3\xA9"; return s; }(),
         [&] { std::string s; for (int i = 0; i < 1000; ++i) s += "\xC3\xA9"; return s; }()},
        // A cut never splits a character: the accent at units 1023-1024 goes whole.
        {std::string(1023, 'c') + accent + "tail", std::string(1023, 'c')},
        {std::string(1023, 'd') + emoji + "tail", std::string(1023, 'd')},
        {std::string(1022, 'f') + emoji + "tail", std::string(1022, 'f') + emoji},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VXAccessibilityBoundedSpokenPart(c.part), c.kept) << c.part.size();
        EXPECT_EQ(__VXAccessibilityStringForVariables({OBValue(c.part), OBValue("x"), end}), c.kept + ", x") << c.part.size();
    }
    EXPECT_EQ(__VXAccessibilityStringForVariables({OBValue(std::string(3000, 'z')), OBValue(std::string(3000, 'y')), end}),
              std::string(1024, 'z') + ", " + std::string(1024, 'y'));
}

TEST_F(OBObject_VXAccessibilitySafeCategory, FrameConversionsGoThroughTheWindowAndBack) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> outer = UXView::make({{20, 30}, {200, 200}});
    Ref<UXView> inner = UXView::make({{5, 6}, {50, 50}});
    window->addSubview(outer.get());
    outer->addSubview(inner.get());
    const GFRect bounds{{1, 2}, {10, 10}};
    const GFRect onScreen = vxaxFrameFromBounds(inner.get(), bounds);
    EXPECT_EQ(onScreen.origin.x, 26);
    EXPECT_EQ(onScreen.origin.y, 38);
    EXPECT_EQ(onScreen.size.width, 10);
    const GFRect back = vxaxFrameToBounds(inner.get(), onScreen);
    EXPECT_EQ(back.origin.x, 1);
    EXPECT_EQ(back.origin.y, 2);
    const GFRect byName = obSend<GFRect>(inner.get(), obSel("vxaxFrameFromBounds:"), bounds);
    EXPECT_EQ(byName.origin.x, 26);
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_EQ(vxaxFrameFromBounds(plain.get(), bounds).origin.x, 1);
}

TEST_F(OBObject_VXAccessibilitySafeCategory, CastsAndSafeBlockAnswerTheAbortRule) {
    Ref<UXView> view = UXView::make();
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_EQ(__VXAccessibilityCastAsClass(obClassOf<UXView>(), view.get(), false), view.get());
    EXPECT_EQ(__VXAccessibilityCastAsClass(obClassOf<UXView>(), plain.get(), false), nullptr);
    {
        RVAccessibilityValidationCapture capture(true, true);
        bool abortNow = false;
        EXPECT_EQ(__VXAccessibilityCastAsClass(obClassOf<UXView>(), plain.get(), true, &abortNow), nullptr);
        EXPECT_TRUE(abortNow);
        EXPECT_TRUE(__VXAccessibilityPerformSafeBlock([] { throw OBException("TestFailure", "raised"); }));
        EXPECT_TRUE(capture.logged("Caught exception 'TestFailure' while performing safe block; reason: 'raised'"));
    }
    EXPECT_FALSE(__VXAccessibilityPerformSafeBlock([] { throw OBException("TestFailure", "raised"); }));
}

TEST_F(OBObject_VXAccessibilitySafeCategory, AssociatedValuesRetainedWeakAndCopied) {
    static const char key = 0;
    Ref<OBObject> holder = make<OBObject>();
    Weak<OBObject> weakValue;
    {
        Ref<OBObject> value = make<OBObject>();
        weakValue = value;
        __VXAccessibilitySetAssociatedObject(holder.get(), &key, value.get());
    }
    EXPECT_TRUE(weakValue.lock());
    EXPECT_EQ(__VXAccessibilityGetAssociatedObject(holder.get(), &key), weakValue.lock());
    {
        Ref<OBObject> value = make<OBObject>();
        __VXAccessibilitySetAssociatedNonRetainedObject(holder.get(), &key, value.get());
        EXPECT_EQ(__VXAccessibilityGetAssociatedObject(holder.get(), &key), value);
    }
    EXPECT_FALSE(weakValue.lock());
    EXPECT_EQ(__VXAccessibilityGetAssociatedObject(holder.get(), &key), nullptr);
    std::string text = "copied";
    __VXAccessibilitySetAssociatedCopiedObject(holder.get(), &key, OBValue(text));
    text = "changed";
    EXPECT_EQ(__VXAccessibilityGetAssociatedValue(holder.get(), &key).string(), "copied");
}

TEST_F(OBObject_VXAccessibilitySafeCategory, DelayedBlockRunsOnTheMainQueueAfterTheDelay) {
    bool ran = false;
    VXAccessibilityPerformBlockOnMainThreadAfterDelay([&ran] { ran = true; }, 2.0);
    OBClock::shared().advance(1.9);
    EXPECT_FALSE(ran);
    OBClock::shared().advance(0.1);
    EXPECT_TRUE(ran);
}
