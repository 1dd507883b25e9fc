#pragma once
// The audio-visual session's task: an asset's bytes go straight to the
// destination file the caller names, with the download task's delegate calls
// (progress, then the file's location, which here is the destination and
// stays). The options describing the asset are kept as given, for whoever
// reads them; nothing here interprets them.

#include "platform/core/OBValue.h"
#include "platform/net/OBURLSessionDownloadTask.h"

class OBURL;

class OBURLSessionAssetDownloadTask : public OBURLSessionDownloadTask {
public:
    Ref<OBURL> URL() const;
    Ref<OBURL> destinationURL() const;
    const OBDictionary& options() const noexcept { return _options; }

    static void obRegister(OBRegistry&);

private:
    friend class OBURLSession;
    OBURLSessionAssetDownloadTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                                  CompletionHandler completion)
        : OBURLSessionDownloadTask(session, identifier, request, std::move(completion)) {}
    void setOptions(OBDictionary options) { _options = std::move(options); }

    OBDictionary _options;
};
