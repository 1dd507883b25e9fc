#pragma once
// The app's audiobooks for a car head unit: the one data source and delegate of the playable-content manager.
// It builds the browse tree of the local audiobooks (the latest on top, then the recent books, by title, by
// author, by category and the user's collections, each book one shared entry of its chapters and a "resume"
// entry) in a background read-only context of the library, publishes it whole on its `sync` queue, rebuilds
// it (coalesced) when a local audiobook or a user collection is saved, and opens a chosen book, chapter or
// resume entry through the app's book presenter.
//
// A request for the tree before the first build waits for it, at most ten seconds and never on the main
// thread (there it gets what is published, none, and the car asks again after the reload).

#include "FLContentItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"
#include "platform/media/OBPlayableContentManager.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXAudiobookHelper;
class FLCollection;
class FLLibrary;
class FLLibraryAsset;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBMediaControlServer;
class OBMediaItem;
class OBPredicate;
class OBURL;
class VXCoalescingCallBlock;
class VXManagedObjectIDMonitor;

inline constexpr std::string_view FLPlayableContentManagerErrorDomain = "FLPlayableContentManagerErrorDomain";
inline constexpr int64_t FLPlayableContentManagerErrorNoAppDelegate = -1000;
inline constexpr int64_t FLPlayableContentManagerErrorNoContext = -1001;
inline constexpr int64_t FLPlayableContentManagerErrorNoAudiobook = -1002;
inline constexpr int64_t FLPlayableContentManagerErrorOpenFailed = -1003;
inline constexpr std::string_view FLPlayableContentNoAudiobooksIdentifier = "NO_AUDIO_BOOKS";

