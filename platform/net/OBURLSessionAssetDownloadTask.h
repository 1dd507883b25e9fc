#pragma once
// The audio-visual session's task: an asset's bytes go straight to the
// destination file the caller names, with the download task's delegate calls
// (progress, then the file's location, which here is the destination and
// stays) and, at its first response, the token naming the download. The options describing the asset are kept as given, for whoever
// reads them; nothing here interprets them.

#include "platform/core/OBValue.h"
#include "platform/net/OBURLSessionDownloadTask.h"

#include <atomic>
#include <cstdint>

class OBURL;

class OBURLSessionAssetDownloadTask : public OBURLSessionDownloadTask {
public:
    Ref<OBURL> URL() const;
    Ref<OBURL> destinationURL() const;
    const OBDictionary& options() const noexcept { return _options; }
    // The token naming this asset's download (never 0), once its first response came; 0 before.
    uint64_t downloadToken() const;

    static void obRegister(OBRegistry&);

private:
    friend class OBURLSession;
    OBURLSessionAssetDownloadTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                                  CompletionHandler completion)
        : OBURLSessionDownloadTask(session, identifier, request, std::move(completion)) {}
    void setOptions(OBDictionary options) { _options = std::move(options); }
    bool responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) override;
    void deliverToken(uint64_t token);

    OBDictionary _options;
    std::atomic<uint64_t> _downloadToken{0};
};
