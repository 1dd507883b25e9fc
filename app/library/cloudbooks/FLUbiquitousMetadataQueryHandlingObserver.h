#pragma once
// Told once the cloud books source has handled its first scan of the container.

class FLUbiquitousMetadataQueryHandlingObserver {
public:
    virtual ~FLUbiquitousMetadataQueryHandlingObserver() = default;
    // "didHandleInitialQuery"
    virtual void didHandleInitialQuery() = 0;
};
