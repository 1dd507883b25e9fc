/*
 * Drives the restore manager as a foreign program would, through its class name and selectors, and
 * checks how it sorts error codes and what a restore does with harboured data. A harbour is
 * planted under a temporary device root, a restore is requested, and the calling thread then
 * blocks until the delegate has heard the end. The delegate's callbacks come on another thread, so
 * what it hears is kept under a lock and a semaphore announces it. The steps of the long test
 * build on each other: a harbour used up by one restore is what makes a later one fail.
 */
#include "platform/frameworks/rekeep/RKManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSSetterling.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

// As a caller in another program asks: the class by its name, each answer by its selector.
TEST(RKManager, TellsFatalAndTransientCodesByName) {
    OBClass* manager = obClassNamed("RKManager");
    ASSERT_TRUE(manager);
    struct Case {
        int64_t code;
        bool fatal, transient;
    } cases[] = {
        {RKErrorCodeCorrupt, true, false},        {RKErrorCodeBackupMissing, true, false},
        {RKErrorCodeUnsupportedVersion, true, false}, {RKErrorCodeMalformed, true, false},
        {RKErrorCodeDeviceLocked, false, true},   {RKErrorCodeDatabaseLocked, false, true},
        {RKErrorCodeNoSpace, false, true},        {RKErrorCodeGeneral, false, false},
        {RKErrorCodeWrongPassword, false, false}, {0, false, false},
    };
    // Both answers are checked for each code because they are not opposites: a general error, a
    // wrong password and 0 are neither fatal nor transient.
    for (const Case& c : cases) {
        EXPECT_EQ(obSendBoxed(manager, obSel("RKIsFatalErrorCode:"), {OBValue(c.code)}).boolValue(), c.fatal) << c.code;
        EXPECT_EQ(obSendBoxed(manager, obSel("RKIsTransientErrorCode:"), {OBValue(c.code)}).boolValue(), c.transient) << c.code;
    }
}

namespace {

// Hears a manager's callbacks as the store daemon's restore operation does.
class TRestoreDelegate : public OBObject {
public:
    static Ref<TRestoreDelegate> make() {
        // The static's initializer runs once, before the first instance exists, even when several
        // threads get here together. The manager reaches the three callbacks by these selectors,
        // so they must match the ones it sends.
        static bool registered = [] {
            OBRegistry::shared()
                .def<TRestoreDelegate, OBObject>("TRestoreDelegate")
                .exposed("managerDidFinishRestore:", &TRestoreDelegate::finished)
                .exposed("manager:didFailRestoreWithError:", &TRestoreDelegate::failed)
                .exposed("manager:didUpdateProgress:estimatedTimeRemaining:", &TRestoreDelegate::progressed);
            return true;
        }();
        (void)registered;
        return adopt(new TRestoreDelegate());
    }
    // "finished", or the error's code; none after a while.
    std::string outcome() {
        // 30e9 nanoseconds are 30 seconds, and a nonzero result means the time ran out. Each wait
        // uses up one signal, so a second call after a single ending waits the full time and
        // answers "none".
        if (_ended->wait(obDispatchTime(OBDispatchTimeNow, int64_t(30e9))) != 0) return "none";
        std::lock_guard hold(_lock);
        return _outcome;
    }
    double progress() {
        std::lock_guard hold(_lock);
        return _progress;
    }

private:
    void finished(OBObject*) { end("finished"); }
    // The code becomes text so that one string can carry either ending. A failure without an error
    // object stays visible as "no error".
    void failed(OBObject*, OBError* error) { end(error ? std::to_string(error->code()) : "no error"); }
    // Only the latest fraction is kept. After a complete restore it should therefore be 1.0,
    // whatever came before.
    void progressed(OBObject*, double fraction, double) {
        std::lock_guard hold(_lock);
        _progress = fraction;
    }
    void end(std::string outcome) {
        {
            std::lock_guard hold(_lock);
            // Appended, not assigned, so that a restore that ends twice shows: two finishes heard
            // before the outcome is read give "finishedfinished", which no expectation matches.
            _outcome += outcome;
        }
        // Signalled after the outcome is stored, so the woken thread finds it, and outside the
        // lock, so that thread need not wait for it.
        _ended->signal();
    }
    std::mutex _lock;
    std::string _outcome;
    double _progress = 0;
    // Starts at 0, so the first wait blocks until a callback has ended the restore.
    Ref<OBDispatchSemaphore> _ended = OBDispatchSemaphore::make(0);
};

// A file that cannot be opened reads as an empty string, so a missing note fails the comparison
// with its text.
std::string readFile(const std::string& devicePath) {
    std::ifstream in(OBDeviceRoot::hostPath(devicePath));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The application's data as a device restore leaves it for an application the device does not have: a harbour.
void harbour(const std::string& bundleID, const std::string& note) {
    // A device path: it is mapped to the host only for the file calls and is registered unmapped.
    // The folder differs from the container used below, so the data has to move to be found there.
    const std::string old = "/var/mobile/Containers/Data/Application/BACKUP-" + bundleID;
    std::filesystem::create_directories(OBDeviceRoot::hostPath(old + "/Documents"));
    std::ofstream(OBDeviceRoot::hostPath(old + "/Documents/note")) << note;
    // An ASSERT leaves only this function, not the test that called it; the test goes on and fails
    // at its next expectation too.
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType(old, bundleID, PSContainerClassApplicationData, {}));
}

// One restore through the class found by name, as the daemon runs it: the outcome its delegate heard.
std::string restoreByName(const std::string& bundleID, bool userInitiated, TRestoreDelegate* delegate) {
    OBClass* cls = obClassNamed("RKManager");
    Ref<OBObject> manager = cls->makeInstance();
    EXPECT_TRUE(manager);
    if (!manager) return "no manager";
    // The manager holds its delegate weakly, so the caller must keep its own reference until the
    // outcome is in.
    obSend<void>(manager.get(), obSel("initWithDelegate:"), static_cast<OBObject*>(delegate));
    Ref<OBError> error;
    // The flag chooses which of the two restore selectors is sent, so both get exercised by name.
    // The failed argument is false in either case.
    bool accepted = userInitiated
                        ? obSend<bool>(manager.get(), obSel("restoreApplicationWithBundleID:failed:withQOS:context:error:"), bundleID, false,
                                       int64_t(25), OBValue(), &error)
                        : obSend<bool>(manager.get(), obSel("restoreApplicationWithBundleID:failed:error:"), bundleID, false, &error);
    // Returns at once, since waiting for a callback after a refusal could cost the full 30
    // seconds. A refusal without an error reads "declined 0".
    if (!accepted) return "declined " + std::to_string(error ? error->code() : 0);
    return delegate->outcome();
}

}  // namespace

