#pragma once
// Judges one queued download and sets it up for transfer: the verdict, the
// asset, the request with its headers and cookie, where the bytes go (a
// chunk-checked file, a streaming unzip, or an audio-visual asset task), the
// cellular, power and discretion settings and the session they share. It reads
// only the snapshots the enumeration made; the response goes to the output
// block on the operation's thread.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DownloadsSession;
class OBMutableURLRequest;
class OBURL;
class OBRegistry;
class PrepareDownloadResponse;
class VSDownloadPolicy;
class VSSQLiteQuery;

class PrepareDownloadOperation : public VIOperation, public VIStoreURLOperationDelegate {
public:
    using OutputBlock = std::function<void(PrepareDownloadOperation*, PrepareDownloadResponse*)>;
    using EnumerationBlock = std::function<void(PrepareDownloadOperation*, bool* stop)>;

    // The properties each snapshot is read with.
    static const std::vector<std::string>& downloadProperties();
    static const std::vector<std::string>& assetProperties();

    // How many download rows the enumeration holds at once.
    static constexpr size_t DownloadPageSize = 256;
    // One operation per download of the query that has a usable asset, in the query's order. The rows are read
    // a page at a time (their ids first), each page's operations handed out before the next page is read, so
    // a table of any size costs the enumeration its ids and one page of rows.
    static void enumerateOperationsWithDownloadQuery_session_usingBlock(VSSQLiteQuery* query, DownloadsSession* session,
                                                                        const EnumerationBlock& block);
    // The same over the ids given (of the query's rows, in their order), a page of rows at a time.
    static void enumerateOperationsWithDownloadIdentifiers_query_session_usingBlock(const std::vector<int64_t>& ids, VSSQLiteQuery* query,
                                                                                     DownloadsSession* session, const EnumerationBlock& block);
    // The rows of the query among the ids, snapshots in the query's order.
    static std::vector<Ref<VSMemoryEntity>> _downloadsWithIdentifiers_query_session(std::vector<int64_t> ids, VSSQLiteQuery* query,
                                                                                   DownloadsSession* session);
    static std::vector<Ref<VSMemoryEntity>> _mediaAssetsForDownloadIdentifier_session(int64_t downloadID, DownloadsSession* session);
    static Ref<PrepareDownloadOperation> _initWithDownload_mediaAssets_policy(Ref<VSMemoryEntity> download,
                                                                             std::vector<Ref<VSMemoryEntity>> mediaAssets,
                                                                             Ref<VSDownloadPolicy> policy);

    int64_t downloadIdentifier() const;
    bool ignoresDownloadHandler() const;
    void setIgnoresDownloadHandler(bool ignores);
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    static int64_t _URLSessionTaskPriorityForDownloadPriority(int64_t priority);
    static int64_t _URLSessionTaskPriorityForDownload(const VSMemoryEntity* download);

    // The size request's delegate: the headers are enough.
    void operation_didReceiveResponse(VIStoreURLOperation* operation, OBHTTPURLResponse* response) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PrepareDownloadOperation() = default;

    Ref<PrepareDownloadResponse> prepare();
    VSMemoryEntity* chooseAsset();
    void useLocalCacheServer(VSMemoryEntity* asset);
    bool hasFileForAsset(VSMemoryEntity* asset, bool* wasFlaggedDownloaded);
    // A file URL a client named (no store download) of a real file or folder in the user's folders.
    bool isClientFileOfUserFolders(const OBURL* url) const;
    bool isSharedBookInManifest() const;
    bool shouldCancelDuplicate() const;
    bool shouldCancelAutomaticDownload() const;
    bool sendsStoreHeaders(const VSMemoryEntity* asset);
    OBValue trustedDomains();
    OBValue downloadKeyCookie(const VSMemoryEntity* asset) const;
    int64_t requestAssetSize(VSMemoryEntity* asset);
    Ref<OBMutableURLRequest> newURLRequest(VSMemoryEntity* asset, bool* allowsCellular);
    bool allowsCellularAccess(const VSMemoryEntity* asset);
    OBDictionary mediaAssetOptions(const OBMutableURLRequest* request, bool allowsCellular, bool storeHeaders) const;
    void setDataConsumer(PrepareDownloadResponse* response, const VSMemoryEntity* asset, const OBMutableURLRequest* request) const;
    bool hasDiskSpace(PrepareDownloadResponse* response, const VSMemoryEntity* asset) const;
    std::optional<std::string> clientIdentifier() const;
    double transferProgressFraction(const VSMemoryEntity* asset) const;
    OBValue value(std::string_view property) const;
    std::string kind() const;
    int64_t automaticType() const;
    void finishPreparing(PrepareDownloadResponse* response);

    mutable std::mutex _fieldsLock;
    Ref<VSMemoryEntity> _download;
    std::vector<Ref<VSMemoryEntity>> _mediaAssets;
    Ref<VSDownloadPolicy> _policy;
    bool _ignoresDownloadHandler = false;
    OutputBlock _outputBlock;
    std::optional<OBValue> _trustedDomains;
    std::mutex _sizeLock;
    Ref<OBHTTPURLResponse> _sizeResponse;
};
