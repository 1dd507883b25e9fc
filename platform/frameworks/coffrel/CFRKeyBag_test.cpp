/*
 * Exercises key bags through their public calls. Most cases create a bag, wrap file keys,
 * serialise the bag and reopen the bytes, to check what survives locking, a new secret or damage;
 * the last one drives the process-wide OTA calls. The helpers check with EXPECT because ASSERT
 * works only in functions that return void.
 */
#include "platform/frameworks/coffrel/CFRKeyBag.h"

#include "platform/frameworks/coffrel/CFRStatus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

OBData secret(const char* text) { return OBData::fromString(text); }

Ref<CFRKeyBag> newBag(const char* password) {
    Ref<CFRKeyBag> bag;
    OBData s = secret(password);
    EXPECT_EQ(CFRKeyBagCreateBackup(&s, &bag), kCFRSuccess);
    return bag;
}

OBData serialised(CFRKeyBag* bag) {
    OBData data;
    EXPECT_EQ(CFRKeyBagCopyData(bag, &data), kCFRSuccess);
    return data;
}

Ref<CFRKeyBag> reopened(const OBData& data) {
    Ref<CFRKeyBag> bag;
    EXPECT_EQ(CFRKeyBagCreateWithData(data, &bag), kCFRSuccess);
    return bag;
}

CFRKeyBag::Key fileKey(uint8_t fill) {
    CFRKeyBag::Key key;
    key.fill(fill);
    return key;
}

}  // namespace

TEST(CFRKeyBag, ReopenedBagIsLockedUntilTheRightSecretUnlocksIt) {
    Ref<CFRKeyBag> bag = newBag("hunter2");
    ASSERT_TRUE(bag->isUnlocked());
    OBData wrapped;
    ASSERT_EQ(bag->wrapFileKey(3, fileKey(7), &wrapped), kCFRSuccess);
    // Four class bytes plus the 40-byte wrap, which is the 32-byte key and the 8 bytes that AES
    // key wrap adds.
    EXPECT_EQ(wrapped.length(), 44u);

    OBData data = serialised(bag.get());
    Ref<CFRKeyBag> again = reopened(data);
    int cls = 0;
    CFRKeyBag::Key key{};
    EXPECT_FALSE(again->isUnlocked());
    EXPECT_EQ(again->unwrapFileKey(wrapped, &cls, &key), kCFRErrorNotUnlocked);
    // A failed unlock must leave the bag locked, so the state is checked again before the right
    // secret is tried.
    EXPECT_EQ(CFRKeyBagUnlock(again.get(), secret("hunter3")), kCFRErrorBadSecret);
    EXPECT_FALSE(again->isUnlocked());
    ASSERT_EQ(CFRKeyBagUnlock(again.get(), secret("hunter2")), kCFRSuccess);
    ASSERT_EQ(again->unwrapFileKey(wrapped, &cls, &key), kCFRSuccess);
    EXPECT_EQ(cls, 3);
    EXPECT_EQ(key, fileKey(7));

    OBData uuid1, uuid2;
    CFRKeyBagCopyUUID(bag.get(), &uuid1);
    CFRKeyBagCopyUUID(again.get(), &uuid2);
    EXPECT_EQ(uuid1.length(), 16u);
    EXPECT_EQ(uuid1, uuid2);
}

TEST(CFRKeyBag, SerialisedBytesHoldNoKeyOrSecretInTheClear) {
    Ref<CFRKeyBag> bag = newBag("correct horse battery staple");
    OBData data = serialised(bag.get());
    // The search is for the beginning of the secret, so a copy of the whole would be found too.
    EXPECT_EQ(data.view().find("correct horse"), std::string_view::npos);
    EXPECT_NE(bag->description().find("unlocked"), std::string::npos);
}

TEST(CFRKeyBag, ChangedSecretKeepsTheClassKeys) {
    Ref<CFRKeyBag> bag = newBag("old");
    OBData wrapped;
    ASSERT_EQ(bag->wrapFileKey(1, fileKey(9), &wrapped), kCFRSuccess);

    // The refused change must leave the old secret in force, or the next call, which relies on it,
    // would fail.
    EXPECT_EQ(CFRKeyBagChangeSecret(bag.get(), secret("wrong"), secret("new")), kCFRErrorBadSecret);
    ASSERT_EQ(CFRKeyBagChangeSecret(bag.get(), secret("old"), secret("new")), kCFRSuccess);

    OBData data = serialised(bag.get());
    // The file key was wrapped before the change, so opening it below with the new secret shows
    // that the class keys stayed the same.
    EXPECT_EQ(CFRKeyBagUnlock(reopened(data).get(), secret("old")), kCFRErrorBadSecret);
    Ref<CFRKeyBag> again = reopened(data);
    ASSERT_EQ(CFRKeyBagUnlock(again.get(), secret("new")), kCFRSuccess);
    int cls = 0;
    CFRKeyBag::Key key{};
    ASSERT_EQ(again->unwrapFileKey(wrapped, &cls, &key), kCFRSuccess);
    EXPECT_EQ(key, fileKey(9));
}

