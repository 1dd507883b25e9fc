/*
 * Builds small packages in a temporary device root, runs the validator on them and compares the
 * verdict, the error and the log lines. The fixture's validate() folds verdict and error into one
 * string, so a refusal that sets no error can be told from one that does. Cases that unpack an
 * archive also look at the scratch root afterwards, because nothing may be left there whether the
 * package passed or not.
 */
#include "vendord/installs/BundleValidator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/InstallsTestPackages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {
class BundleValidatorTest : public ::testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    OBLogCapture log;
    // Has to stay below root: members are initialised in the order of declaration, and this one
    // calls root.
    std::string dir = root.makeFolder("/tmp/packages");

    std::string zip(const std::string& name, const std::vector<InstallsTestEntry>& entries) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(InstallsTestWriteZip(path, entries));
        return path;
    }
    // Validates the package for "com.example.app" version 1; the error's domain and code, or "none".
    std::string validate(const std::string& path, int32_t type = BundleValidator::BundleFileTypeZip, bool* passed = nullptr) {
        Ref<BundleValidator> v = BundleValidator::make();
        v->setSourceURL(path);
        v->setBundleIdentifier(std::string("com.example.app"));
        v->setBundleVersion(std::string("1"));
        v->setBundleFileType(type);
        Ref<OBError> error;
        bool ok = v->validate(&error);
        if (passed) *passed = ok;
        if (ok) {
            EXPECT_FALSE(error);
        }
        // The error is looked at before the verdict: a refusal with an error gives for example
        // "VSErrorDomain 143", one without gives "none", and only a clean success gives "pass".
        return error ? error->domain() + " " + std::to_string(error->code()) : (ok ? "pass" : "none");
    }
    // A scratch root that does not exist counts as empty, so the check also holds when no package
    // has been unpacked yet.
    bool scratchIsEmpty() {
        std::error_code ignored;
        return !fs::exists(BundleValidator::scratchRootPath()) || fs::is_empty(BundleValidator::scratchRootPath(), ignored);
    }
    static void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};
}  // namespace

TEST_F(BundleValidatorTest, PackagesAreJudgedByTheIdentityOfTheirFirstApplication) {
    std::string info = InstallsTestInfoPlist("com.example.app", "1", "App");
    std::string otherVersion = InstallsTestInfoPlist("com.example.app", "9", "App");
    std::string wrong = InstallsTestInfoPlist("com.example.wrong", "1", "App");
    struct Case {
        const char* name;
        std::vector<InstallsTestEntry> entries;
        std::string expected;
    } cases[] = {
        {"plain", InstallsTestApplicationEntries("App", "com.example.app"), "pass"},
        {"other version warns only", {{"Payload/App.app/Info.plist", otherVersion}}, "pass"},
        {"wrong identifier", {{"Payload/App.app/Info.plist", wrong}}, "VSErrorDomain 143"},
        {"no Info.plist", {{"Payload/App.app/App", "x"}}, "VSErrorDomain 143"},
        {"Info.plist outside an app", {{"Payload/Info.plist", info}}, "VSErrorDomain 143"},
        {"Info.plist that is no property list", {{"Payload/App.app/Info.plist", "<<not a plist"}}, "VSErrorDomain 143"},
        {"zip slip", {{"Payload/App.app/Info.plist", info}, {"../../Evil.app/Info.plist", info}}, "VIErrorDomain 7"},
        {"absolute name", {{"Payload/App.app/Info.plist", info}, {"/tmp/escaped", "x"}}, "VIErrorDomain 7"},
        {"link entry", {{"Payload/App.app/Info.plist", info}, {"Payload/App.app/link", "/etc/passwd", S_IFLNK}}, "VIErrorDomain 7"},
        {"link as Info.plist", {{"Payload/App.app/Info.plist", "/etc/passwd", S_IFLNK}}, "VIErrorDomain 7"},
        {"bomb as Info.plist", {{"Payload/App.app/Info.plist", std::string(size_t(8) << 20, '\0')}}, "VIErrorDomain 7"},
    };
    // The expected code tells how far a package got: VIErrorDomain 7 means that unpacking was
    // refused, 143 that unpacking went through but no matching identity was found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validate(zip(std::string(c.name) + ".zip", c.entries)), c.expected);
        // Checked inside the loop, so that a leftover is reported under the name of the case that
        // caused it.
        EXPECT_TRUE(scratchIsEmpty());
    }
    // The case with version 9 passes, so this log line is the only trace of the mismatch.
    EXPECT_TRUE(log.contains("Warning: bundleVersion: 1 does not match expected bundleVersion: 9"));
    // The error code alone would not show that nothing was written before the refusal, so places
    // outside the scratch folder are looked at as well.
    EXPECT_FALSE(fs::exists(root.path() + "/tmp/escaped"));
    EXPECT_FALSE(fs::exists(root.path() + "/var/mobile/Media/Evil.app"));
}

