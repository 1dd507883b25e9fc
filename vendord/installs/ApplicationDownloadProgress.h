#pragma once
// The download progress of one application as the pipeline reports it.

#include "platform/core/OBObject.h"
#include "vendord/downloads/database/ApplicationHandle.h"

#include <cstdint>

class OBRegistry;

class ApplicationDownloadProgress : public OBObject {
public:
    static Ref<ApplicationDownloadProgress> make() { return adopt(new ApplicationDownloadProgress()); }
    static Ref<ApplicationDownloadProgress> make(const ApplicationHandle* handle, int64_t completed, int64_t total);
    // A copy with a copy of the handle.
    Ref<ApplicationDownloadProgress> copy() const;

    ApplicationHandle* applicationHandle() const noexcept { return _applicationHandle.get(); }
    void setApplicationHandle(const ApplicationHandle* handle);
    int64_t completedUnitCount() const noexcept { return _completedUnitCount; }
    void setCompletedUnitCount(int64_t count) noexcept { _completedUnitCount = count; }
    int64_t totalUnitCount() const noexcept { return _totalUnitCount; }
    void setTotalUnitCount(int64_t count) noexcept { _totalUnitCount = count; }

    static void obRegister(OBRegistry&);

private:
    ApplicationDownloadProgress() = default;
    Ref<ApplicationHandle> _applicationHandle;
    int64_t _completedUnitCount = 0;
    int64_t _totalUnitCount = 0;
};

// A copy of the handle (handles are values).
Ref<ApplicationHandle> ApplicationHandleCopy(const ApplicationHandle* handle);
