/*
 * Checks that a credential survives an archive round trip, that nothing else decodes as one, and
 * that its text, persistence and equality keep to the header's rules. The two decoding tests go
 * through one helper, which asks for exactly one class, so they see what a receiver that expects a
 * credential would see. No test depends on another.
 */
#include "platform/net/OBURLCredential.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// Names OBURLCredential as the one acceptable class and passes no error slot, so a refused archive
// shows up only as a null value.
OBValue decodeCredential(const OBData& data) {
    return OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBURLCredential"}, data, nullptr);
}

}  // namespace

TEST(OBURLCredential, RoundTripsUnderSecureCoding) {
    auto credential = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceForSession);
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(credential), true, nullptr);
    ASSERT_TRUE(data);
    auto back = decodeCredential(*data).objectAs<OBURLCredential>();
    ASSERT_TRUE(back);
    // The decoded object is a new one, so this passes only if equality compares contents.
    EXPECT_TRUE(back->isEqual(credential.get()));
    EXPECT_EQ(back->persistence(), OBURLCredentialPersistenceForSession);
}

TEST(OBURLCredential, DecodesOnlyAsACredential) {
    // Another class in its place, or bytes that are no archive, decode as nothing.
    const OBData other = OBKeyedArchiver::archivedDataWithRootObject(OBValue(OBDictionary{{"user", std::string("x")}}));
    // This archive is well formed; it is refused because its root is a dictionary and not the
    // class asked for.
    EXPECT_TRUE(decodeCredential(other).isNull());
    EXPECT_TRUE(decodeCredential(OBData::fromString("not an archive")).isNull());
}

TEST(OBURLCredential, DescriptionHidesThePasswordAndPersistenceIsChecked) {
    // 42 lies outside the declared values 0 to 3, so it must come back as none and not as a raw
    // number cast to the enum.
    auto credential = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", 42);
    EXPECT_EQ(credential->description().find("s3cret"), std::string::npos);
    EXPECT_NE(credential->description().find("reader"), std::string::npos);
    EXPECT_EQ(credential->persistence(), OBURLCredentialPersistenceNone);
}

// Two credentials of the same user, password and persistence are equal wherever they are compared.
TEST(OBURLCredential, EqualCredentialsAreEqualByNameAndAsValues) {
    auto a = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceForSession);
    auto same = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceForSession);
    // Differs from the first in the password alone, so the unequal checks below prove that the
    // password takes part in the comparison.
    auto other = OBURLCredential::credentialWithUser_password_persistence("reader", "other", OBURLCredentialPersistenceForSession);
    // The cast gives the argument the parameter type of the isEqual override that is reached by
    // name.
    EXPECT_TRUE(obSend<bool>(a.get(), obSel("isEqual:"), static_cast<const OBObject*>(same.get())));
    EXPECT_FALSE(obSend<bool>(a.get(), obSel("isEqual:"), static_cast<const OBObject*>(other.get())));
    EXPECT_EQ(OBValue(a), OBValue(same));
    EXPECT_NE(OBValue(a), OBValue(other));
    // Equal objects must hash alike or hashed collections would miss them. Nothing is asked of the
    // unequal one, since different credentials may share a hash.
    EXPECT_EQ(a->hash(), same->hash());
}
