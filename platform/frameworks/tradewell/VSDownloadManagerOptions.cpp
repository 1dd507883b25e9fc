/*
 * Turns a client's options into the two values its registration carries: the kinds by themselves,
 * and the rest in a dictionary keyed by digits. Options left empty are not put in the dictionary,
 * and empty kinds give a null value, while the filter flag always goes.
 */
#include "platform/frameworks/tradewell/VSDownloadManagerOptions.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSDownloadManagerOptions);

namespace {
OBArray arrayOf(const std::vector<std::string>& names) { return OBArray(names.begin(), names.end()); }
}  // namespace

OBValue VSDownloadManagerOptions::copyKindsEncoding() const {
    return _downloadKinds.empty() ? OBValue() : OBValue(arrayOf(_downloadKinds));
}

OBValue VSDownloadManagerOptions::copyWyreEncoding() const {
    // With just the identifier set, to "q", the result is {"0": "q", "1": true}, true being the
    // flag's default.
    OBDictionary options{{"1", _shouldFilterExternalOriginatedDownloads}};
    if (!_persistenceIdentifier.empty()) options.set("0", _persistenceIdentifier);
    if (!_prefetchedDownloadProperties.empty()) options.set("2", arrayOf(_prefetchedDownloadProperties));
    if (!_prefetchedDownloadExternalProperties.empty()) options.set("3", arrayOf(_prefetchedDownloadExternalProperties));
    return OBValue(options);
}

void VSDownloadManagerOptions::obRegister(OBRegistry& r) {
    r.def<VSDownloadManagerOptions, OBObject>("VSDownloadManagerOptions")
        .exposed("persistenceIdentifier", &VSDownloadManagerOptions::persistenceIdentifier)
        .exposed("shouldFilterExternalOriginatedDownloads", &VSDownloadManagerOptions::shouldFilterExternalOriginatedDownloads);
}
