/*
 * Checks method exchange on small class pairs built at run time. makeClasses registers a base and
 * a child whose methods return a text naming their origin, such as "base-a", and call() runs
 * whatever a selector now finds on a class, so each expectation reads as where the implementation
 * came from. The cases cover own and inherited methods, missing ones, class methods and the
 * exchange sent by name.
 */
#include "app/reader/shell/services/OBObject+FLSwizzle.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// An implementation answering the text.
const OBImp* returning(std::string text) {
    return obImpFromClosure(std::function<std::string(OBObject*)>([text](OBObject*) { return text; }));
}

// Each case gets classes of its own, so an exchange never leaks into the next.
// Registers a fresh base and child under the suffix; the child owns "b" only when asked.
OBClass* makeClasses(const std::string& suffix, bool childOwnsB, bool childOwnsA) {
    OBRegistry& r = OBRegistry::shared();
    // The registry is shared by the whole process, so each suffix must be used once.
    OBClass* base = r.allocateClass("TSwizzleBase" + suffix, obClassOf<OBObject>());
    base->addMethod(OB_SEL("a"), returning("base-a"));
    base->addMethod(OB_SEL("b"), returning("base-b"));
    // Class methods go on the base's metaclass alone; the child inherits them, which lets a test
    // see whether an exchange on the child reaches the base.
    base->metaclass()->addMethod(OB_SEL("kind"), returning("kind"));
    base->metaclass()->addMethod(OB_SEL("other"), returning("other"));
    OBClass* child = r.allocateClass("TSwizzleChild" + suffix, base);
    if (childOwnsA)
        child->addMethod(OB_SEL("a"), returning("child-a"));
    if (childOwnsB)
        child->addMethod(OB_SEL("b"), returning("child-b"));
    return child;
}

std::string call(OBClass* cls, const char* sel) {
    // Finds the method through the class but runs it on a plain object. That works because these
    // implementations ignore their receiver, and it saves making an instance of each class.
    const OBMethod* m = cls->lookupMethod(obSel(sel));
    if (!m) return "none";
    Ref<OBObject> probe = make<OBObject>();
    return obCallImplementation<std::string>(m->implementation(), probe.get(), obSel(sel));
}
}  // namespace

TEST(FLSwizzle, ExchangesOnTheClassAndLeavesTheSuperclassAlone) {
    struct Case {
        const char* name;
        bool ownA, ownB;
        const char* childA;
        const char* childB;
    };
    // The names tell which side the child inherits. In InheritedFirst the child owns just "b", so
    // after the exchange "a" answers "child-b" and "b" answers "base-a", the text it took over
    // from the base.
    const Case cases[] = {
        {"BothOwn", true, true, "child-b", "child-a"},
        {"InheritedFirst", false, true, "child-b", "base-a"},
        {"InheritedSecond", true, false, "base-b", "child-a"},
        {"BothInherited", false, false, "base-b", "base-a"},
    };
    for (const Case& c : cases) {
        // The flags are passed as b before a, the reverse of their order in the table.
        OBClass* child = makeClasses(std::string("Instance") + c.name, c.ownB, c.ownA);
        ASSERT_TRUE(FLReplaceInstanceSelector_withSelector(child, OB_SEL("a"), OB_SEL("b"))) << c.name;
        EXPECT_EQ(call(child, "a"), c.childA) << c.name;
        EXPECT_EQ(call(child, "b"), c.childB) << c.name;
        // Even where "a" was inherited, the child must end up with an entry of its own; without
        // one the exchange would have happened on the base.
        EXPECT_NE(child->ownMethod(OB_SEL("a")), nullptr) << c.name;
        EXPECT_EQ(call(child->superclass(), "a"), "base-a") << c.name;
        EXPECT_EQ(call(child->superclass(), "b"), "base-b") << c.name;
    }
}

TEST(FLSwizzle, MissingMethodChangesNothing) {
    OBClass* child = makeClasses("Missing", true, true);
    // The missing selector is tried on each side in turn, as a helper that replaced one method
    // before looking up the other would fail in one order alone.
    EXPECT_FALSE(FLSwizzleInstanceMethods(child, OB_SEL("a"), OB_SEL("absent")));
    EXPECT_FALSE(FLSwizzleInstanceMethods(child, OB_SEL("absent"), OB_SEL("b")));
    EXPECT_FALSE(FLSwizzleClassMethods(child, OB_SEL("kind"), OB_SEL("absent")));
    EXPECT_FALSE(FLSwizzleInstanceMethods(nullptr, OB_SEL("a"), OB_SEL("b")));
    EXPECT_EQ(call(child, "a"), "child-a");
    EXPECT_EQ(call(child, "b"), "child-b");
    EXPECT_EQ(child->lookupMethod(OB_SEL("absent")), nullptr);
}

TEST(FLSwizzle, ClassMethodsAndTheCategoryByName) {
    OBClass* child = makeClasses("ClassSide", false, false);
    ASSERT_TRUE(FLSwizzleClassMethods(child, OB_SEL("kind"), OB_SEL("other")));
    EXPECT_EQ(obSend<std::string>(child, OB_SEL("kind")), "other");
    EXPECT_EQ(obSend<std::string>(child, OB_SEL("other")), "kind");
    // The child inherited both class methods, so the base must still answer with its own.
    EXPECT_EQ(obSend<std::string>(child->superclass(), OB_SEL("kind")), "kind");

    OBClass* named = makeClasses("ByName", true, true);
    // The message returns nothing, so the exchange is judged by what the two selectors answer
    // afterwards.
    obSend<void>(named, OB_SEL("replaceInstanceSelector:withSelector:"), OB_SEL("a"), OB_SEL("b"));
    EXPECT_EQ(call(named, "a"), "child-b");
    EXPECT_EQ(call(named, "b"), "child-a");
}