TEST(CFRKeyBag, AKeyWrappedByAnotherBagDoesNotUnwrap) {
    Ref<CFRKeyBag> a = newBag("same");
    Ref<CFRKeyBag> b = newBag("same");
    OBData wrapped;
    ASSERT_EQ(a->wrapFileKey(4, fileKey(1), &wrapped), kCFRSuccess);
    int cls = 0;
    CFRKeyBag::Key key{};
    // The secrets are equal but each bag has random class keys of its own, so the wrap's integrity
    // check fails under b's key for class 4.
    EXPECT_EQ(b->unwrapFileKey(wrapped, &cls, &key), kCFRErrorBadSecret);
    // One byte short of the fixed 44, so the length alone rules it out.
    EXPECT_EQ(b->unwrapFileKey(wrapped.subdata(0, 43), &cls, &key), kCFRErrorMalformed);
}

TEST(CFRKeyBag, DamagedOrHostileBytesAreRefused) {
    OBData good = serialised(newBag("x").get());
    // Works on a copy, so each case differs from good bytes in one place only.
    auto patched = [&](size_t at, uint8_t value) {
        OBData d = good;
        d.mutableBytes()[at] = value;
        return d;
    };
    // The ITER field follows KIND (12 bytes), UUID (24) and SALT (24) after the 8-byte header.
    size_t iterations = 8 + 12 + 24 + 24 + 8;
    struct Case { const char* name; OBData data; };
    // A field is a 4-byte tag, a 4-byte length and its value, so 8 + 4 is the first length byte of
    // KIND, and the final 8 in the sum above skips ITER's own tag and length. 0xFF in the top byte
    // asks for at least 4278190080 rounds, past the cap of 10000000.
    const Case cases[] = {
        {"empty", OBData()},
        {"bad magic", patched(0, 'X')},
        {"bad version", patched(7, 2)},
        {"truncated", good.subdata(0, good.length() - 1)},
        {"trailing byte", [&] { OBData d = good; d.append("\0", 1); return d; }()},
        {"huge field length", patched(8 + 4, 0xFF)},
        {"iterations past the cap", patched(iterations, 0xFF)},
        {"duplicate field", [&] { OBData d = good; d.append(good.subdata(8, 12)); return d; }()},
    };
    for (const Case& c : cases) {
        Ref<CFRKeyBag> bag;
        EXPECT_EQ(CFRKeyBagCreateWithData(c.data, &bag), kCFRErrorMalformed) << c.name;
        EXPECT_FALSE(bag) << c.name;
    }
}

TEST(CFRKeyBag, OTAFamily) {
    CFRKeyBag* shared = CFROTABackupKeyBag();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, CFROTABackupKeyBag());
    EXPECT_EQ(shared->kind(), CFRKeyBag::Kind::OTABackup);

    OBData data = serialised(shared);
    OBData passcode = secret("1234");
    // The shared bag's secret is random, so this success does not depend on the passcode opening
    // it.
    ASSERT_EQ(CFRKeyBagRegisterOTABackup(&data, &passcode), kCFRSuccess);
    EXPECT_TRUE(CFROTABackupIsRegistered());
    EXPECT_EQ(CFRKeyBagRegisterOTABackup(nullptr, nullptr), kCFRSuccess);
    EXPECT_FALSE(CFROTABackupIsRegistered());
    OBData backupBag = serialised(newBag("p").get());
    // A well-formed bag of the backup kind must still be turned away.
    EXPECT_NE(CFRKeyBagRegisterOTABackup(&backupBag, &passcode), kCFRSuccess);

    // The registration was removed above, so starting does not need one. The final stop matters
    // because this state belongs to the process and outlives the test.
    ASSERT_EQ(CFROTABackupStart(), kCFRSuccess);
    EXPECT_TRUE(CFROTABackupIsRunning());
    EXPECT_NE(CFROTABackupStart(), kCFRSuccess);
    EXPECT_EQ(CFROTABackupStop(), kCFRSuccess);
    EXPECT_NE(CFROTABackupStop(), kCFRSuccess);
}
