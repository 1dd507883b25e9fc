/*
 * Tries both casts on a small family of classes in which the circle adopts a protocol and the
 * square does not. The class test and the protocol test can therefore fail separately, and null is
 * tried with each cast.
 */
#include "platform/frameworks/vxcommoncore/VXDynamicCast.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

class TCastShape : public OBObject {};
class TCastCircle : public TCastShape {};
class TCastSquare : public TCastShape {};  // a shape that does not adopt "TCastRound"

void registerShapes() {
    // A static's initialiser runs once per process, so either test can call this first, or run
    // alone, without registering the classes twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.protocol("TCastRound");
        r.def<TCastShape, OBObject>("TCastShape");
        r.def<TCastCircle, TCastShape>("TCastCircle").adopts("TCastRound");
        r.def<TCastSquare, TCastShape>("TCastSquare");
        return true;
    }();
    (void)once;
}

TEST(VXDynamicCast, GivesTheObjectOnlyWhenItIsOfTheClass) {
    registerShapes();
    // Held as plain objects, so the casts have to find the real class at run time instead of
    // knowing it from the static type.
    Ref<OBObject> circle = make<TCastCircle>();
    Ref<OBObject> square = make<TCastSquare>();
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_EQ(VXDynamicCast<TCastCircle>(circle), circle.get());
    EXPECT_EQ(VXDynamicCast<TCastShape>(circle), circle.get());  // a subclass is of the class
    EXPECT_EQ(VXDynamicCast<TCastCircle>(square), nullptr);
    EXPECT_EQ(VXDynamicCast<TCastShape>(plain), nullptr);
    // A dynamic_cast of null gives null, so callers need no null test of their own before casting.
    EXPECT_EQ(VXDynamicCast<TCastShape>(static_cast<OBObject*>(nullptr)), nullptr);
}

TEST(VXDynamicCast, TheClassAndProtocolCastAsksForBoth) {
    registerShapes();
    Ref<OBObject> circle = make<TCastCircle>();
    Ref<OBObject> square = make<TCastSquare>();
    EXPECT_EQ(VXClassAndProtocolCast<TCastShape>(circle, "TCastRound"), circle.get());
    EXPECT_EQ(VXClassAndProtocolCast<TCastShape>(square, "TCastRound"), nullptr);  // of the class, not round
    EXPECT_EQ(VXClassAndProtocolCast<TCastSquare>(circle, "TCastRound"), nullptr);  // round, not of the class
    EXPECT_EQ(VXClassAndProtocolCast<TCastShape>(static_cast<OBObject*>(nullptr), "TCastRound"), nullptr);
}

}  // namespace
