/*
 * Checks the encryption helpers by round trips and by the sizes and key bytes their format
 * implies, then by what happens with a wrong salt, bad text or no salt.
 */
#include "arkivo/files/RKEncryptionUtilities.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <gtest/gtest.h>

TEST(RKEncryptionUtilities, BlockSizesAndDeterminism) {
    OBData key = OBData::fromString("password"), salt = OBData::fromString("123456");
    Ref<OBError> error;
    // Padding adds at least one byte, so an empty string becomes one block of 16 bytes, and 16
    // bytes in Base64 take 24 characters.
    auto empty = RKEncryptionUtilities::encryptString_withKey_salt_error("", &key, &salt, &error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 24u);
    EXPECT_EQ(RKEncryptionUtilities::decryptToString_withKey_salt_error(*empty, &key, &salt, &error), "");
    // An input that already fills a block gets a whole block of padding more, so 16 bytes become
    // 32.
    auto sixteen = RKEncryptionUtilities::encryptData_withKey_salt_error(OBData(std::vector<uint8_t>(16, 7)), &key,
                                                                         &salt, &error);
    EXPECT_EQ(OBData::fromBase64EncodedString(*sixteen)->length(), 32u);
    EXPECT_EQ(RKEncryptionUtilities::encryptString_withKey_salt_error("record", &key, &salt, &error),
              RKEncryptionUtilities::encryptString_withKey_salt_error("record", &key, &salt, &error));
    auto text = RKEncryptionUtilities::encryptString_withKey_salt_error("a longer record value", &key, &salt, &error);
    EXPECT_EQ(RKEncryptionUtilities::decryptToString_withKey_salt_error(*text, &key, &salt, &error),
              "a longer record value");
    // SHA-1 gives 20 bytes, of which the first 16 are the key; key and salt are joined in that
    // order, with nothing between them.
    EXPECT_EQ(RKEncryptionUtilities::keyDataForKey_salt(&key, &salt),
              OBData::fromString("password123456").sha1Digest().subdata(0, 16));
}

TEST(RKEncryptionUtilities, WrongSaltOrMissingMaterial) {
    OBData key = OBData::fromString("password"), salt = OBData::fromString("123456"), other = OBData::fromString("654321");
    Ref<OBError> error;
    auto text = RKEncryptionUtilities::encryptString_withKey_salt_error("secret record", &key, &salt, &error);
    // The other salt gives another key. The padding check usually fails then, but garbage can end
    // in valid padding by chance, so both outcomes are accepted, as long as the plain text does
    // not come back.
    auto wrong = RKEncryptionUtilities::decryptString_withKey_salt_error(*text, &key, &other, &error);
    if (wrong) {
        EXPECT_NE(*wrong, OBData::fromString("secret record"));
    } else {
        EXPECT_EQ(error->code(), 1);
        EXPECT_EQ(error->localizedDescription().rfind("Failed to decrypt data: ", 0), 0u);
    }
    EXPECT_FALSE(RKEncryptionUtilities::decryptString_withKey_salt_error("not base64 !", &key, &salt, &error));
    try {
        // Missing key material is raised as an exception, even though an error pointer is passed.
        RKEncryptionUtilities::encryptString_withKey_salt_error("x", &key, nullptr, &error);
        ADD_FAILURE();
    } catch (const RKException& e) {
        EXPECT_EQ(e.error()->code(), 207);
        EXPECT_EQ(e.error()->localizedDescription(), "Key and salt must not be nil");
    }
}
