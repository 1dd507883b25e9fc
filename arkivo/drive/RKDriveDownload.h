#pragma once
// A download of many files sent ahead of its answer: the drive starts on it
// while the caller prepares the next, and `finish` gives what the one-step
// download answers. Every download is finished once; one dropped unfinished
// is finished then, so the host never writes through a factory that is gone.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>

class OBRegistry;

class RKDriveDownload : public OBObject {
public:
    using Finish = std::function<bool(OBDictionary* results, Ref<OBError>* error)>;

    // One whose answer comes from `finish`, called once.
    static Ref<RKDriveDownload> pending(Finish finish);
    // One already answered.
    static Ref<RKDriveDownload> finished(bool succeeded, OBDictionary results, Ref<OBError> error);
    ~RKDriveDownload() override;

    // Waits for the answer the first time; the same answer after.
    bool finish_results_error(OBDictionary* results, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    explicit RKDriveDownload(Finish finish) : _finish(std::move(finish)) {}

    Finish _finish;
    bool _succeeded = false;
    OBDictionary _results;
    Ref<OBError> _error;
};
