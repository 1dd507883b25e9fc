/*
 * Checks weak entries through an object's whole life: stored, read, outlived and removed, plus a
 * plain retained entry that must not read as a weak one.
 */
#include "platform/core/OBWeakAssociation.h"

#include "platform/core/OBAssociation.h"

#include <gtest/gtest.h>

namespace {

// The address is the key, so two constants with the same value still name two entries.
const char kKey = 0;
const char kOtherKey = 0;

}  // namespace

TEST(OBWeakAssociation, ReadsTheObjectWhileItLivesAndNoneOnceItWent) {
    Ref<OBObject> holder = make<OBObject>();
    Ref<OBObject> value = make<OBObject>();
    obSetAssociatedWeakObject(holder.get(), &kKey, value.get());
    EXPECT_EQ(obGetAssociatedWeakObject(holder.get(), &kKey), value);
    // The one count is the local `value`; the reference returned by the read above has already
    // been dropped.
    EXPECT_EQ(value->obRetainCount(), 1) << "the entry does not keep its value";
    value = nullptr;
    EXPECT_EQ(obGetAssociatedWeakObject(holder.get(), &kKey), nullptr);
    // The box stays under the key after its value has gone.
    EXPECT_TRUE(obIsAssociatedWeakObject(holder.get(), &kKey));
}

TEST(OBWeakAssociation, NoneRemovesAndOtherEntriesAreNotWeak) {
    Ref<OBObject> holder = make<OBObject>();
    Ref<OBObject> value = make<OBObject>();
    obSetAssociatedWeakObject(holder.get(), &kKey, value.get());
    obSetAssociatedWeakObject(holder.get(), &kKey, nullptr);
    EXPECT_FALSE(obIsAssociatedWeakObject(holder.get(), &kKey));
    obSetAssociatedObject(holder.get(), &kOtherKey, OBValue(value));
    EXPECT_EQ(obGetAssociatedWeakObject(holder.get(), &kOtherKey), nullptr);
    EXPECT_EQ(obGetAssociatedWeakObject(nullptr, &kKey), nullptr);
}
