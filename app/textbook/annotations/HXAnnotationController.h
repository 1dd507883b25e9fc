#pragma once
// The highlights, notes and bookmarks of one open textbook, kept in the app's
// shared annotation store: this book's records picked out by fixed predicates
// (every value bound, never pasted into a predicate), immutable caches per
// content node built on demand, observers told when a node's annotations
// change, and the caches dropped when another party saves the store.
//
// Every write is an action inside an action group; the outermost group saves
// its actions in one store transaction and only then updates the caches and
// tells the observers, so neither a crash nor a failed save leaves a cache
// showing what the store lacks. The reader's edits are also undo groups, each
// one step of the window's undo manager. The document root makes one at load
// and tears it down at close.

#include "HXAnnotationAction.h"
#include "HXAnnotationCache.h"

#include "platform/core/OBValue.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class DXAnnotationProvider;
class HXBookVersion;
class HXAnnotationChangeList;
class HXAnnotationUndoGroup;
class HXDocumentNavigationModel;
class HXDocumentRoot;
class HXModelContentNode;
class HXModelNode;
class HXMutableAnnotation;
class HXWPStorage;
class OBEntityDescription;
class OBFetchRequest;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBNotification;
class OBPredicate;
class OBUndoManager;

// The key records no node of the book owns are filed under.
inline constexpr std::string_view HXDornoAnnotationLostOrphans = "HXDornoAnnotationLostOrphans";
inline constexpr std::string_view HXDornoAnnotationAllBookmarks = "HXDornoAnnotationAllBookmarks";
inline constexpr std::string_view HXAnnotationStorageAnchorUndoContextKey = "HXAnnotationStorageAnchorUndoContextKey";

// An object told when a content node's annotations change (null: the records no node owns).
class HXAnnotationObserver {
public:
    virtual ~HXAnnotationObserver() = default;
    virtual void annotationsUpdatedForContentNode(HXModelContentNode* node) = 0;  // "annotationsUpdatedForContentNode:"
};

// An object told around each undo and redo, with the undo group's context.
class HXAnnotationUndoObserver {
public:
    virtual ~HXAnnotationUndoObserver() = default;
    virtual void annotationsWillUpdateWithUndoContext(const OBDictionary& context) = 0;
    virtual void annotationsDidUpdateWithUndoContext(const OBDictionary& context) = 0;
};

class HXAnnotationController : public OBObject, public HXAnnotationHost {
public:
    using List = HXAnnotationCache::List;

    static Ref<HXAnnotationController> make();
    ~HXAnnotationController() override;
    // "initWithAnnotationProvider:documentNavigationModel:": the store (retained) and the book's
    // navigation model (not retained: the root owns both).
    void initWithAnnotationProvider_documentNavigationModel(OBObject* provider, OBObject* navigationModel);
    Ref<OBObject> annotationProvider() const;
    Ref<OBObject> documentNavigationModel() const;
    Ref<HXDocumentRoot> documentRoot() const;
    // This book's annotation asset ID, from the book description; empty (reported) while it has none.
    std::string annotationID();

    void setAnnotationsReadEnabled(bool enabled);
    void setAnnotationsWriteEnabled(bool enabled);
    bool annotationsReadEnabled() const;
    bool annotationsWriteEnabled() const;
    bool canReadAnnotations() const { return annotationsReadEnabled(); }
    bool canModifyAnnotations() const { return annotationsWriteEnabled(); }
    int32_t currentAnnotationStyle() const;
    void setCurrentAnnotationStyle(int32_t style);
    // "teardown": observers dropped, undo steps removed from the undo manager, store saves no longer heard.
    void teardown();

    // The predicates (null while the book has no annotation ID).
    Ref<OBPredicate> basePredicate();
    Ref<OBPredicate> rangePredicate();
    Ref<OBPredicate> pointPredicate();
    Ref<OBPredicate> globalPredicate();
    Ref<OBPredicate> nonOrphanedPredicate();
    Ref<OBPredicate> orphanedPredicate();
    Ref<OBPredicate> nonOrphanedRangePredicate();
    Ref<OBPredicate> orphanedRangePredicate();
    Ref<OBPredicate> nonSponsoredPredicate();
    Ref<OBPredicate> nonSponsoredNonOrphanedPredicate();
    Ref<OBPredicate> nonCurrentVersionPredicate();
    Ref<OBFetchRequest> annotationRequestForAllNotes();
    Ref<OBFetchRequest> annotationRequestForNonOrphanedNotes();
    Ref<OBFetchRequest> annotationRequestForOrphanedNotes();
    Ref<OBFetchRequest> annotationRequestForNonSponsoredNonOrphaned();
    Ref<OBFetchRequest> annotationRequestForSearchText(const std::string& text);
    Ref<OBFetchRequest> annotationRequestForNonOrphanedSearchText(const std::string& text);
    Ref<OBFetchRequest> annotationRequestForOrphanedSearchText(const std::string& text);
    Ref<OBFetchRequest> annotationRequestForStorageID(const std::string& storageUID);

