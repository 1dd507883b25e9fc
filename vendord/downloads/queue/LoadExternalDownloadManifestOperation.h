#pragma once
// Loads a download manifest a client (message 56) or a store push names, asks
// the user to confirm, adds its items to the downloads database in one write
// and answers the ids of what it added. The public format (any format but 1)
// is a property list fetched only over https, bounded in size and items; the
// purchase format (1) answers like the store's download queue and is loaded by
// the queue's load operation, without a prompt, its assets marked external.
// Application downloads are handed to the application-store daemon.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <vector>

class Download;
class ExternalDownloadManifest;
class OBHTTPURLResponse;
class OBRegistry;
class VSURLRequestProperties;

inline constexpr int64_t LoadExternalDownloadManifestPurchaseFormat = 1;

class LoadExternalDownloadManifestOperation : public VIOperation {
public:
    // The client's request as it travels: "URLRequest" (the manifest's address, or request properties),
    // "manifestFormat", "shouldHideUserPrompts". None when it names no request.
    static Ref<LoadExternalDownloadManifestOperation> initWithRequest(const OBValue& request);
    static Ref<LoadExternalDownloadManifestOperation> initWithURLRequest_manifestFormat(const VSURLRequestProperties* request,
                                                                                       int64_t format);

    Ref<ExternalDownloadManifest> manifest() const;
    int64_t manifestFormat() const;
    void setManifestFormat(int64_t format);
    bool shouldHideUserPrompts() const;
    void setShouldHideUserPrompts(bool hide);
    Ref<VSURLRequestProperties> URLRequest() const;
    void setURLRequest(const VSURLRequestProperties* request);
    std::vector<int64_t> downloadIDs() const;
    // {"validDownloads": the ids added, in order} when at least one was added; none otherwise.
    OBValue manifestResponse() const;

    // Message 56's operation: the frame's stand-in runs this one.
    static void installServiceRunner();
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    LoadExternalDownloadManifestOperation() = default;
    bool _loadPublicManifest(Ref<OBError>* outError);
    bool _loadPurchaseManifest(Ref<OBError>* outError);
    bool _showConfirmationPromptForManifest_response(const ExternalDownloadManifest* manifest, const OBHTTPURLResponse* response);
    void _showDialogForError(const OBError* error);
    void _processValidDownloads(const std::vector<Ref<Download>>& downloads);
    void _setManifest(Ref<ExternalDownloadManifest> manifest);

    mutable std::mutex _lock;
    Ref<VSURLRequestProperties> _urlRequest;
    int64_t _manifestFormat = 0;
    bool _shouldHideUserPrompts = false;
    Ref<ExternalDownloadManifest> _manifest;
    std::vector<int64_t> _downloadIDs;
};
