/*
 * Exercises the file attribute helpers on a real file in a temporary folder and on targets that
 * cannot hold attributes. The first test depends on the file system below the temporary folder and
 * skips itself if the first write is refused. The second needs no such support, as it expects each
 * write and removal to answer false and each read to find nothing.
 */
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace {

TEST(OBURL_VXAdditions, SyncableAndPlainAttributesRoundTripUnderTheirOwnNames) {
    persisttest::TempDir dir;
    std::string path = dir.file("book.epub");
    // The temporary stream closes at the end of this statement, so the file exists with its
    // content before an attribute is set on it.
    std::ofstream(path) << "book";
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    // The first write doubles as a probe for attribute support. The non-ASCII value also shows
    // that the UTF-8 bytes come back unchanged.
    if (!setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), "com.orivane.Folians.title", "Émile", true))
        GTEST_SKIP() << "no user extended attributes where the test's files are";
    EXPECT_EQ(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", true), "Émile");
    // The syncable one is stored in the form the cloud layer carries; the plain name is another attribute.
    EXPECT_EQ(OBFileManager::defaultManager()
                  ->extendedAttribute(path, "user.com.orivane.skyvault.syncable.com.orivane.Folians.title")
                  ->toString(),
              "Émile");
    // Only the syncable form has been written so far, so the plain one must still be absent.
    EXPECT_FALSE(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", false));
    EXPECT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), "com.orivane.Folians.title", "plain", false));
    EXPECT_EQ(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", false), "plain");

    // Removing the syncable value must leave the plain one, written under the same caller's name,
    // in place.
    EXPECT_TRUE(removeExtendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", true));
    EXPECT_FALSE(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", true));
    EXPECT_EQ(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.title", false), "plain");
}

TEST(OBURL_VXAdditions, AttributesReadAsAbsentWhereTheyCannotBeKept) {
    Ref<OBError> error;  // the process file system keeps no user attributes
    // Asks the file manager directly because the helpers return no error. ENOTSUP shows that the
    // first row below fails for want of attribute support and not because the file is missing.
    OBFileManager::defaultManager()->extendedAttribute("/proc/self/status", "com.orivane.Folians.title", &error);
    // ASSERT, not EXPECT, since the next line dereferences both errors.
    ASSERT_TRUE(error && error->underlyingError());
    EXPECT_EQ(error->underlyingError()->code(), ENOTSUP);
    struct Case {
        const char* what;
        Ref<OBURL> url;
    };
    // The first two rows get as far as the file manager; the last two are turned away earlier, as
    // they yield no file path.
    const Case cases[] = {
        {"a file system without user attributes", OBURL::fileURLWithPath("/proc/self/status")},
        {"a missing file", OBURL::fileURLWithPath("/nonexistent/book.epub")},
        {"no file URL", OBURL::URLWithString("https://example.com/book.epub")},
        {"no URL", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(setExtendedAttributeNamed_value_skyvaultSyncable(c.url.get(), "com.orivane.Folians.title", "t", true))
            << c.what;
        EXPECT_FALSE(extendedAttributeNamed_skyvaultSyncable(c.url.get(), "com.orivane.Folians.title", true)) << c.what;
        EXPECT_FALSE(removeExtendedAttributeNamed_skyvaultSyncable(c.url.get(), "com.orivane.Folians.title", true)) << c.what;
    }
}

}  // namespace
