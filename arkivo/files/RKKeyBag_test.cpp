/*
 * Checks that library return codes come out as backup errors, that passwords open and re-key a bag
 * without showing up in the log, and that OTA bags can be shared, registered and unregistered. The
 * password test hands serialised bytes from one bag to the next, so each unlock starts from data
 * rather than from a live handle. Log and assertion captures cover what the methods report without
 * returning it.
 */
#include "arkivo/files/RKKeyBag.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/coffrel/CFRStatus.h"
#include "platform/frameworks/rekeep/RKError.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(RKKeyBag, LibraryCodesBecomeBackupErrors) {
    struct Case { int rc; int64_t code; };
    // Each pair is a library code and the framework code it must become; 207 is what lets a caller
    // tell a wrong password from other failures.
    const Case cases[] = {{kCFRErrorGeneral, 1}, {kCFRErrorDeviceLocked, 208}, {kCFRErrorBadSecret, 207},
                          {kCFRErrorExists, 3}, {kCFRErrorNotFound, 4}};
    for (const Case& c : cases) EXPECT_EQ(RKKeyBag::codeWithReturnCode(c.rc), c.code) << c.rc;
    EXPECT_EQ(RKKeyBag::codeWithReturnCode(0), 0);

    OBLogCapture log;
    // -5 has no entry of its own, so it falls to 100 and leaves a log line naming the code.
    EXPECT_EQ(RKKeyBag::codeWithReturnCode(-5), 100);
    EXPECT_TRUE(log.contains("No code for Coffrel error: -5"));

    Ref<OBError> e = RKKeyBag::errorWithReturnCode_description(kCFRErrorBadSecret, "CFRKeyBagUnlock error");
    EXPECT_EQ(e->code(), 207);
    EXPECT_EQ(e->localizedDescription(), "CFRKeyBagUnlock error (-3)");

    // Set directly before the call, since -6 takes its code from errno; ENOENT is 2, hence "-6/2"
    // in the message.
    errno = ENOENT;
    e = RKKeyBag::errorWithReturnCode_path_description(kCFRErrorErrno, "/var/x", "Error opening");
    EXPECT_EQ(e->code(), RKError::codeForErrno(ENOENT));
    EXPECT_EQ(e->localizedDescription(), "Error opening (-6/2)");
    EXPECT_EQ(e->userInfo()[OBFilePathErrorKey], OBValue("/var/x"));
}

TEST(RKKeyBag, PasswordsOpenChangeAndNeverReachTheLog) {
    // Lowered so that records below Info are captured and searched too.
    OBLog::setMinimumLevel(OBLogLevel::Debug);
    OBLogCapture log;
    Ref<OBError> error;
    Ref<RKKeyBag> bag = RKKeyBag::keybagWithPassword_error(std::string("first-Secret!"), &error);
    ASSERT_TRUE(bag) << error->description();
    auto data = bag->dataWithError(&error);
    ASSERT_TRUE(data);

    EXPECT_FALSE(RKKeyBag::unlockedKeyBagWithData_password_error(*data, "wrong", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 207);
    EXPECT_EQ(error->localizedDescription(), "CFRKeyBagUnlock error (-3)");
    ASSERT_TRUE(RKKeyBag::unlockedKeyBagWithData_password_error(*data, "first-Secret!", &error));

    ASSERT_TRUE(bag->changePasswordFrom_toPassword_error("first-Secret!", "second-Secret!", &error));
    // The new password shows in newly serialised bytes, so they are taken again before the two
    // unlocks.
    auto changed = bag->dataWithError(&error);
    EXPECT_FALSE(RKKeyBag::unlockedKeyBagWithData_password_error(*changed, "first-Secret!", &error));
    EXPECT_TRUE(RKKeyBag::unlockedKeyBagWithData_password_error(*changed, "second-Secret!", &error));
    auto uuid = bag->UUIDWithError(&error);
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->length(), 16u);
    EXPECT_EQ(RKKeyBag::randomSecret().length(), 32u);
    OBLog::setMinimumLevel(OBLogLevel::Info);

    // Shows that calls were captured at all; on an empty log the loop below would pass without
    // checking anything.
    EXPECT_TRUE(log.contains("CFRKeyBagUnlock("));
    for (const auto& record : log.records()) {
        // Both passwords end in this text, so one search covers the two.
        EXPECT_EQ(record.message.find("Secret!"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find("wrong"), std::string::npos) << record.message;
    }
}

TEST(RKKeyBag, UnreadableBytesFailBeforeAnyPasswordIsTried) {
    OBLogCapture log;
    Ref<OBError> error;
    EXPECT_FALSE(RKKeyBag::unlockedKeyBagWithData_password_error(OBData::fromString("not a bag"), "pw", &error));
    ASSERT_TRUE(error);
    // Creating the bag gives -5, which becomes the general 100 and not the 207 of a wrong
    // password.
    EXPECT_EQ(error->code(), 100);
    EXPECT_EQ(error->localizedDescription(), "CFRKeyBagCreateWithData error (-5)");
    EXPECT_FALSE(log.contains("CFRKeyBagUnlock"));
}

TEST(RKKeyBag, OTAKeyBags) {
    RKKeyBag* shared = RKKeyBag::sharedOTAKeyBag();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, RKKeyBag::sharedOTAKeyBag());
    EXPECT_TRUE(shared->isOTA());
    Ref<OBError> error;
    OBData secret = RKKeyBag::randomSecret();
    Ref<RKKeyBag> bag = RKKeyBag::OTAKeyBagWithSecret_error(&secret, &error);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(bag->isOTA());
    EXPECT_TRUE(bag->registerWithPasscode_error("1234", &error));
    EXPECT_TRUE(RKKeyBag::unregisterOTAKeyBagWithError(&error));
    RKKeyBag::startOTABackup();
    // Captured from here on, so the line found comes from the second start, made while a backup is
    // already started.
    OBLogCapture log;
    RKKeyBag::startOTABackup();
    EXPECT_TRUE(log.contains("CFROTABackupStart returned"));
    RKKeyBag::stopOTABackup();

    OBAssertionCapture capture;
    EXPECT_FALSE(RKKeyBag::OTAKeyBagWithSecret_error(nullptr, &error));
    EXPECT_TRUE(capture.contains("Null secret"));
}
