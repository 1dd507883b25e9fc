#pragma once
// A handle that resolves by running a block, then tells its completion yes.

#include "app/library/cloudsync/VXCloudSyncErrorHandle.h"

class VXBlockCloudSyncErrorHandle : public VXCloudSyncErrorHandle {
public:
    static Ref<VXBlockCloudSyncErrorHandle> make() { return adopt(new VXBlockCloudSyncErrorHandle()); }

    void setErrorResolutionBlock(std::function<void()> block) { _errorResolutionBlock = std::move(block); }

    static void obRegister(OBRegistry&);

protected:
    void impl_resolveError() override;

private:
    VXBlockCloudSyncErrorHandle() = default;
    std::function<void()> _errorResolutionBlock;
};
