#pragma once
// The books that reach the app as files: a document another app handed over,
// the migrated-books folder, any file URL the library is asked to import.
// EPUB, PDF and textbook files are moved or unpacked into the purchases
// folder under one plain name, described from their own metadata and written
// into the untethered books plist, which owns them from then on. While a
// zipped book unpacks, it shows here as a downloading record with progress.

#include "FLLibraryDataSource.h"
#include "FLLibraryDataSourceCapabilities.h"
#include "FLPlistImportingAsset.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/fllibrary/FLExtractFileOperation.h"

#include <map>
#include <string>

class OBDispatchQueue;
class OBOperationQueue;
class OBRegistry;

// What takes files into the library.
class FLAssetImporting {
public:
    virtual ~FLAssetImporting() = default;
    virtual bool importURL_options_completion(OBURL* url, const OBDictionary& options, FLAssetCompletion completion) = 0;
    virtual void clearAgingDocumentInbox() = 0;
};

// One import between its start and its end; the extract operation carries it.
class FLPlistImportingOperationAttributes : public OBObject {
public:
    static Ref<FLPlistImportingOperationAttributes> initWithAssetID_contentType(std::string assetID, int16_t contentType);
    static Ref<FLPlistImportingOperationAttributes> initWithTemporaryAssetID_contentType(std::string temporaryAssetID,
                                                                                        int16_t contentType);
    std::string assetID, temporaryAssetID;
    int16_t contentType = 0;
    Ref<FLPlistImportingAsset> asset;
    FLAssetCompletion importCompletionBlock;
    std::string assetSourcePath;
    bool isZipArchive = false;

    // The identifier of the operation's book: the asset id, else the temporary one.
    const std::string& bookIdentifier() const { return assetID.empty() ? temporaryAssetID : assetID; }
    static void obRegister(OBRegistry&);

private:
    FLPlistImportingOperationAttributes() = default;
};

class FLLibraryDataSourcePlistImporting : public FLLibraryDataSource,
                                          public FLAssetImporting,
                                          public FLExtractFileOperationDelegate {
public:
    using ReloadCounterpartHandler = std::function<void()>;

    // "initWithMetadataCache:importingDelegate:": both kept weakly; makes the destination folder.
    static Ref<FLLibraryDataSourcePlistImporting> initWithMetadataCache_importingDelegate(OBObject* metadataCache,
                                                                                         OBObject* importingDelegate);
    ~FLLibraryDataSourcePlistImporting() override;

    // --- FLLibraryDataSource ----------------------------------------------------------------------
    bool canImportURL_options(OBURL* url, const OBDictionary& options) override;
    bool importURL_options_completion(OBURL* url, const OBDictionary& options, FLAssetCompletion completion) override;
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    // Imported books belong to the untethered plist: nothing to delete here.
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // --- FLAssetImporting -------------------------------------------------------------------------
    // Removes the inbox's regular files older than five minutes that no import in flight holds.
    void clearAgingDocumentInbox() override;

    // --- FLExtractFileOperationDelegate (finish and fail on the main thread) ---------------------
    void extractOperationDidFinish(FLExtractFileOperation* operation) override;
    void extractOperation_didFailWithError(FLExtractFileOperation* operation, OBError* error) override;
    void extractOperationDidUpdateProgress(FLExtractFileOperation* operation) override;

    Ref<OBObject> importingDelegate() const { return _importingDelegate.object(); }
    Ref<OBObject> plistWriter() const { return _plistWriter.object(); }
    void setPlistWriter(OBObject* writer) { _plistWriter.set(writer); }
    Ref<OBObject> metadataCache() const { return _metadataCache.object(); }
    ReloadCounterpartHandler reloadCounterpartHandler() const;
    void setReloadCounterpartHandler(ReloadCounterpartHandler handler);
    OBOperationQueue* assetImportingQueue() const { return _assetImportingQueue.get(); }
    // The inbox the clean-up walks: "Inbox" of the user's documents folder unless set (tests).
    std::string inboxPath() const;
    void setInboxPath(std::string path) { _inboxPath = std::move(path); }

    // "p_storeIdFromEpubDirectory:": the "itemId" of the folder's "MelodexMetadata.plist".
    static std::string p_storeIdFromEpubDirectory(const std::string& folder);
    static std::string p_itemIdStringFromPlistEntry(const OBValue& value);

    static void obRegister(OBRegistry&);

private:
    using Attributes = Ref<FLPlistImportingOperationAttributes>;
    FLLibraryDataSourcePlistImporting(OBObject* metadataCache, OBObject* importingDelegate);
    void q_import(Ref<OBURL> url, FLAssetCompletion completion);
    bool q_handBackPresentBook(const std::string& assetID, const std::string& sourcePath, const FLAssetCompletion& completion);
    // The same book handed in while its import runs: answered with that import's outcome, the file let go.
    bool q_joinImportInFlight(const std::string& assetID, const std::string& sourcePath, const FLAssetCompletion& completion);
    void q_startImport(const std::string& assetID, const std::string& sourcePath, FLAssetCompletion completion);
    std::string destinationPathFor(const std::string& sourcePath, Ref<OBError>* outError);
    void q_clearInbox();
    void work_finish(Attributes attributes, std::string destination);
    void fillFromBook(const Attributes& attributes, const std::string& destination, OBObject* helper);
    void failNoHelper(const Attributes& attributes, const std::string& destination);
    void endImport(const Attributes& attributes, Ref<OBObject> record, Ref<OBError> error, bool deleteSource);
    Attributes attributesOf(FLExtractFileOperation* operation) const;
    Attributes inFlight(const std::string& identifier);
    Ref<OBObject> coverFromArchive(const std::string& archivePath, Ref<OBError>* outError);

    OBWeakDelegate<FLAssetMetadataCaching> _metadataCache;
    OBWeakDelegate<FLAssetImportingDelegate> _importingDelegate;
    OBWeakDelegate<FLLibraryDataSourcePlistWriting> _plistWriter;
    mutable std::mutex _handlerLock;
    ReloadCounterpartHandler _reloadCounterpartHandler;
    Ref<OBOperationQueue> _assetImportingQueue;
    Ref<OBDispatchQueue> _ivarSerialQueue;
    Ref<OBDispatchQueue> _workQueue;
    std::map<std::string, Attributes> _importingOperationsInFlight;  // on _ivarSerialQueue
    std::string _inboxPath;
};
