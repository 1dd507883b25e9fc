#pragma once
// Where a data task's body goes: the bytes in order, then the end. A consumer
// may already hold bytes on disk from an earlier transfer (`diskUsage`), in
// which case the transfer resumes from there. `suspend` keeps what is written
// for a later transfer; `overrideProgress` tells the pipeline to report
// progress from the consumer rather than the task (a developer tool's upload).

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class DownloadDataConsumer : public OBObject {
public:
    // False, with the error, stops the transfer: what came does not belong there.
    virtual bool consumeData(const OBData& data, Ref<OBError>* error) = 0;
    // No more bytes: true only when what came is whole and checked.
    virtual bool finish(Ref<OBError>* error) = 0;
    // Bytes already in place, where the next transfer starts.
    virtual uint64_t diskUsage() = 0;
    virtual void suspend() = 0;

    bool overrideProgress() const noexcept { return _overrideProgress; }
    void setOverrideProgress(bool override) { _overrideProgress = override; }

    static void obRegister(OBRegistry&);

protected:
    DownloadDataConsumer() = default;

private:
    bool _overrideProgress = false;
};
