/*
 * Holds one download's values behind a lock, since the manager merges news on its queue while
 * clients may read from other threads. Readers get copies of single values, with typed getters on
 * top of the two lookups by name. Control calls change nothing here: they go through the manager
 * to the daemon, and the result comes back later as merged values.
 */
#include "platform/frameworks/tradewell/VSDownload.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

OB_REGISTERS(VSDownload);

Ref<VSDownload> VSDownload::initWithPersistentIdentifier(int64_t identifier, VSDownloadManager* manager) {
    return adopt(new VSDownload(identifier, manager));
}

VSDownload::VSDownload(int64_t identifier, VSDownloadManager* manager) : _persistentIdentifier(identifier), _manager(manager) {}

OBValue VSDownload::valueForProperty(std::string_view name) const {
    std::lock_guard guard(_lock);
    const OBValue* value = _properties.find(name);
    return value ? *value : OBValue();
}

OBValue VSDownload::valueForExternalProperty(std::string_view name) const {
    std::lock_guard guard(_lock);
    const OBValue* value = _externalProperties.find(name);
    return value ? *value : OBValue();
}

std::string VSDownload::phase() const {
    OBValue value = valueForProperty(VSDownloadPropertyDownloadPhase);
    // Until the daemon has sent a phase, the download counts as waiting.
    return value.isString() ? value.string() : std::string(VSDownloadPhaseWaiting);
}

double VSDownload::percentComplete() const { return valueForExternalProperty(VSDownloadExternalPropertyPercentComplete).doubleValue(); }
int64_t VSDownload::bytesDownloaded() const { return valueForExternalProperty(VSDownloadExternalPropertyBytesDownloaded).longLongValue(); }
int64_t VSDownload::bytesTotal() const { return valueForExternalProperty(VSDownloadExternalPropertyBytesTotal).longLongValue(); }
double VSDownload::estimatedSecondsRemaining() const {
    return valueForExternalProperty(VSDownloadExternalPropertyEstimatedTimeRemaining).doubleValue();
}

Ref<OBError> VSDownload::failureError() const {
    OBValue encoded = valueForProperty(VSDownloadPropertyEncodedErrorData);
    // The stored error may be an error object already or archived data that must be decoded; any
    // other kind of value gives null.
    if (auto error = encoded.objectAs<OBError>()) return error;
    if (!encoded.isData()) return nullptr;
    return VSCodingCreateObjectFromArchivableData(encoded.data()).objectAs<OBError>();
}

bool VSDownload::isExplicitContent() const { return valueForProperty(VSDownloadPropertyIsExplicit).boolValue(); }

void VSDownload::control(int64_t number) {
    // Declared outside the locked block so that this reference is released after the lock. If it
    // were the last one, the manager's destructor would call detachFromManager() on this download,
    // which takes the same lock and would deadlock.
    Ref<VSDownloadManager> manager;
    {
        std::lock_guard guard(_lock);
        manager = _manager.lock();
    }
    if (manager) manager->controlDownloads(number, {persistentIdentifier()}, nullptr);
}

void VSDownload::pause() { control(VSDownloadManagerPauseMessage); }
void VSDownload::resume() { control(VSDownloadManagerResumeMessage); }
void VSDownload::restart() { control(VSDownloadManagerRestartMessage); }

// Merging overwrites the names that are given and keeps the rest: {a: 1, b: 2} merged with {b: 3}
// leaves {a: 1, b: 3}. An argument that is no dictionary changes nothing.
void VSDownload::mergeProperties(const OBValue& properties, const OBValue& externalProperties) {
    std::lock_guard guard(_lock);
    if (properties.isDictionary())
        for (const auto& [name, value] : properties.dictionary()) _properties.set(name, value);
    if (externalProperties.isDictionary())
        for (const auto& [name, value] : externalProperties.dictionary()) _externalProperties.set(name, value);
}

void VSDownload::detachFromManager() {
    std::lock_guard guard(_lock);
    // From here on pause, resume and restart do nothing, though the last values stay readable.
    _manager = nullptr;
}

std::string VSDownload::description() const {
    // phase() takes the lock, which is not recursive, so this must not be called with it held.
    return "<VSDownload " + std::to_string(_persistentIdentifier) + " " + phase() + ">";
}

void VSDownload::obRegister(OBRegistry& r) {
    r.def<VSDownload, OBObject>("VSDownload")
        .exposed("persistentIdentifier", &VSDownload::persistentIdentifier)
        .exposed("percentComplete", &VSDownload::percentComplete)
        .exposed("pause", &VSDownload::pause)
        .exposed("resume", &VSDownload::resume)
        .exposed("restart", &VSDownload::restart);
}
