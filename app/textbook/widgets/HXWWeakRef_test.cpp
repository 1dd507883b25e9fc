/*
 * Checks that a weak reference is identified by address, both while its object lives and after.
 */
#include "HXWWeakRef.h"

#include <gtest/gtest.h>

TEST(HXWWeakRef, EqualByAddressHashedByItAndEmptyOnceTheObjectIsGone) {
    // Both objects are alive together, so their addresses must differ.
    Ref<OBObject> object = adopt(new OBObject()), other = adopt(new OBObject());
    Ref<HXWWeakRef> a = HXWWeakRef::weakRefWithObject(object.get()), b = HXWWeakRef::weakRefWithObject(object.get());
    Ref<HXWWeakRef> c = HXWWeakRef::weakRefWithObject(other.get());
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_EQ(a->objectAddress(), reinterpret_cast<uintptr_t>(object.get()));
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_FALSE(a->isEqual(object.get())) << "only another weak reference";
    EXPECT_EQ(a->object(), object);
    // Drops the last strong reference; a and b hold only weak ones, so the object goes here.
    object = nullptr;
    EXPECT_FALSE(a->object()) << "the object is gone: none, never a dangling pointer";
    EXPECT_TRUE(a->isEqual(b.get())) << "still the same address";
}
