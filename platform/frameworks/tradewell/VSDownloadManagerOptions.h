#pragma once
// What a download manager asks the daemon for: the kinds it follows, the
// properties each listed download comes with, and the persistence identifier
// under which the daemon keeps its queue between launches.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

class VSDownloadManagerOptions : public OBObject {
public:
    static Ref<VSDownloadManagerOptions> make() { return adopt(new VSDownloadManagerOptions()); }

    const std::vector<std::string>& downloadKinds() const noexcept { return _downloadKinds; }
    void setDownloadKinds(std::vector<std::string> kinds) { _downloadKinds = std::move(kinds); }
    const std::vector<std::string>& prefetchedDownloadProperties() const noexcept { return _prefetchedDownloadProperties; }
    void setPrefetchedDownloadProperties(std::vector<std::string> names) { _prefetchedDownloadProperties = std::move(names); }
    const std::vector<std::string>& prefetchedDownloadExternalProperties() const noexcept { return _prefetchedDownloadExternalProperties; }
    void setPrefetchedDownloadExternalProperties(std::vector<std::string> names) { _prefetchedDownloadExternalProperties = std::move(names); }
    const std::string& persistenceIdentifier() const noexcept { return _persistenceIdentifier; }
    void setPersistenceIdentifier(std::string identifier) { _persistenceIdentifier = std::move(identifier); }
    bool shouldFilterExternalOriginatedDownloads() const noexcept { return _shouldFilterExternalOriginatedDownloads; }
    void setShouldFilterExternalOriginatedDownloads(bool filter) { _shouldFilterExternalOriginatedDownloads = filter; }

    // The kinds as registration sends them (none: the kinds the client's rights allow).
    OBValue copyKindsEncoding() const;
    // The client options of the registration: {"0": persistence id, "1": filter, "2": properties, "3": external}.
    OBValue copyWyreEncoding() const;

    static void obRegister(OBRegistry&);

private:
    VSDownloadManagerOptions() = default;
    std::vector<std::string> _downloadKinds;
    std::vector<std::string> _prefetchedDownloadProperties;
    std::vector<std::string> _prefetchedDownloadExternalProperties;
    std::string _persistenceIdentifier;
    bool _shouldFilterExternalOriginatedDownloads = true;
};
