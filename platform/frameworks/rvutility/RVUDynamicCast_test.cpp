/*
 * Runs the three checked casts over a small family of shapes: one that adopts the protocol and
 * registers it, one that never adopts it, and one that adopts it in C++ alone. The classes have to
 * be in the registry before the casts run, because adoption is looked up there and not in the C++
 * type.
 */
#include "platform/frameworks/rvutility/RVUDynamicCast.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// Not derived from OBObject, so reaching it from an OBObject pointer is a sideways step between
// two bases, which dynamic_cast settles at run time.
class TRVURound {
public:
    virtual ~TRVURound() = default;
    virtual int radius() const = 0;
};
class TRVUShape : public OBObject {};
class TRVUCircle : public TRVUShape, public TRVURound {
public:
    int radius() const override { return 3; }
};
class TRVUSquare : public TRVUShape {};
class TRVUBall : public OBObject, public TRVURound {  // adopts in C++ but never registered it
public:
    int radius() const override { return 1; }
};

void registerShapes() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.protocol("TRVURound");
        r.def<TRVUShape, OBObject>("TRVUShape");
        r.def<TRVUCircle, TRVUShape>("TRVUCircle").adopts("TRVURound");
        r.def<TRVUSquare, TRVUShape>("TRVUSquare");
        r.def<TRVUBall, OBObject>("TRVUBall");
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(RVUDynamicCast, EachCastGivesTheObjectOrNil) {
    registerShapes();
    Ref<OBObject> circle = make<TRVUCircle>();
    Ref<OBObject> square = make<TRVUSquare>();
    Ref<OBObject> ball = make<TRVUBall>();
    OBObject* none = nullptr;
    EXPECT_EQ(RVUDynamicCast<TRVUShape>(circle), circle.get());
    EXPECT_EQ(RVUDynamicCast<TRVUCircle>(square), nullptr);
    EXPECT_EQ(RVUDynamicCast<TRVUShape>(none), nullptr);

    TRVURound* round = RVUProtocolCast<TRVURound>(circle, "TRVURound");
    ASSERT_NE(round, nullptr);
    // The two bases lie at different addresses inside the circle, so a right answer also shows
    // that the pointer was adjusted.
    EXPECT_EQ(round->radius(), 3);
    EXPECT_EQ(RVUProtocolCast<TRVURound>(square, "TRVURound"), nullptr);
    EXPECT_EQ(RVUProtocolCast<TRVURound>(ball, "TRVURound"), nullptr);  // adoption is the runtime's word
    EXPECT_EQ(RVUProtocolCast<TRVURound>(none, "TRVURound"), nullptr);

    EXPECT_EQ(RVUClassAndProtocolCast<TRVUShape>(circle, "TRVURound"), circle.get());
    // The square passes the class test and fails on adoption; the ball below is no TRVUShape, so
    // it fails before adoption is asked.
    EXPECT_EQ(RVUClassAndProtocolCast<TRVUShape>(square, "TRVURound"), nullptr);
    EXPECT_EQ(RVUClassAndProtocolCast<TRVUShape>(ball, "TRVURound"), nullptr);
}
