/*
 * Plays the backup manager from a script shared by all instances, because the operation makes a
 * new manager for each attempt. A test registers the class, resets and fills the script, then runs
 * the operation and reads back the recorded requests and cancels. A restore request takes the next
 * outcome from the queue: it throws or declines on the caller's thread, or returns true and
 * reports to the delegate from a detached thread. The script's lock is held only while the script
 * is read or changed, not during callbacks.
 */
#pragma once
// A backup manager registered under the framework's class name, for the tests
// of the data restore: it answers the data check, the cancels and the restore
// requests as the test scripts them, and calls its delegate back on a thread
// of its own, as the framework's manager does.

#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "vendord/installs/restore/RestoreBackupOperation.h"

#include <deque>
#include <mutex>
#include <set>

class RestoreBackupTestManager : public OBObject {
public:
    // What one restore request does.
    enum class Outcome { Finish, Fail, FailFatal, FailTransient, LoseConnection, Interrupt, Decline };
    // The test and the operation may use this from different threads, so hold the lock around
    // every access to the fields.
    struct Script {
        std::mutex lock;
        bool hasData = false;
        uint64_t size = 0;
        int interruptedChecks = 0;
        std::set<std::string> uncancellable;
        std::deque<Outcome> outcomes;  // one per request; Finish once they run out
        std::vector<std::string> requests;  // "user" or "discretionary", with the failed flag
        std::vector<std::string> cancelled;
    };
    // Made on first use and never deleted, so no destructor runs at exit while another thread
    // might still be using it.
    static Script& script() {
        static auto* s = new Script();
        return *s;
    }
    // Clears field by field because the mutex makes Script impossible to assign. Call it between
    // tests, as the script outlives them.
    static void reset() {
        Script& s = script();
        std::lock_guard guard(s.lock);
        s.hasData = false;
        s.size = 0;
        s.interruptedChecks = 0;
        s.uncancellable.clear();
        s.outcomes.clear();
        s.requests.clear();
        s.cancelled.clear();
    }
    static void registerClass() {
        // The static's initializer runs once, so registerClass() can be called from every test
        // without defining the class twice.
        static bool registered = [] {
            OBRegistry::shared()
                .def<RestoreBackupTestManager, OBObject>("RKManager")
                .classMethod("RKIsFatalErrorCode:", &RestoreBackupTestManager::isFatal)
                .classMethod("RKIsTransientErrorCode:", &RestoreBackupTestManager::isTransient)
                .exposed("restoreDataExistsForApplicationWithBundleID:size:", &RestoreBackupTestManager::restoreDataExists)
                .exposed("cancelApplicationRestoreWithBundleID:error:", &RestoreBackupTestManager::cancelRestore)
                .exposed("initWithDelegate:", &RestoreBackupTestManager::setDelegate)
                .exposed("setDelegate:", &RestoreBackupTestManager::setDelegate)
                .exposed("restoreApplicationWithBundleID:failed:error:", &RestoreBackupTestManager::restoreDiscretionary)
                .exposed("restoreApplicationWithBundleID:failed:withQOS:context:error:", &RestoreBackupTestManager::restoreUserInitiated);
            return true;
        }();
        (void)registered;
    }
    // Shared by the class methods that sort codes and by the failures sent below, so FailFatal is
    // reported as fatal and FailTransient as transient.
    static constexpr int64_t kFatalCode = 205, kTransientCode = 206;

private:
    static bool isFatal(int64_t code) { return code == kFatalCode; }
    static bool isTransient(int64_t code) { return code == kTransientCode; }
    bool restoreDataExists(const std::string&, uint64_t* size) {
        std::lock_guard guard(script().lock);
        // Counts down one per call: with 2, the first two checks throw and the third answers. With
        // 3, the operation uses up its attempts and takes the data as present, whatever hasData
        // says.
        if (script().interruptedChecks > 0) {
            --script().interruptedChecks;
            throw OBException(RKConnectionInterruptedException, "interrupted");
        }
        if (size) *size = script().size;
        return script().hasData;
    }
    bool cancelRestore(const std::string& bundleID, Ref<OBError>* error) {
        std::lock_guard guard(script().lock);
        // A refused identifier gets an error and is not recorded, so cancelled lists only the
        // cancels that succeeded.
        if (script().uncancellable.contains(bundleID)) {
            if (error) *error = OBError::make(std::string(RKErrorDomainName), 1);
            return false;
        }
        script().cancelled.push_back(bundleID);
        return true;
    }
    // Serves initWithDelegate: as well as setDelegate:, and a null delegate clears it.
    void setDelegate(OBObject* delegate) { _delegate = delegate; }
    bool restoreDiscretionary(const std::string&, bool failed, Ref<OBError>* error) { return request("discretionary", failed, error); }
    bool restoreUserInitiated(const std::string&, bool failed, int64_t qos, OBValue, Ref<OBError>* error) {
        // The quality of service becomes part of the record: a request with 25 after a failure
        // reads "user 25 failed".
        return request("user " + std::to_string(qos), failed, error);
    }
    bool request(const std::string& kind, bool failed, Ref<OBError>* error) {
        Outcome outcome = Outcome::Finish;
        {
            std::lock_guard guard(script().lock);
            // Recorded before the outcome is acted on, so interrupted and declined requests count
            // too and a test can tell how many attempts were made.
            script().requests.push_back(kind + (failed ? " failed" : ""));
            if (!script().outcomes.empty()) {
                outcome = script().outcomes.front();
                script().outcomes.pop_front();
            }
        }
        if (outcome == Outcome::Interrupt) throw OBException(RKConnectionInterruptedException, "interrupted");
        if (outcome == Outcome::Decline) {
            if (error) *error = OBError::make(std::string(RKErrorDomainName), 2);
            return false;
        }
        // The thread holds strong references to both sides. The operation may wake on the
        // callback's signal, clear the delegate and drop its manager while the callback is still
        // returning.
        Ref<OBObject> delegate = _delegate.lock();
        Ref<OBObject> self(this);
        OBThread::detachNewThreadWithBlock([delegate, self, outcome] {
            OBObject* manager = self.get();
            switch (outcome) {
                case Outcome::Finish:
                    // Progress goes first on the same thread, so the operation sees 5000 of 10000
                    // before the finish.
                    obSend<void>(delegate.get(), obSel("manager:didUpdateProgress:estimatedTimeRemaining:"), manager, 0.5, 1.0);
                    obSend<void>(delegate.get(), obSel("managerDidFinishRestore:"), manager);
                    break;
                case Outcome::LoseConnection:
                    obSend<void>(delegate.get(), obSel("managerDidLoseConnectionToService:"), manager);
                    break;
                // Only the three failures get here, as Interrupt and Decline have already left the
                // method. A plain Fail uses code 3, which is neither fatal nor transient by the
                // methods above.
                default: {
                    int64_t code = outcome == Outcome::FailFatal ? kFatalCode : outcome == Outcome::FailTransient ? kTransientCode : 3;
                    Ref<OBError> failure = OBError::make(std::string(RKErrorDomainName), code);
                    obSend<void>(delegate.get(), obSel("manager:didFailRestoreWithError:"), manager, failure.get());
                }
            }
        });
        return true;
    }

    // Weak, so a manager does not keep the operation alive between requests.
    Weak<OBObject> _delegate;
};
