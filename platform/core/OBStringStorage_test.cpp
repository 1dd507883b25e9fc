/*
 * Checks that short texts share one storage, that texts over the length limit get a new one each
 * time, and that the empty text is a single object.
 */
#include "platform/core/OBStringStorage.h"

#include <gtest/gtest.h>

#include <string>

TEST(OBStringStorage, ShortTextsAreInternedOnceAndLongerOnesAreMadeEachTime) {
    // One byte over the limit, so the table refuses it.
    std::string shortText = "an interned text", longText(OBStringStorage::MaximumInternedLength + 1, 'x');
    const OBStringStorage* first = OBStringStorage::intern(shortText);
    EXPECT_EQ(OBStringStorage::intern(std::string(shortText)), first);
    EXPECT_EQ(OBStringStorage::interned(shortText), first);
    EXPECT_EQ(first->text(), shortText);
    // The table's text counts as shared even with one user, whereas a fresh long text below does
    // not.
    EXPECT_TRUE(first->isShared());
    // Giving up a reference to the table's text leaves it for the process.
    OBStringStorage::release(first);
    EXPECT_EQ(OBStringStorage::intern(shortText)->text(), shortText);

    EXPECT_EQ(OBStringStorage::interned(longText), nullptr);
    const OBStringStorage* a = OBStringStorage::intern(longText);
    const OBStringStorage* b = OBStringStorage::intern(longText);
    // Equal texts but separate storages, so each reference is released on its own.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->text(), longText);
    EXPECT_FALSE(a->isShared());
    OBStringStorage::release(a);
    OBStringStorage::release(b);

    EXPECT_EQ(OBStringStorage::intern(""), OBStringStorage::empty());
    EXPECT_EQ(OBStringStorage::empty()->text(), "");
}
