#pragma once
// The framework's manager as other programs find it by name. Its class answers
// on this framework's error codes tell a caller that restores an application's
// data whether to give up on the data for good (the backup cannot serve it) or
// to try again later (the device or a database was busy). Its instances restore
// one application's data from what a device restore left of the backup: the
// application-data safe harbour the restore filled for an application the
// device did not have. An installed application gets the harbour as its data
// container; one not installed yet keeps it for its install, which takes it.
// A restore answers its delegate once, on a thread of its own.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

// The system-wide notice of the device's restore from a cloud backup; its state is the restore's
// (1 and 2 while one is under way).
inline constexpr std::string_view kRKManagerRestoreStateChangedNotification = "kRKManagerRestoreStateChangedNotification";

class RKManager : public OBObject {
public:
    static Ref<RKManager> make();
    // RKIsFatalErrorCode: a backup that is missing, damaged, malformed or of an unknown version.
    static bool isFatalErrorCode(int64_t code);
    // RKIsTransientErrorCode: a locked device or database, or a full disk.
    static bool isTransientErrorCode(int64_t code);

    // The delegate hears `managerDidFinishRestore:`, `manager:didFailRestoreWithError:` and
    // `manager:didUpdateProgress:estimatedTimeRemaining:`; it is held weakly.
    void setDelegate(OBObject* delegate);
    // Whether the backup holds data of the application, and its bytes.
    bool restoreDataExistsForApplicationWithBundleID_size(const std::string& bundleID, uint64_t* size);
    // Accepts the restore (false with an error for an identifier that is no plain one) and runs it.
    bool restoreApplicationWithBundleID_failed_error(const std::string& bundleID, bool failed, Ref<OBError>* error);
    bool restoreApplicationWithBundleID_failed_withQOS_context_error(const std::string& bundleID, bool failed, int64_t qos,
                                                                    OBValue context, Ref<OBError>* error);
    // A restore of the application that has not started its work yet does nothing and reports the cancel.
    bool cancelApplicationRestoreWithBundleID_error(const std::string& bundleID, Ref<OBError>* error);
    // The restore running, if it has not done its work yet, ends with a cancel error.
    void cancel();

    static void obRegister(OBRegistry&);

private:
    RKManager() = default;
    void _restore(const std::string& bundleID);
    void _tellDelegate(std::string_view selector, const std::vector<OBValue>& arguments);

    std::mutex _lock;
    Weak<OBObject> _delegate;
    std::atomic<bool> _cancelled{false};
};