    // "cachedAnnotationsForContentNode:": the node's cache (null node: the records no node owns).
    Ref<HXAnnotationCache> cachedAnnotationsForContentNode(HXModelContentNode* node);
    void registerAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node);
    void unregisterAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node);
    // Every highlight of the book (from any thread).
    List allAnnotations();
    Ref<HXCachedAnnotation> annotationWithUuid(const std::string& uuid);
    Ref<HXModelNode> contentNodeForAnnotation(const HXAnnotation* annotation) const;
    List cachedAnnotationsForFetchRequest_migrateIfNecessary(OBFetchRequest* request, bool migrate);
    uint64_t nonOrphanedAnnotationCount();
    Ref<HXAnnotationCache> cachedAnnotationsForAnnotations_withFilter(const List& annotations,
                                                                     const std::function<bool(HXCachedAnnotation*)>& filter);
    Ref<HXAnnotationCache> cachedAnnotationsForAnnotations_filteredWithContentNode(const List& annotations, HXModelContentNode* node);
    Ref<HXCachedAnnotation> modifiedAnnotation_withChapterTitle_physicalPageNumber(OBObject* annotation, std::optional<std::string> title,
                                                                                  std::optional<std::string> pageNumber);
    Ref<HXCachedAnnotation> temporaryAnnotationForStorage_contentNode_withRange_style(HXWPStorage* storage, HXModelContentNode* node,
                                                                                     OBRange range, int32_t style);
    Ref<HXCachedAnnotation> temporaryAnnotationForStorage_contentNode_withRange_style_chapterTitle(
        HXWPStorage* storage, HXModelContentNode* node, OBRange range, int32_t style, std::optional<std::string> chapterTitle);
    // A fetched-results object's snapshot, without content node; null for anything but a stored annotation.
    Ref<HXCachedAnnotation> cachedAnnotationForFetchedObject(OBObject* object);
    // The store's entity "DXAnnotation".
    Ref<OBEntityDescription> storageAnnotationEntity() const;

    // --- Edits (main thread), each one undo step.
    // "addAnnotationForStorage:range:contentNode:style:undoContext:": a new highlight, or an existing one it extends.
    Ref<HXCachedAnnotation> addAnnotationForStorage_range_contentNode_style_undoContext(HXWPStorage* storage, OBRange range,
                                                                                       HXModelContentNode* node, int32_t style,
                                                                                       const OBDictionary& undoContext);
    void destroyAnnotations_undoContext(const List& annotations, const OBDictionary& undoContext);
    void destroyAnnotation_undoContext(HXCachedAnnotation* annotation, const OBDictionary& undoContext);
    Ref<HXCachedAnnotation> modifyAnnotation_undoContext_undoActionName_withBlock(
        HXCachedAnnotation* annotation, const OBDictionary& undoContext, const std::string& actionName,
        const std::function<void(HXMutableAnnotation*)>& block);
    Ref<HXCachedAnnotation> modifyAnnotation_withNoteText_undoContext(HXCachedAnnotation* annotation, const std::string& note,
                                                                     const OBDictionary& undoContext);
    Ref<HXCachedAnnotation> modifyAnnotation_withStyle_undoContext(HXCachedAnnotation* annotation, int32_t style,
                                                                  const OBDictionary& undoContext);
    void registerWithUndoManager(OBUndoManager* manager);
    void unregisterWithUndoManager(OBUndoManager* manager);
    void registerAnnotationUndoObserver(OBObject* observer);
    void unregisterAnnotationUndoObserver(OBObject* observer);
    OBUndoManager* undoManager() const noexcept { return _undoManager.get(); }

    // "annotationForUUID:includeDeleted:moc:"
    Ref<DXAnnotation> annotationForUUID_includeDeleted_moc(const std::string& uuid, bool includeDeleted,
                                                           OBManagedObjectContext* moc) override;

    // Steps the bookmark, reading-location and migration code uses: one group saves once at its outermost close.
    void p_openActionGroup();
    void p_closeActionGroupWithContext(OBManagedObjectContext* moc);
    // Null when writing is off and not ignored; else commits it (and adds it to the open undo group).
    void p_performAction_undoable_moc(OBObject* action, bool undoable, OBManagedObjectContext* moc);
    void p_beginIgnoringWritability();
    void p_endIgnoringWritability();
    Ref<OBManagedObjectContext> p_newContext() const;
    // "p_managedObjectContextDidSaveNotification:"
    void p_managedObjectContextDidSaveNotification(OBNotification* notification);
    // The undo manager's step for a group.
    void p_undoAnnotationGroup(HXAnnotationUndoGroup* group);
    void p_redoAnnotationGroup(HXAnnotationUndoGroup* group);

    // ==== Bookmarks and the reading location (HXAnnotationController+Bookmarks.cpp) ====
    // Bookmark edits are not undoable; the reading location is written even while writing is off.
    void bookmarkPageInfo_anchor(OBObject* pageInfo, OBObject* anchor);
    void bookmarkAbsolutePhysicalPage_anchor(uint64_t page, OBObject* anchor);
    // OBNotFound: the page info's body range picks the bookmarks; else the stored page index does.
    void unbookmarkPageInfo_absolutePageIndex(OBObject* pageInfo, uint64_t page);
    void removeBookmark(OBObject* bookmark);
    bool isPageInfoBookmarked(OBObject* pageInfo);
    bool isPageInfoHighlightedWithNotes(OBObject* pageInfo);
    bool isAbsolutePhysicalPageBookmarked(uint64_t page);
    bool isAbsolutePhysicalPageHighlightedWithNotes(uint64_t page);
    // The bookmark menu's list of the whole book; null while reading is off.
    Ref<OBObject> allBookmarksFetchedResultsController();
    Ref<OBFetchRequest> allBookmarksFetchRequest();
    // The book-wide list, the bookmark-provider answers.
    List allBookmarkIdentifiers();
    uint64_t numberOfBookmarks();
    void destroyBookmarkForIdentifier(OBObject* bookmark);
    bool canModifyBookmarks() const { return canModifyAnnotations(); }
    void registerBookmarkObserver(OBObject* observer);
    void unregisterBookmarkObserver(OBObject* observer);
    // The reading location: an HXPageLocation through the first pointer, the page history's dictionary
    // through the second; NO only without the first.
    bool getPlaceholder_andPageHistory(Ref<OBObject>* placeholder, OBValue* history);
    Ref<OBObject> placeholder();
    // A float number, or null without a reading location.
    OBValue readingProgressHighwaterMark();
    // A null location removes the reading location.
    void setPlaceholder_pageHistoryDictionary_withContentNode(OBObject* location, OBValue history, OBObject* node);
    Ref<OBFetchRequest> placeholderFetchRequest();

