#include "vendord/downloads/database/ApplicationHandle.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <functional>

OB_REGISTERS(ApplicationHandle);

Ref<ApplicationHandle> ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier(int64_t transactionID,
                                                                                        int64_t downloadID) {
    return initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(transactionID, downloadID, std::nullopt);
}

Ref<ApplicationHandle> ApplicationHandle::initWithDownloadHandle_bundleIdentifier(const DownloadHandle* handle,
                                                                                  std::optional<std::string> bundleID) {
    return initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(handle ? handle->transactionID() : 0,
                                                                             handle ? handle->downloadID() : 0,
                                                                             std::move(bundleID));
}

Ref<ApplicationHandle> ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
    int64_t transactionID, int64_t downloadID, std::optional<std::string> bundleID) {
    return adopt(new ApplicationHandle(transactionID, downloadID, std::move(bundleID)));
}

std::string ApplicationHandle::description() const {
    return obStringWithFormat("(AH: T:%lld / D:%lld / B:%@)", (long long)transactionID(), (long long)downloadID(),
                              _bundleID ? *_bundleID : std::string("(null)"));
}

size_t ApplicationHandle::hash() const {
    return DownloadHandle::hash() ^ (_bundleID ? std::hash<std::string>{}(*_bundleID) : 0);
}

bool ApplicationHandle::isEqual(const OBObject* other) const {
    auto handle = dynamic_cast<const ApplicationHandle*>(other);
    // A handle without a bundle id equals no application handle.
    return handle && DownloadHandle::isEqual(other) && _bundleID && handle->_bundleID && *_bundleID == *handle->_bundleID;
}

void ApplicationHandle::obRegister(OBRegistry& r) { r.def<ApplicationHandle, DownloadHandle>("ApplicationHandle"); }