TEST_F(BundleValidatorTest, ApplicationFoldersAreCheckedInPlace) {
    fs::create_directories(dir + "/pkg/Payload/App.app");
    writeFile(dir + "/pkg/Payload/App.app/Info.plist", InstallsTestInfoPlist("com.example.app", "1", "App"));
    EXPECT_EQ(validate(dir + "/pkg"), "pass");
    // Opening the file again truncates it, so the same folder now holds another identifier; the
    // new verdict shows that the file is read at each validation.
    writeFile(dir + "/pkg/Payload/App.app/Info.plist", InstallsTestInfoPlist("com.example.other", "1", "App"));
    EXPECT_EQ(validate(dir + "/pkg"), "VSErrorDomain 143");
}

TEST_F(BundleValidatorTest, FilesThatAreNoZipAndMissingOrIncompletePackagesAreRefusedWithoutError) {
    writeFile(dir + "/short", "PK");
    writeFile(dir + "/text", "hello world");
    std::string good = zip("good.zip", InstallsTestApplicationEntries("App", "com.example.app"));
    fs::create_symlink(good, dir + "/link.zip");
    // Starts as true, so the expectation below holds only if validate() really stored a refusal.
    bool passed = true;
    for (std::string path : {dir + "/short", dir + "/text", dir + "/missing", dir + "/link.zip"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(validate(path, 0, &passed), "none");
        EXPECT_FALSE(passed);
    }
    // The four bytes are "hell", the start of "hello world"; a zip file starts with "PK" followed
    // by 3 and 4.
    EXPECT_TRUE(log.contains("File starts with 0x68656c6c; expected 0x504b0304"));
    EXPECT_TRUE(log.contains("Failed to read 4 bytes (got 2)"));

    // The expectations above have already run when the test is skipped here. The "user." prefix is
    // the namespace in which Linux lets ordinary processes set attributes.
    if (::lsetxattr(good.c_str(), ("user." + std::string(BundleValidatorIncompleteExtractionAttribute)).c_str(), "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system keeps no extended attributes";
    // The same archive without the attribute would be accepted, so the refusal comes from the
    // attribute alone.
    EXPECT_EQ(validate(good, 0, &passed), "none");
    EXPECT_TRUE(log.contains("Download was incomplete"));
}

TEST_F(BundleValidatorTest, TheFileTypeChoosesTheArchiveFormat) {
    std::string good = zip("good.zip", InstallsTestApplicationEntries("App", "com.example.app"));
    // A zip read as cpio cannot be unpacked; a type without a format copies the file itself, which holds no Payload.
    EXPECT_EQ(validate(good, BundleValidator::BundleFileTypeCPIO), "VIErrorDomain 7");
    EXPECT_EQ(validate(good, 7), "VSErrorDomain 143");
    EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(BundleValidatorTest, WithoutASourceTheErrorIsLeftAlone) {
    Ref<BundleValidator> v = BundleValidator::make();
    // An error set beforehand makes it visible whether validate() replaces or clears it; an empty
    // reference could not show the latter.
    Ref<OBError> error = VSError(16);
    EXPECT_FALSE(v->validate(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 16);
    EXPECT_TRUE(log.contains("sourceURL required"));
}
