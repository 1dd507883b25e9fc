#pragma once
// One download of the daemon's queue as a client sees it: its persistent id,
// the values of the properties its manager prefetches and the external
// (progress) values, kept in step with the daemon's news by its manager. A
// download stays alive while its manager lists it; pausing, resuming and
// restarting go through that manager.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;
class VSDownloadManager;

class VSDownload : public OBObject {
public:
    static Ref<VSDownload> initWithPersistentIdentifier(int64_t identifier, VSDownloadManager* manager);

    int64_t persistentIdentifier() const noexcept { return _persistentIdentifier; }
    OBValue valueForProperty(std::string_view name) const;
    OBValue valueForExternalProperty(std::string_view name) const;

    std::string phase() const;
    double percentComplete() const;
    int64_t bytesDownloaded() const;
    int64_t bytesTotal() const;
    double estimatedSecondsRemaining() const;
    // The error of a failed download, as the daemon stored it; null when none.
    Ref<OBError> failureError() const;
    bool isExplicitContent() const;

    void pause();
    void resume();
    void restart();

    // The manager's: news from the daemon merge into the values.
    void mergeProperties(const OBValue& properties, const OBValue& externalProperties);
    void detachFromManager();

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSDownload(int64_t identifier, VSDownloadManager* manager);
    void control(int64_t number);

    const int64_t _persistentIdentifier;
    mutable std::mutex _lock;
    Weak<VSDownloadManager> _manager;
    OBDictionary _properties;
    OBDictionary _externalProperties;
};
