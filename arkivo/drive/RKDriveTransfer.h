#pragma once
// An upload or download of many files sent ahead of its answer: the drive
// starts on it while the caller prepares the next, and `finish` gives what the
// one-step call answers. Every transfer is finished once; one dropped
// unfinished is finished then, so the host never reads or writes through a
// factory that is gone.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>

class OBRegistry;

class RKDriveTransfer : public OBObject {
public:
    using Finish = std::function<bool(OBDictionary* results, Ref<OBError>* error)>;

    // One whose answer comes from `finish`, called once.
    static Ref<RKDriveTransfer> pending(Finish finish);
    // One already answered.
    static Ref<RKDriveTransfer> finished(bool succeeded, OBDictionary results, Ref<OBError> error);
    ~RKDriveTransfer() override;

    // Waits for the answer the first time; the same answer after.
    bool finish_results_error(OBDictionary* results, Ref<OBError>* error);
    // True once the answer is in: made answered (by a drive that cannot send ahead) or finished.
    bool isAnswered() const noexcept { return !_finish; }

    static void obRegister(OBRegistry&);

private:
    explicit RKDriveTransfer(Finish finish) : _finish(std::move(finish)) {}

    Finish _finish;
    bool _succeeded = false;
    OBDictionary _results;
    Ref<OBError> _error;
};