class FLPlayableContentManager : public OBObject,
                                 public OBPlayableContentDataSource,
                                 public OBPlayableContentDelegate,
                                 public VXManagedObjectIDMonitorObserver {
public:
    // How long a request for the tree waits for the first build.
    static constexpr double ForcedReloadTimeoutSeconds = 10;
    static constexpr size_t RecentBooksCount = 5;

    // "preWarm": the one instance, registered with the playable-content manager; its first build starts, and
    // the process serves the media control socket (car browse, play, queue; the remote commands).
    static void preWarm();
    // "teardown": detaches the instance from the playable-content manager (it stays).
    static void teardown();
    static FLPlayableContentManager* _sharedController();
    // A manager of its own (the shared one is made so), registered with the playable-content manager.
    static Ref<FLPlayableContentManager> make();
    ~FLPlayableContentManager() override;

    // --- The playable-content manager's requests ---------------------------------------------------------
    int64_t numberOfChildItemsAtIndexPath(OBIndexPath* indexPath) override;
    Ref<OBContentItem> contentItemAtIndexPath(OBIndexPath* indexPath) override;
    void beginLoadingChildItemsAtIndexPath_completionHandler(OBIndexPath* indexPath, std::function<void(Ref<OBError>)> done) override;
    bool childItemsDisplayPlaybackProgressAtIndexPath(OBIndexPath* indexPath) override;
    void playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(OBPlayableContentManager*, OBIndexPath* indexPath,
                                                                                       std::function<void(Ref<OBError>)> done) override;
    void playableContentManager_initializePlaybackQueueWithCompletionHandler(OBPlayableContentManager*,
                                                                           std::function<void(Ref<OBError>)> done) override;
    // What a started entry opens at: none for a resume or top-level entry (the saved place), else its chapter.
    static Ref<OBObject> playbackLocationForItem(FLContentItem* item);
    // The book presenter's options for a started entry; a car starting one while the app is not active opens
    // it without animation, before the welcome screen, playing at once.
    static OBDictionary playbackOptions(bool applicationActive);
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) override;

    // --- The tree --------------------------------------------------------------------------------------------
    Ref<FLContentItem> _itemAtPath(const std::vector<uint64_t>& path);
    // The published root list; with `force` and none published yet, first a rebuild, waited for (off the main
    // thread only, at most ForcedReloadTimeoutSeconds).
    std::optional<std::vector<Ref<FLContentItem>>> _orderedItemsWithForcedReload(bool force);
    // One full rebuild and publish; the completion follows the publish.
    void _reloadAndUpdateOrderedItemsWithCompletion(std::function<void()> completion);
    // The pending root list of a build in the context (the placeholder alone when there is nothing).
    std::vector<Ref<FLContentItem>> _reloadWithMOC(OBManagedObjectContext* context);
    // Asks for a rebuild (coalesced); the completion follows a rebuild that began after the request.
    void signalReload(std::function<void()> completion);
    // A rebuild after every save the monitors report (once per process).
    void _setupMonitors();
    size_t rebuildCount() const;

    // --- Entries ---------------------------------------------------------------------------------------------
    Ref<FLContentItem> _itemFromBook_topLevel(FLLibraryAsset* book, bool topLevel, OBManagedObjectContext* context);
    std::vector<Ref<FLContentItem>> _itemsFromBooks(const std::vector<Ref<FLLibraryAsset>>& books, OBManagedObjectContext* context);
    static std::string _assetPrefixForBook(FLLibraryAsset* book);
    Ref<DXAudiobookHelper> _helperForBook(FLLibraryAsset* book);
    Ref<OBObject> _pluginWithURL(OBURL* url);
    std::vector<Ref<FLContentItem>> _chaptersFromHelper(DXAudiobookHelper* helper, const std::string& prefix);
    static Ref<FLContentItem> _itemFromMediaItem_assetPrefix(OBMediaItem* item, const std::string& prefix);
    static Ref<OBMediaItem> _currentMediaItemFromQuery_offset(const std::vector<Ref<OBMediaItem>>& items, double* offset);
    static double _currentProgressFromQuery(const std::vector<Ref<OBMediaItem>>& items);
    static Ref<OBMediaItemArtwork> _artworkForItem(FLContentItem* item);

    // --- Sections --------------------------------------------------------------------------------------------
    static std::vector<Ref<FLLibraryAsset>> _fetchAudioBooks(OBManagedObjectContext* context, Ref<OBError>* error);
    Ref<FLContentItem> _allAudioBooksItemWithBooks_moc(const std::vector<Ref<FLLibraryAsset>>& books, OBManagedObjectContext* context);
    Ref<FLContentItem> _fetchBooksByTitle(OBManagedObjectContext* context);
    Ref<FLContentItem> _fetchBooksByAuthor(OBManagedObjectContext* context);
    Ref<FLContentItem> _fetchBooksByCategory(OBManagedObjectContext* context);
    Ref<FLContentItem> _fetchBooksByUnread(OBManagedObjectContext* context);
    Ref<FLContentItem> _itemFromCollection_moc(FLCollection* collection, OBManagedObjectContext* context);
    std::vector<Ref<FLContentItem>> _itemsFromCollectionsWithMOC(OBManagedObjectContext* context);
    static Ref<OBPredicate> _localAudiobookPredicate();
    static Ref<FLLibraryAsset> _fetchMostRecentAudioBookWithMoc_error(OBManagedObjectContext* context, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    FLPlayableContentManager();
    void attach();
    void _teardown();
    static Ref<FLContentItem> container(const std::string& identifier, const std::string& title, std::vector<Ref<FLContentItem>> children);
    Ref<FLContentItem> sectionOfBooks(const std::string& identifier, std::string_view titleKey, const std::vector<Ref<FLLibraryAsset>>& books,
                                      OBManagedObjectContext* context);
    void publish(std::vector<Ref<FLContentItem>> items);

    std::optional<std::vector<Ref<FLContentItem>>> _orderedItems;                // on `sync`
    std::map<std::string, Ref<FLContentItem>, std::less<>> _bookItemByAssetID;  // the build's own
    Ref<OBObject> _plugin;                                                       // on `sync`
    std::map<std::string, Ref<DXAudiobookHelper>, std::less<>> _helperCache;    // on `sync`
    Ref<VXCoalescingCallBlock> _coalescingReload;
    Ref<VXManagedObjectIDMonitor> _audiobooksMonitor, _collectionsMonitor;
    Weak<FLLibrary> _monitoredLibrary;
    Ref<OBMediaControlServer> _controlServer;  // the shared manager's, from preWarm to teardown
    Ref<OBDispatchQueue> _sync;
    mutable std::mutex _countLock;  // the rebuild count and the monitors
    size_t _rebuilds = 0;
};
