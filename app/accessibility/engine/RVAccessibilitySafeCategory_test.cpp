/*
 * Tests how safe categories install onto target classes that are built at run time. makeTarget
 * supplies a class whose speak answers a fixed word, defineWrapping supplies a category whose
 * speak puts its own name around whatever its super call returns, and speak sends the message to a
 * fresh instance. The answer therefore spells out the implementations from outermost to innermost,
 * which is how the tests see install order and where super leads. The registry is shared by the
 * whole process, so the tests use distinct class names.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

const OBSel kSpeak = obSel("speak");

// A target class made at run time whose "speak" answers its own word. Classes
// and installs last for the process, so a repeated run finds them made.
OBClass* makeTarget(const std::string& name, OBClass* super, const char* word) {
    // A known name is returned as it stands, with super and word ignored, so two tests sharing a
    // name would share the first one's behaviour.
    if (OBClass* made = OBRegistry::shared().classNamed(name)) return made;
    OBClass* cls = OBRegistry::shared().allocateClass(name, super ? super : obClassOf<OBObject>());
    cls->setFactory([] { return make<OBObject>(); });
    // With a null word the class gets no speak of its own and inherits one from super. The tests
    // of inherited methods rely on this.
    if (word) {
        // The closure owns a copy of the word, since the method outlives this call and must not
        // hold the caller's pointer.
        std::string w = word;
        cls->addMethodWithClosure(kSpeak, std::function<std::string(OBObject*)>([w](OBObject*) { return w; }));
    }
    return cls;
}

// An instance whose class is the run-time class.
Ref<OBObject> instanceOf(OBClass* cls) {
    // The C++ object is a plain OBObject; setting its class makes sends look methods up from cls
    // instead.
    Ref<OBObject> o = make<OBObject>();
    o->obSetClass(cls);
    return o;
}

// A category whose "speak" wraps the word it reached through its super call.
OBClass* defineWrapping(const std::string& name, const std::string& target,
                        const std::string& base = "RVAccessibilitySafeCategory") {
    // As in makeTarget, an earlier definition wins, and target and base are not compared with it.
    if (OBClass* made = RVAccessibilitySafeCategoryClassNamed(name)) return made;
    RVAccessibilitySafeCategoryDefinition d(name, target, base);
    OBClass* category = d.categoryClass();
    // The closure captures the category class because super needs to know which category it is
    // leaving. A base and a derived category can both replace speak on one target, and self alone
    // cannot tell them apart.
    category->addMethodWithClosure(kSpeak, std::function<std::string(OBObject*)>([category, name](OBObject* self) {
                                       return name + "(" + RVAccessibilitySuper<std::string>(category, self, kSpeak) + ")";
                                   }));
    return category;
}

// The temporary Ref lives until the end of the full expression, so the raw pointer stays valid
// throughout the send.
std::string speak(OBClass* cls) { return obSend<std::string>(instanceOf(cls).get(), kSpeak); }

}  // namespace

TEST(RVAccessibilitySafeCategory, InheritedMethodIsDefinedOnTheTargetAndSuperReachesTheSuperclass) {
    OBClass* base = makeTarget("TAXInhBase", nullptr, "base");
    OBClass* sub = makeTarget("TAXInhSub", base, nullptr);
    defineWrapping("TAXInhSubAccessibility", "TAXInhSub");
    RVAccessibilityInstallSafeCategories({"TAXInhSubAccessibility"});
    // sub was made without a speak, so a method found here on the class itself was put there by
    // the install.
    EXPECT_NE(sub->ownMethod(kSpeak), nullptr);
    EXPECT_EQ(speak(sub), "TAXInhSubAccessibility(base)");
    // The superclass must still answer its bare word: the replacement belongs on the named target,
    // not on the class the method was inherited from.
    EXPECT_EQ(speak(base), "base");
    EXPECT_EQ(obSend<std::string>(sub, obSel("rvaxTargetClassName")), "TAXInhSub");
}

TEST(RVAccessibilitySafeCategory, AncestorCategoryInstallsFirstInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        // Each pass needs fresh classes, TAXOrd0A and TAXOrd0B and then TAXOrd1A and TAXOrd1B,
        // because the first pass's installs are still in place during the second.
        std::string p = "TAXOrd" + std::to_string(order);
        OBClass* a = makeTarget(p + "A", nullptr, "a");
        // b has a speak of its own, so its category's super call ends there with "b" and the
        // ancestor's wrapper does not appear in the answer.
        OBClass* b = makeTarget(p + "B", a, "b");
        defineWrapping(p + "AAccessibility", p + "A");
        defineWrapping(p + "BAccessibility", p + "B");
        if (order == 0) RVAccessibilityInstallSafeCategories({p + "AAccessibility", p + "BAccessibility"});
        else RVAccessibilityInstallSafeCategories({p + "BAccessibility", p + "AAccessibility"});
        EXPECT_EQ(speak(b), p + "BAccessibility(b)") << order;
        EXPECT_EQ(speak(a), p + "AAccessibility(a)") << order;
    }
}

TEST(RVAccessibilitySafeCategory, SubclassCategoryReachesTheAncestorCategoryThroughSuper) {
    OBClass* a = makeTarget("TAXChainA", nullptr, "a");
    // b inherits speak, so super from its category climbs to a, where the ancestor category's
    // replacement answers first and a's own word comes last.
    OBClass* b = makeTarget("TAXChainB", a, nullptr);
    defineWrapping("TAXChainBAccessibility", "TAXChainB");
    defineWrapping("TAXChainAAccessibility", "TAXChainA");
    // The descendant is listed first on purpose; both wrappers must still show up in the answer.
    RVAccessibilityInstallSafeCategories({"TAXChainBAccessibility", "TAXChainAAccessibility"});
    EXPECT_EQ(speak(b), "TAXChainBAccessibility(TAXChainAAccessibility(a))");
}

TEST(RVAccessibilitySafeCategory, BaseCategoryInstallsFirstWhateverTheirNames) {
    OBClass* t = makeTarget("TAXBaseCat", nullptr, "t");
    // By name and by place in the list the derived category comes before its base, so neither of
    // those orders would install the base first. What remains is the base named in the derived
    // definition.
    defineWrapping("ZZTAXBaseCatAccessibility", "TAXBaseCat");
    defineWrapping("AATAXBaseCatDerivedAccessibility", "TAXBaseCat", "ZZTAXBaseCatAccessibility");
    RVAccessibilityInstallSafeCategories({"AATAXBaseCatDerivedAccessibility", "ZZTAXBaseCatAccessibility"});
    // Read from the outside: the derived replacement runs, its super reaches the base category's
    // replacement, and that one's super reaches the target's own "t".
    EXPECT_EQ(speak(t), "AATAXBaseCatDerivedAccessibility(ZZTAXBaseCatAccessibility(t))");
}

TEST(RVAccessibilitySafeCategory, DependencyInstallsFirstWhateverTheChains) {
    OBClass* t = makeTarget("TAXDep", nullptr, "t");
    // The definitions are made once per process; a repeated run skips them and uses the classes
    // that exist.
    if (!RVAccessibilitySafeCategoryClassNamed("AATAXDepLateAccessibility")) {
        RVAccessibilitySafeCategoryDefinition late("AATAXDepLateAccessibility", "TAXDep");
        late.dependsOn({"ZZTAXDepMiddleAccessibility"});
        OBClass* lateClass = late.categoryClass();
        lateClass->addMethodWithClosure(kSpeak, std::function<std::string(OBObject*)>([lateClass](OBObject* self) {
            return "late(" + RVAccessibilitySuper<std::string>(lateClass, self, kSpeak) + ")";
        }));
        // The middle category defines no methods. It is just a link, so late reaches first in two
        // steps and no wrapper of the middle one is expected in the answer.
        RVAccessibilitySafeCategoryDefinition("ZZTAXDepMiddleAccessibility", "TAXDep")
            .dependsOn({"ZZTAXDepFirstAccessibility"});
    }
    defineWrapping("ZZTAXDepFirstAccessibility", "TAXDep");
    // Late precedes first both by name and in the list, and neither is the other's base, so the
    // order must come from the chain late, middle, first.
    RVAccessibilityInstallSafeCategories({"AATAXDepLateAccessibility", "ZZTAXDepFirstAccessibility"});
    EXPECT_EQ(speak(t), "late(ZZTAXDepFirstAccessibility(t))") << "dependencies are followed through categories not listed";
}

TEST(RVAccessibilitySafeCategory, MissingCategoryOrTargetIsReportedAndTheRestInstalled) {
    OBClass* t = makeTarget("TAXMiss", nullptr, "t");
    defineWrapping("TAXMissAccessibility", "TAXMiss");
    defineWrapping("TAXNoTargetAccessibility", "TAXNoSuchTarget");
    // Capturing starts after the definitions, so the lines it holds come from the install.
    RVAccessibilityValidationCapture capture;
    // The two names that fail stand before the good one, so the last expectation shows that a
    // failure does not end the loop.
    RVAccessibilityInstallSafeCategories({"TAXNoSuchCategory", "TAXNoTargetAccessibility", "TAXMissAccessibility"});
    EXPECT_TRUE(capture.logged("Failed installing safe category: TAXNoSuchCategory does not exist in runtime."));
    EXPECT_TRUE(capture.logged(
        "Failed installing TAXNoTargetAccessibility on TAXNoSuchTarget. TAXNoSuchTarget does not exist in runtime."));
    EXPECT_EQ(speak(t), "TAXMissAccessibility(t)");
}

TEST(RVAccessibilitySafeCategory, ASecondInstallIsLoggedAndIgnored) {
    OBClass* t = makeTarget("TAXTwice", nullptr, "t");
    defineWrapping("TAXTwiceAccessibility", "TAXTwice");
    // The first install happens before the capture starts, which leaves the two repeats below as
    // the source of the logged line.
    RVAccessibilityInstallSafeCategory("TAXTwiceAccessibility");
    RVAccessibilityValidationCapture capture;
    RVAccessibilityInstallSafeCategory("TAXTwiceAccessibility");
    RVAccessibilityInstallSafeCategories({"TAXTwiceAccessibility"});
    EXPECT_TRUE(capture.logged("TAXTwiceAccessibility is already installed"));
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("TAXTwiceAccessibility"));
    // The category's name must appear once; twice would mean that the replacement had been laid
    // over itself.
    EXPECT_EQ(speak(t), "TAXTwiceAccessibility(t)") << "the super call still ends at the target's own method";
}

TEST(RVAccessibilitySafeCategory, ClassSideIsCopiedButNeverLoadAndProtocolsAreAdded) {
    OBClass* t = makeTarget("TAXSide", nullptr, "t");
    OBRegistry::shared().protocol("TAXSideSpeaking");
    RVAccessibilitySafeCategoryDefinition d("TAXSideAccessibility", "TAXSide");
    d.adopts("TAXSideSpeaking")
        .classMethod("load", +[](OBObject*, OBSel) { return 1; })
        .classMethod("sideWord", +[](OBObject*, OBSel) { return std::string("side"); });
    RVAccessibilityInstallSafeCategory("TAXSideAccessibility");
    // Class methods live on the metaclass. Asking for its own method, not sending load, keeps an
    // inherited load from affecting the result.
    EXPECT_EQ(t->metaclass()->ownMethod(obSel("load")), nullptr);
    EXPECT_EQ(obSend<std::string>(t, obSel("sideWord")), "side");
    EXPECT_TRUE(obConformsToProtocol(instanceOf(t).get(), "TAXSideSpeaking"));
}

TEST(RVAccessibilitySafeCategory, BlockSignaturesAreComparedWithTheReference) {
    RVAccessibilityValidationCapture capture;
    Ref<OBBlock> handler = OBBlock::make(std::function<void(bool, double)>([](bool, double) {}));
    Ref<OBBlock> same = OBBlock::make(std::function<void(bool, double)>([](bool, double) {}));
    // The reference takes one integer where the handler takes a bool and a double, which gives the
    // two encodings in the message below: B and d against i, each after the void return v and the
    // block itself, @?.
    Ref<OBBlock> other = OBBlock::make(std::function<void(int32_t)>([](int32_t) {}));
    Ref<OBBlock> bare = OBBlock::makeUnsigned(std::function<void()>([] {}));
    OBClass* sentinel = OBRegistry::shared().classNamed("__RVAccessibilityValidateBlockSignatureSentinel");
    // The result is false for a match as well as for a mismatch, so the captured log is what tells
    // the cases apart. The matching pair goes first, while an empty log can still prove silence.
    EXPECT_FALSE(__RVAccessibilityValidateBlockSignature(handler.get(), same.get(), {sentinel}));
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_FALSE(__RVAccessibilityValidateBlockSignature(handler.get(), other.get(), {sentinel}));
    EXPECT_TRUE(capture.logged("Signature mismatch for block: 'v@?Bd'; reference signature: 'v@?i'"));
    EXPECT_FALSE(__RVAccessibilityValidateBlockSignature(bare.get(), same.get(), {sentinel}));
    EXPECT_TRUE(capture.logged("block has no signature."));
    // A null reference must end in a report and not in a crash.
    EXPECT_FALSE(__RVAccessibilityValidateBlockSignature(handler.get(), nullptr, {sentinel}));
    EXPECT_TRUE(capture.logged("Reference block is NULL."));
}

// A replacement whose call shape differs from the target's (an object where the target takes a number) would
// make every send of the target's shape throw: the install reports it, and the check names it before and after.
TEST(RVAccessibilitySafeCategory, AReplacementOfAnotherCallShapeIsReportedAndNamedByTheCheck) {
    OBClass* t = makeTarget("TAXShape", nullptr, "t");
    t->addMethodWithClosure(obSel("scale:"), std::function<double(OBObject*, double)>([](OBObject*, double x) { return x * 2; }));
    RVAccessibilitySafeCategoryDefinition d("TAXShapeAccessibility", "TAXShape");
    // Three cases in one category: scale: replaces a method with another argument type, speak
    // matches the target's shape, and newWord has no counterpart on the target. Just the first may
    // be listed as a mismatch.
    d.method("scale:", +[](OBObject*, OBSel, OBObject*) { return 0.0; })
        .method("speak", +[](OBObject*, OBSel) { return std::string("same shape"); })
        .method("newWord", +[](OBObject*, OBSel, OBObject*) { return 1; });
    const std::vector<std::string> before = RVAccessibilitySafeCategorySignatureMismatches("TAXShapeAccessibility");
    // ASSERT ends the test when the size is wrong, since before[0] below would otherwise read past
    // an empty vector.
    ASSERT_EQ(before.size(), 1u) << "only the replaced method of another shape";
    EXPECT_NE(before[0].find("-[TAXShape scale:]"), std::string::npos) << before[0];
    EXPECT_NE(before[0].find("does not match"), std::string::npos) << before[0];
    RVAccessibilityValidationCapture capture;
    RVAccessibilityInstallSafeCategory("TAXShapeAccessibility");
    EXPECT_TRUE(capture.logged("-[TAXShape scale:]: the category's"));
    // Once installed, the replacement stands on the target, and comparing it with itself would
    // find nothing. Equal lists show that the target's original shape is still the one consulted.
    EXPECT_EQ(RVAccessibilitySafeCategorySignatureMismatches("TAXShapeAccessibility"), before) << "read from the stub once installed";
    // An unknown category gives an empty list, so an empty result does not prove that the category
    // exists.
    EXPECT_TRUE(RVAccessibilitySafeCategorySignatureMismatches("TAXNoSuchCategory").empty());
}

// A target whose own method C++ callers send through the runtime (as a node's description is): the category
// replaces it, super reaches the target's own, and the install reports no dead replacement.
TEST(RVAccessibilitySafeCategory, ReplacingADispatchedMethodKeepsTheOriginalForSuperWithoutAReport) {
    const OBSel describe = obSel("description");
    OBClass* target = OBRegistry::shared().classNamed("TAXDescribed");
    // The target is built by hand because makeTarget has no way to add a method of the Dispatched
    // kind, which this test is about.
    if (!target) {
        target = OBRegistry::shared().allocateClass("TAXDescribed", obClassOf<OBObject>());
        target->setFactory([] { return make<OBObject>(); });
        target->addMethod(describe, obImpFromFunction(+[](OBObject*, OBSel) { return std::string("own"); }), OBMethodKind::Dispatched);
    }
    if (!RVAccessibilitySafeCategoryClassNamed("TAXDescribedAccessibility")) {
        // This capture ends with the block, so what the definition raises stays out of the capture
        // that judges the install.
        OBAssertionCapture defining;  // the category class's own copy over the root's, as any definition's is
        RVAccessibilitySafeCategoryDefinition d("TAXDescribedAccessibility", "TAXDescribed");
        OBClass* category = d.categoryClass();
        category->addMethodWithClosure(describe, std::function<std::string(OBObject*)>([category, describe](OBObject* self) {
                                           return "listed " + RVAccessibilitySuper<std::string>(category, self, describe);
                                       }));
    }
    OBAssertionCapture capture;
    RVAccessibilityInstallSafeCategories({"TAXDescribedAccessibility"});
    // The replacement contributes "listed " and its super call contributes "own", so the original
    // survived being replaced.
    EXPECT_EQ(obSend<std::string>(instanceOf(target).get(), describe), "listed own");
    EXPECT_FALSE(capture.contains("is exposed, not dispatched"));
}
