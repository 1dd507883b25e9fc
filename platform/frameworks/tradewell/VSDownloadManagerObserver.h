#pragma once
// What a download manager tells its observers, on its own queue: the list
// changed (downloads came, went or moved), or some downloads' states changed.
// Both are optional; an observer answers those it cares for.

#include "platform/core/OBObject.h"

#include <vector>

class VSDownload;
class VSDownloadManager;

class VSDownloadManagerObserver {
public:
    virtual ~VSDownloadManagerObserver() = default;
    virtual void downloadManagerDownloadsDidChange(VSDownloadManager*) {}
    virtual void downloadManager_downloadStatesDidChange(VSDownloadManager*, const std::vector<Ref<VSDownload>>&) {}
};