TEST(RKManager, AnApplicationsRestoredDataWaitsForItsInstallOrReplacesTheContainerItHas) {
    OBTemporaryDeviceRoot root;
    OBClass* cls = obClassNamed("RKManager");
    Ref<OBObject> manager = cls->makeInstance();
    ASSERT_TRUE(manager);
    auto exists = [&](const std::string& bundleID, uint64_t* size) {
        return obSend<bool>(manager.get(), obSel("restoreDataExistsForApplicationWithBundleID:size:"), bundleID, size);
    };
    // Starts at 7 so that the 0 expected below proves the call wrote the size even though it found
    // nothing.
    uint64_t size = 7;
    EXPECT_FALSE(exists("com.example.reader", &size));
    EXPECT_EQ(size, 0u);
    harbour("com.example.reader", "chapter 3");
    harbour("com.example.notes", "groceries");
    EXPECT_TRUE(exists("com.example.reader", &size));
    // "chapter 3" is 9 characters long, so only the note's contents count, not the folders around
    // it.
    EXPECT_EQ(size, 9u) << "the bytes the backup holds";
    // An identifier that would step out of its folder is answered as having no data. The null size
    // shows that a caller may leave it out.
    EXPECT_FALSE(exists("../com.example.reader", nullptr));

    // Not installed yet: the data stays kept, and the install takes it.
    Ref<TRestoreDelegate> waiting = TRestoreDelegate::make();
    EXPECT_EQ(restoreByName("com.example.reader", false, waiting.get()), "finished");
    EXPECT_EQ(waiting->progress(), 1.0);
    EXPECT_TRUE(exists("com.example.reader", nullptr));

    // Installed with a container of its own (its placeholder's): the backup's data takes its place.
    const std::string container = "/var/mobile/Containers/Data/Application/NOTES";
    std::filesystem::create_directories(OBDeviceRoot::hostPath(container + "/Library"));
    // The record comes after the harbour and names the container, which is what makes this
    // application an installed one; the reader application above has no record.
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.notes"},
                                                     {"ApplicationType", "User"},
                                                     {std::string(PSApplicationRecordDataContainerKey), container}}));
    Ref<TRestoreDelegate> installed = TRestoreDelegate::make();
    EXPECT_EQ(restoreByName("com.example.notes", true, installed.get()), "finished");
    EXPECT_EQ(readFile(container + "/Documents/note"), "groceries");
    EXPECT_FALSE(exists("com.example.notes", nullptr)) << "restored once";
    // The old container may be set aside under a name with ".replaced-" while the new data moves
    // in; a leftover would keep taking up space.
    for (const auto& entry : std::filesystem::directory_iterator(OBDeviceRoot::hostPath("/var/mobile/Containers/Data/Application")))
        EXPECT_EQ(entry.path().filename().string().find(".replaced-"), std::string::npos) << "the container set aside is gone";

    // Nothing left in the backup: the application is told so, never reported restored.
    Ref<TRestoreDelegate> nothing = TRestoreDelegate::make();
    // The restore above used up the harbour, so the same identifier now fails through the
    // delegate, with the error code as its outcome.
    EXPECT_EQ(restoreByName("com.example.notes", false, nothing.get()), std::to_string(RKErrorCodeBackupMissing));
    EXPECT_TRUE(obSendBoxed(cls, obSel("RKIsFatalErrorCode:"), {OBValue(int64_t(RKErrorCodeBackupMissing))}).boolValue())
        << "so the install goes on without data";
    Ref<TRestoreDelegate> bad = TRestoreDelegate::make();
    // Refused when requested, not later through the delegate: the outcome begins with "declined".
    EXPECT_EQ(restoreByName("a/../b", false, bad.get()), "declined " + std::to_string(RKErrorCodeInvalidArgument));
    // The reader's restore ended long ago, yet cancelling it still succeeds. The cast gives the
    // null pointer the type the selector's last argument has, since a bare nullptr has a type of
    // its own.
    EXPECT_TRUE(obSend<bool>(manager.get(), obSel("cancelApplicationRestoreWithBundleID:error:"), std::string("com.example.reader"),
                             static_cast<Ref<OBError>*>(nullptr)));
}
