#pragma once
// What the library processor asks of its owner (the sync manager): which
// records sync, and optionally where a merge runs. "processor:dispatchAsyncWithName:block:"
// is sent only to an owner that registers it; true means the owner runs the block.

#include <functional>
#include <string>

class FLCloudSyncProcessor;

class FLCloudSyncProcessorDelegate {
public:
    virtual ~FLCloudSyncProcessorDelegate() = default;
    virtual bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) = 0;
    virtual bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) = 0;
    virtual bool processor_dispatchAsyncWithName_block(FLCloudSyncProcessor*, const std::string& /*name*/, std::function<void()> /*block*/) {
        return false;
    }
};
