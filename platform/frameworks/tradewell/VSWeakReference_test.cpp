#include "platform/frameworks/tradewell/VSWeakReference.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(VSWeakReference, GivesTheObjectUntilItIsGone) {
    Ref<OBObject> object = adopt(new OBObject());
    Ref<VSWeakReference> reference = VSWeakReference::weakReferenceWithObject(object);
    EXPECT_EQ(reference->object(), object);
    object = nullptr;
    EXPECT_FALSE(reference->object());
    EXPECT_FALSE(VSWeakReference::weakReferenceWithObject(nullptr)->object());
}