private:
    Ref<HXAnnotationCache> p_allBookmarksCache();
    void p_removeBookmarks(const List& bookmarks);
    void p_addBookmark(uint64_t page, OBObject* anchor);
    Ref<DXAnnotation> p_firstPlaceholder(OBManagedObjectContext* moc, std::vector<Ref<DXAnnotation>>* all = nullptr);
    // Keeps the book-wide bookmark snapshots current after a save, and drops their cache.
    void p_applyChangeListToAllBookmarks(HXAnnotationChangeList* list, OBManagedObjectContext* moc);
    std::vector<Weak<OBObject>> mBookmarkObservers;
    // Called by obRegister, once the class is defined.
    static void obRegisterBookmarks(OBRegistry&);
    // ==== end of bookmarks and the reading location ====

public:
    static void obRegister(OBRegistry&);

    // --- Migration across book versions (HXAnnotationController+Migration.cpp) ---------------------
    // The book's own version, from the root's properties (null without one).
    Ref<HXBookVersion> currentBookVersion();
    // The book-version test: the book's version is valid and the record's is invalid or older.
    bool annotationNeedsBookVersionMigration(DXAnnotation* annotation);
    bool cachedAnnotationNeedsBookVersionMigration(const HXAnnotation* annotation);
    bool annotationListNeedsMigration(const List& annotations);
    // The schema test: the record's schema version is older than the current one.
    static bool annotationNeedsSchemaMigration(DXAnnotation* annotation);
    // "p_migrateAnnotationIfNecessary:moc:": one record placed again or orphaned, then stamped; YES when changed.
    bool p_migrateAnnotationIfNecessary_moc(DXAnnotation* annotation, OBManagedObjectContext* moc);
    // A fetch's records migrated inside one action group (one save); deleted ones dropped from the list.
    void p_migrateFetchedAnnotations_moc(std::vector<Ref<DXAnnotation>>& records, OBManagedObjectContext* moc);
    void ensureNonSponsoredAnnotationsAreMigrated();
    // "rescueDanglingAnnotationsWithDocumentRoot:": records of an older book version moved to the storage their
    // text is found in now, by the book's text locator (absent until the notes code supplies it: nothing moves).
    // Main thread. It returns at once: the locator, which may wait for the book's search index, is made and asked
    // off the main thread, and the records are placed and saved back on it. Until then fetches hand records out
    // unmigrated; when no locator could be made (the index did not load in time) they stay so for this open,
    // and the migration is tried again at the next one.
    void rescueDanglingAnnotationsWithDocumentRoot(OBObject* documentRoot);
    // While a rescue holds the migration back.
    bool isMigrationHeld() const noexcept { return _migrationHeld; }
    // "maxAnnotationAssetVersion": the newest book version among the book's records (deleted ones too), or null.
    Ref<HXBookVersion> maxAnnotationAssetVersion();
    static void obRegisterMigration(OBRegistry& r);

