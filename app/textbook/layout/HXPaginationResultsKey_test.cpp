/*
 * Checks what makes two keys equal: the key is compared with one built alike, with its copy, with
 * keys differing in one part each, and with itself after a trip through the archiver.
 */
#include "HXPaginationResultsKey.h"

#include "app/textbook/layout/HXPaginationTestRecords.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"

#include <gtest/gtest.h>

using namespace hxpaginationtest;

TEST(HXPaginationResultsKey, PageAndFontSizeArePartOfTheIdentity) {
    auto type = paginated({600, 800}, 16);
    auto key = HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("node", type.get());
    // Changed after the key was made: a key that shared the caller's type would now report a 1 by
    // 1 page.
    type->setPageSize({1, 1});
    EXPECT_EQ(key->presentationType()->pageSize(), (GFSize{600, 800})) << "the key holds a fixed copy";

    HXPaginationResultsKeyEqual equal;
    HXPaginationResultsKeyHash hash;
    auto same = HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("node", paginated({600, 800}, 16).get());
    EXPECT_TRUE(equal(key, same));
    EXPECT_EQ(hash(key), hash(same));
    EXPECT_TRUE(equal(key, key->copy()));
    // Each key differs in one part alone: height 801 for 800, font size 17 for 16, or the GUID.
    for (auto other : {HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("node", paginated({600, 801}, 16).get()),
                       HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("node", paginated({600, 800}, 17).get()),
                       HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("other", paginated({600, 800}, 16).get())})
        EXPECT_FALSE(equal(key, other));

    // The decoder does not fix the size again, so equality here also shows that the page and font
    // size survive archiving.
    const OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(key));
    Ref<OBError> error;
    auto back = OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(data, &error).objectAs<HXPaginationResultsKey>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(equal(key, back));
}
