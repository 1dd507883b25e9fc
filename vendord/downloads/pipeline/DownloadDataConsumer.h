#pragma once
// Where a data task's body goes: the bytes in order, then the end. A consumer
// knows how many bytes of the asset are already safely in place (its
// resumption offset), so an interrupted transfer goes on with a byte range.
// `reset` goes back to those bytes (a request sent again); `truncate` drops
// them all (the server will send the whole file); `suspend` keeps them for a
// later transfer. `overrideProgress` tells the pipeline to report the
// consumer's own progress rather than the task's bytes.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class DownloadDataConsumer : public OBObject {
public:
    // False, with the error, stops the transfer: what came does not belong there.
    virtual bool consumeData(const OBData& data, Ref<OBError>* error);
    // What the consumer already occupies on disk.
    virtual uint64_t diskUsage();
    // Whether bytes of this transfer went in since the last opening.
    virtual bool hasConsumedData();
    // No more bytes: true only when what came is whole and checked.
    virtual bool finish(Ref<OBError>* error);
    virtual double percentComplete();
    virtual void reset();
    // Where the next request's byte range starts.
    virtual uint64_t resumptionOffset();
    virtual void suspend();
    virtual void truncate();

    bool overrideProgress() const noexcept { return _overrideProgress; }
    void setOverrideProgress(bool override) { _overrideProgress = override; }

    static void obRegister(OBRegistry&);

protected:
    DownloadDataConsumer() = default;

private:
    bool _overrideProgress = false;
};