private:
    // While a fetch's records migrate, its context and its records by UUID: each action finds its record
    // here instead of fetching it again. Only the migrating thread uses that context.
    std::atomic<OBManagedObjectContext*> _migratingContext{nullptr};
    std::unordered_map<std::string, DXAnnotation*> _migratingRecords;
    DXAnnotation* migratingRecord(const std::string& uuid, bool includeDeleted, OBManagedObjectContext* moc) const;
    // --- End of migration ---------------------------------------------------------------------------

private:
    struct Predicates;
    struct NodeState {
        std::optional<std::map<std::string, Ref<OBManagedObjectID>>> records;
        std::optional<std::map<std::string, Ref<HXCachedAnnotation>>> snapshots;
        Ref<HXAnnotationCache> cache;
    };

    HXAnnotationController();
    DXAnnotationProvider* provider() const;
    const Predicates* predicates();
    Ref<OBFetchRequest> request(Ref<OBPredicate> predicate, bool descending = true);
    std::vector<Ref<DXAnnotation>> fetch(OBFetchRequest* request, OBManagedObjectContext* moc, bool migrate);
    static std::string keyOf(const HXModelNode* node);
    Ref<HXModelNode> nodeForKey(const std::string& key) const;
    Ref<HXAnnotationCache> cacheForKey(const std::string& key, HXModelNode* node);
    std::map<std::string, Ref<DXAnnotation>> recordsForKey(const std::string& key, HXModelNode* node, OBManagedObjectContext* moc);
    Ref<DXAnnotation> recordOfSnapshot(HXCachedAnnotation* annotation, OBManagedObjectContext* moc);
    void invalidate();
    void notify(const std::vector<std::string>& keys);
    bool processChangeList(HXAnnotationChangeList* list, OBManagedObjectContext* moc);
    void applyChangeListToCaches(HXAnnotationChangeList* list, OBManagedObjectContext* moc, std::vector<std::string>& changedKeys);
    void clearUndoActions();
    void openUndoGroup(OBDictionary context, const std::string& actionName);
    void closeUndoGroup();
    void replayGroup(HXAnnotationUndoGroup* group, bool undo);
    OBDictionary undoContextWithAnchor(const OBDictionary& context, OBObject* anchor) const;
    Ref<DXAnnotation> extendExistingHighlight(HXWPStorage* storage, OBRange range, HXModelContentNode* node, int32_t style,
                                              OBManagedObjectContext* moc);
    Ref<OBObject> makeInsert(int32_t type, int32_t style, uint64_t page, OBRange range, HXWPStorage* storage,
                             HXModelContentNode* node, std::function<void(DXAnnotation*)> block);
    Ref<OBObject> makeUpdate(DXAnnotation* annotation, HXModelContentNode* node, std::function<void(DXAnnotation*)> block);
    bool checkMainThread(const char* method) const;
    struct RescueQuery;
    struct RescuePlacement;
    void p_finishRescue(const std::optional<std::vector<RescuePlacement>>& placements);

    mutable std::recursive_mutex _lock;
    // Raised by every edit of the caches and every invalidation, under the lock: a read begun before one keeps nothing.
    uint64_t _cacheEdits = 0;
    Ref<OBObject> mAnnotationProvider;
    Weak<OBObject> mDocumentNavModel;
    std::string mAnnotationID;
    std::unique_ptr<Predicates> _predicates;
    int32_t mCurrentStyle = 3;
    bool mAnnotationsReadEnabled = true, mAnnotationsWriteEnabled = true;
    std::map<std::string, std::vector<Weak<OBObject>>> mObservers;
    std::map<std::string, NodeState> _nodes;
    // Undo and writing: main thread only.
    Ref<OBUndoManager> _undoManager;
    std::vector<Weak<OBObject>> mUndoObservers;
    Ref<HXAnnotationUndoGroup> mCurrentUndoGroup;
    bool _undoGroupSaveFailed = false;
    uint64_t mCurrentChangeGroupDepth = 0;
    Ref<HXAnnotationChangeList> mCurrentChangeList;
    bool mIgnoringWritability = false;
    std::atomic<bool> _migrationHeld{false};
    Ref<OBManagedObjectContext> lastCommitMoc;
    // Our own saves whose notice has not come yet: notices come later, on the main queue, so one
    // that arrives after a later commit is still ours.
    std::vector<Ref<OBManagedObjectContext>> _ownSaves;
    Ref<OBObject> managedObjectContextSaveObserver;
};
