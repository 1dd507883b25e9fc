/*
 * Implements an identity value made of two numbers, compared and hashed by content rather than by
 * address, with a short text form for logs.
 */
#include "vendord/downloads/database/DownloadHandle.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(DownloadHandle);

Ref<DownloadHandle> DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(int64_t transactionID, int64_t downloadID) {
    return adopt(new DownloadHandle(transactionID, downloadID));
}

std::string DownloadHandle::description() const {
    return obStringWithFormat("(DH: T:%lld / D:%lld)", (long long)_transactionID, (long long)_downloadID);
}

// Combines the same two fields isEqual compares, so equal handles hash alike. Swapped pairs
// collide (6 ^ 3 and 3 ^ 6 are both 5), and isEqual tells them apart.
size_t DownloadHandle::hash() const { return size_t(_transactionID ^ _downloadID); }

bool DownloadHandle::isEqual(const OBObject* other) const {
    auto handle = dynamic_cast<const DownloadHandle*>(other);
    return handle && handle->_transactionID == _transactionID && handle->_downloadID == _downloadID;
}

void DownloadHandle::obRegister(OBRegistry& r) { r.def<DownloadHandle, OBObject>("DownloadHandle"); }
