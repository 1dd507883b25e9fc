#pragma once
// Names one download across the daemon: its install transaction and its id.
// Immutable, so it is shared between threads and queues as it is.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class DownloadHandle : public OBObject {
public:
    static Ref<DownloadHandle> make() { return initWithTransactionIdentifier_downloadIdentifier(0, 0); }
    static Ref<DownloadHandle> initWithTransactionIdentifier_downloadIdentifier(int64_t transactionID, int64_t downloadID);

    int64_t transactionID() const noexcept { return _transactionID; }
    int64_t downloadID() const noexcept { return _downloadID; }
    // The same object: a handle never changes.
    Ref<DownloadHandle> copy() const { return Ref<DownloadHandle>(const_cast<DownloadHandle*>(this)); }
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    DownloadHandle(int64_t transactionID, int64_t downloadID) : _transactionID(transactionID), _downloadID(downloadID) {}

private:
    const int64_t _transactionID;
    const int64_t _downloadID;
};
