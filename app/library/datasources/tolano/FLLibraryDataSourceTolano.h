#pragma once
// The user's purchases and preorders in the library, whether or not they are on
// the device: one record per purchase-history item of the signed-in store
// account, kept current by a monitor on the purchase-history cache. A purchase
// can be downloaded again through its source; deleting one hides it.
//
// The class holds all the behaviour; the purchases and preorders subclasses
// name themselves and narrow the items they take (`itemsPredicate`).

#include "app/library/Purchases/TolanoVLAPClientDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FLTolanoAsset;

class FLTolanoServerItem;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBPredicate;
class OBRegistry;
class TolanoVLAPClient;
class VXManagedObjectIDMonitor;

inline constexpr std::string_view kFLShowAllPurchasesKey = "FLShowAllPurchases";
// What the purchase-history sources let a losing record fill (store data, dates, purchases).
inline constexpr uint64_t kFLLibraryDataSourceTolanoPropagatedProperties = 0xfe;

class FLLibraryDataSourceTolano : public OBObject,
                                  public FLLibraryDataSourceProtocol,
                                  public VXManagedObjectIDMonitorObserver,
                                  public TolanoVLAPClientDelegate {
public:
    // "initWithIdentifier:": registers the source with the client's shared proxy.
    static Ref<FLLibraryDataSourceTolano> initWithIdentifier(std::string identifier);
    ~FLLibraryDataSourceTolano() override;

    // "isShowPurchasesEnabled" / "setShowPurchasesEnabled:": the user's choice, read by the library screen.
    static bool isShowPurchasesEnabled();
    static void setShowPurchasesEnabled(bool enabled);

    // --- FLLibraryDataSource ----------------------------------------------------------------------
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width,
                                                            double height, FLCoverCompletion completion) override;
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return true; }
    bool canMakeAssetsLocal() override { return true; }
    uint64_t propagateDataProperties() override { return kFLLibraryDataSourceTolanoPropagatedProperties; }
    Ref<FLLibrary> library() override;
    void setLibrary(FLLibrary* library) override;
    std::string identifier() override { return _identifier; }
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    bool isEnabled() override { return true; }

    // "fetchAssetIDsWithPredicate:completion:"
    void fetchAssetIDsWithPredicate_completion(Ref<OBPredicate> predicate, FLAssetIDsCompletion completion);

    // --- The monitor and the client ---------------------------------------------------------------
    void managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor* monitor,
                                                    VXManagedObjectIDMonitorChanges* changes) override;
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor* monitor,
                                                      VXManagedObjectIDMonitorChanges* changes) override;
    void clientDetectedStoreChange(TolanoVLAPClient* client) override;

    // --- Properties -------------------------------------------------------------------------------
    bool shouldReloadAfterAssetAdded() const noexcept { return _shouldReloadAfterAssetAdded; }
    void setShouldReloadAfterAssetAdded(bool reload) { _shouldReloadAfterAssetAdded = reload; }
    // An FLLibraryDataSourcePlistWriting object, held weakly: drops the entry of a purchase downloaded again.
    Ref<OBObject> plistWriter();
    void setPlistWriter(OBObject* writer);
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    // The purchase-history client the source reads (the shared one unless a tool or test sets its own).
    Ref<TolanoVLAPClient> client();
    void setClient(TolanoVLAPClient* client);

    // --- Item lookups, each in the given context ----------------------------------------------------
    Ref<FLTolanoServerItem> _serverItemForStoreID_moc(const std::string& storeID, OBManagedObjectContext* context);
    std::vector<Ref<FLTolanoServerItem>> _serverItemsForStoreIDSet_moc(const std::vector<std::string>& storeIDs,
                                                                      OBManagedObjectContext* context);
    FLAssetArray _tolanoAssetsForStoreIDs_moc(const std::vector<std::string>& storeIDs, OBManagedObjectContext* context);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    explicit FLLibraryDataSourceTolano(std::string identifier);
    void registerWithProxy();
    // The items this source takes: every item of the signed-in account, hidden ones included.
    virtual Ref<OBPredicate> itemsPredicate();
    // Those items with an expected date (preorders) or without one (purchases).
    Ref<OBPredicate> itemsWithExpectedDate(bool present);
    // A subclass's new source, registered with the proxy.
    template <class Source>
    static Ref<Source> adoptRegistered(Source* made) {
        Ref<Source> source = adopt(made);
        source->registerWithProxy();
        return source;
    }

private:
    using Changes = VXManagedObjectIDMonitorChanges;
    void async(std::function<void(FLLibraryDataSourceTolano&)> work);
    // On the source's queue.
    void q_processLibraryAssetChanges(Changes* changes);
    // Asks the store for the purchase again; the completion gets the record and the store's error.
    void downloadPurchase_record_completion(const std::string& parameters, Ref<FLTolanoAsset> record, FLAssetCompletion completion);
    Ref<FLTolanoServerItem> q_itemForLibraryAsset(FLLibraryAsset* asset, OBManagedObjectContext* context);

    const std::string _identifier;
    Ref<OBDispatchQueue> _dispatchQueue;
    std::atomic<int64_t> _rank{0};
    std::atomic<bool> _shouldReloadAfterAssetAdded{false};

    mutable std::mutex _fieldsLock;  // the library, the writer and the client
    Weak<FLLibrary> _library;
    Weak<OBObject> _plistWriter;
    Ref<TolanoVLAPClient> _client;

    // On the source's queue only.
    Ref<VXManagedObjectIDMonitor> _libraryAssetMonitor;
    FLAssetIDsCompletion _fetchCompletion;
};
