/*
 * Runs the attribute calls against real files in a temporary device root, so the file system under
 * it must support user attributes. Each test starts from one plain file without attributes and
 * compares the path and descriptor forms, the stored names, the error texts and the treatment of
 * symbolic links. Some checks use the raw system call, to see what is on disk and not just what
 * the class reads back.
 */
#include "arkivo/files/RKExtendedAttributes.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
// The test framework builds a new fixture for each test, so attributes and links from one test do
// not reach the next.
class RKExtendedAttributesTest : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("/var/x");
        path = RKFileSystemRepresentation("/var/x/f");
        ASSERT_TRUE(OBData::fromString("contents").writeToFile_atomically(path, false));
    }
    OBTemporaryDeviceRoot root;
    std::string path;
};
}  // namespace

TEST_F(RKExtendedAttributesTest, FileWithoutAttributes) {
    Ref<OBError> error;
    // An empty list is expected here, which differs from the empty optional that stands for a
    // failure.
    EXPECT_EQ(RKExtendedAttributes::keysForPathFSR_error(path, &error), std::vector<std::string>());
    EXPECT_EQ(RKExtendedAttributes::attributesForPathFSR_error(path, &error), OBDictionary());
    EXPECT_FALSE(RKExtendedAttributes::hasAttributesForPath_error(path, &error));
    // A missing file is not the same as a file system without attributes, so the listing fails.
    // The text has no leading "f", as this is the path form.
    EXPECT_FALSE(RKExtendedAttributes::keysForPathFSR_error(path + "-missing", &error));
    EXPECT_EQ(error->localizedDescription(), "listxattr error");
}

TEST_F(RKExtendedAttributesTest, AttributesLiveInTheUserNamespace) {
    Ref<OBError> error;
    // The second value is empty on purpose: it must come back as an attribute with no bytes, not
    // as a missing one.
    OBDictionary attrs{{"com.orivane.a", OBData::fromString("1")}, {"b", OBData()}};
    ASSERT_TRUE(RKExtendedAttributes::setAttributes_forPathFSR_error(attrs, path, &error));
    char buffer[8];
    // Asks the system for the prefixed name directly; the result 1 is the length of the value "1".
    EXPECT_EQ(::getxattr(path.c_str(), "user.com.orivane.a", buffer, sizeof buffer), 1);
    EXPECT_EQ(RKExtendedAttributes::attributesForPathFSR_error(path, &error), attrs);
    // A descriptor opened only for reading is enough here, even for removing an attribute.
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(RKExtendedAttributes::attributesForFD_error(fd, &error), attrs);
    ASSERT_TRUE(RKExtendedAttributes::removeAttributeForKey_forFD_error("b", fd, &error));
    EXPECT_FALSE(RKExtendedAttributes::valueForKey_forFD_error("b", fd, &error));
    EXPECT_EQ(error->code(), 8);
    EXPECT_EQ(error->localizedDescription(), "fgetxattr error");
    // The descriptor form has already removed "b", so the path form finds nothing to remove.
    EXPECT_FALSE(RKExtendedAttributes::removeAttributeForKey_forPathFSR_error("b", path, &error));
    EXPECT_EQ(error->localizedDescription(), "removexattr error");
    ::close(fd);
    // "com.orivane.a" is still there, so removing "b" left the other attribute alone.
    EXPECT_TRUE(RKExtendedAttributes::hasAttributesForPath_error(path, &error));
}

TEST_F(RKExtendedAttributesTest, ALinkIsNeverFollowed) {
    std::string link = RKFileSystemRepresentation("/var/x/l");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    // The target gets an attribute first, so a listing that followed the link would show "k" and
    // not come back empty.
    ASSERT_TRUE(RKExtendedAttributes::setValue_forKey_forPathFSR_error(OBData::fromString("t"), "k", path, nullptr));
    Ref<OBError> error;
    EXPECT_EQ(RKExtendedAttributes::keysForPathFSR_error(link, &error), std::vector<std::string>());
    // User attributes cannot sit on a link on this system; the target stays untouched.
    EXPECT_FALSE(RKExtendedAttributes::setValue_forKey_forPathFSR_error(OBData::fromString("l"), "k", link, &error));
    // Still "t" and not "l": the refused write did not reach the target through the link.
    EXPECT_EQ(RKExtendedAttributes::valueForKey_forPathFSR_error("k", path, nullptr), OBData::fromString("t"));
}

TEST_F(RKExtendedAttributesTest, ARefusedInformationAttributeDoesNotStopTheRest) {
    // On a link the file system refuses every user attribute as not permitted: the
    // information attribute is let go, any other stops the call.
    std::string link = RKFileSystemRepresentation("/var/x/l");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    OBLogCapture log;
    Ref<OBError> error;
    EXPECT_TRUE(RKExtendedAttributes::setAttributes_forPathFSR_error(
        OBDictionary{{std::string(RKScoutelInfoAttributeName), OBData::fromString("i")}}, link, &error));
    // The log line shows that the refusal did happen and was tolerated; the true result alone
    // would not tell.
    EXPECT_TRUE(log.contains("setxattr(\""));
    // Whichever of the two keys is tried first, "other" is refused and ends the call with an
    // error.
    EXPECT_FALSE(RKExtendedAttributes::setAttributes_forPathFSR_error(
        OBDictionary{{std::string(RKScoutelInfoAttributeName), OBData::fromString("i")}, {"other", OBData()}}, link,
        &error));
    EXPECT_EQ(error->localizedDescription(), "setxattr error");
}

TEST(RKExtendedAttributes, SizeCountsNameAndValueBytes) {
    // 2 + 3 for the first pair and 2 + 2 for the second make 9. "é" is two bytes in UTF-8, so
    // counting characters would give 8.
    OBDictionary attrs{{"ab", OBData::fromString("xyz")}, {"é", OBData::fromString("12")}};
    EXPECT_EQ(RKExtendedAttributes::sizeOfAttributes(attrs), 9u);
    EXPECT_EQ(RKExtendedAttributes::sizeOfAttributes({}), 0u);
}
