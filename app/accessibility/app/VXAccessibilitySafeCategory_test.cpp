/*
 * Exercises the safe categories on target classes made at run time: the base class and its class
 * methods, an install with a super call, reports for missing names, and a target chosen by
 * release. Registered classes outlast each test, so the helpers reuse what an earlier test made.
 */
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"

#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

namespace {

const OBSel kSpeak = obSel("speak");

// A target class made at run time whose "speak" answers its own word; classes
// and installs last for the process.
OBClass* makeTarget(const std::string& name, const char* word) {
    // Two tests ask for TVXSpeaker; the later call gets the same class with the word it already
    // has.
    if (OBClass* made = OBRegistry::shared().classNamed(name)) return made;
    OBClass* cls = OBRegistry::shared().allocateClass(name, obClassOf<OBObject>());
    // Copied for the closure, which lives as long as the class and so must not lean on the
    // caller's pointer.
    std::string w = word;
    cls->addMethodWithClosure(kSpeak, std::function<std::string(OBObject*)>([w](OBObject*) { return w; }));
    return cls;
}

// Classes made at run time have no C++ type to construct, so a plain object is made and its class
// switched.
Ref<OBObject> instanceOf(OBClass* cls) {
    Ref<OBObject> o = make<OBObject>();
    o->obSetClass(cls);
    return o;
}

OBClass* category() {
    static OBClass* const cls = [] {
        VXAccessibilitySafeCategoryDefinition d("TVXSpeakerAccessibility", "TVXSpeaker");
        OBClass* c = d.categoryClass();
        // Captures the category because the super call needs it to know whose implementation to go
        // past.
        c->addMethodWithClosure(kSpeak, std::function<std::string(OBObject*)>([c](OBObject* self) {
                                    return "vx(" + VXAccessibilitySuper<std::string>(c, self, kSpeak) + ")";
                                }));
        return c;
    }();
    return cls;
}

std::string releaseDependentTarget() {
    return VXAccessibilityIsReleaseQOrLater() ? "TVXCurrentWrapper" : "TVXOlderWrapper";
}

}  // namespace

TEST(VXAccessibilitySafeCategory, IsAKindOfTheEngineBaseAndAnswersTheCommonCoreClassSide) {
    OBClass* base = VXAccessibilitySafeCategoryClass();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->name(), "VXAccessibilitySafeCategory");
    EXPECT_TRUE(base->isSubclassOf(RVAccessibilitySafeCategoryClassNamed("RVAccessibilitySafeCategory")));
    OBClass* target = makeTarget("TVXSpeaker", "plain");
    ASSERT_NE(category(), nullptr);
    EXPECT_EQ(category()->superclass()->name(), "__TVXSpeakerAccessibility_super");
    EXPECT_EQ(obSend<std::string>(category(), obSel("vxaxTargetClassName")), "TVXSpeaker");
    EXPECT_EQ(obSend<OBClass*>(category(), obSel("vxaxTargetClass")), target);
    EXPECT_EQ(obSend<OBClass*>(category(), obSel("vxaxBaseSafeCategoryClass")), base);
    EXPECT_EQ(VXAccessibilitySafeCategoryClassNamed("TVXSpeakerAccessibility"), category());
    // A registered class, but no safe category, so the lookup answers null.
    EXPECT_EQ(VXAccessibilitySafeCategoryClassNamed("TVXSpeaker"), nullptr);
}

TEST(VXAccessibilitySafeCategory, InstallsOnceAndSuperReachesTheTarget) {
    OBClass* target = makeTarget("TVXSpeaker", "plain");
    category();
    // Reporting on, crashing off: the second install is logged and the test goes on.
    RVAccessibilityValidationCapture capture(true, false);
    VXAccessibilityInstallSafeCategory("TVXSpeakerAccessibility");
    VXAccessibilityInstallSafeCategory("TVXSpeakerAccessibility");
    EXPECT_TRUE(VXAccessibilityIsSafeCategoryInstalled("TVXSpeakerAccessibility"));
    // The category's speak runs on a target instance and its super call reaches the target's own
    // "plain"; a single "vx(" shows that the second install added no layer.
    EXPECT_EQ(obSend<std::string>(instanceOf(target).get(), kSpeak), "vx(plain)");
    EXPECT_TRUE(capture.logged("already installed"));
}

TEST(VXAccessibilitySafeCategory, MissingCategoryOrTargetIsReportedWhileChecking) {
    // The definition is a temporary, yet the category stays registered: its install below gets as
    // far as missing the target class.
    VXAccessibilitySafeCategoryDefinition("TVXOrphanAccessibility", "TVXNoSuchClass");
    RVAccessibilityValidationCapture capture(true, false);
    VXAccessibilityInstallSafeCategory("TVXNoSuchCategory");
    VXAccessibilityInstallSafeCategory("TVXOrphanAccessibility");
    EXPECT_TRUE(capture.logged("TVXNoSuchCategory does not exist in runtime"));
    EXPECT_TRUE(capture.logged("TVXNoSuchClass does not exist in runtime"));
    EXPECT_FALSE(VXAccessibilityIsSafeCategoryInstalled("TVXOrphanAccessibility"));
}

// A wrapper whose target is named differently on older releases finds its target on each.
TEST(VXAccessibilitySafeCategory, TargetNameMayDependOnTheRelease) {
    OBClass* current = makeTarget("TVXCurrentWrapper", "current");
    OBClass* older = makeTarget("TVXOlderWrapper", "older");
    VXAccessibilitySafeCategoryDefinition definition("TVXWrapperAccessibility", "unused");
    definition.targetClassNameFrom(&releaseDependentTarget);
    OBClass* c = definition.categoryClass();
    ASSERT_NE(c, nullptr);
    struct Case {
        VXAccessibilityRelease release;
        OBClass* target;
    };
    // P (0) is below Q (1), so the older name is answered; Q and V give the current one. The same
    // category class is asked each time, so the name can't have been fixed at definition.
    for (const Case& k : {Case{VXAccessibilityRelease::P, older}, Case{VXAccessibilityRelease::Q, current},
                          Case{VXAccessibilityRelease::V, current}}) {
        VXAccessibilityReleaseScope scope(k.release);
        EXPECT_EQ(obSend<OBClass*>(c, obSel("vxaxTargetClass")), k.target) << int(k.release);
    }
}
