#pragma once
// Keeps the device search index in step with the library: every indexable book is one item keyed
// by its asset id. A first pass resumes where the last one stopped (the index keeps how far it got
// as its client state), saves of the library reach it through a monitor and are gathered for five
// seconds, and the index may ask for everything or some items again. Only text values of bounded
// length go into an item, and only books whose asset ids are plain.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"
#include "platform/system/searchindex/PSSearchIndex.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBRegistry;
class PSSearchAttributeSet;
class PSSearchableItem;
class VXCoalescingCallBlock;
class VXManagedObjectIDMonitor;

class FLLibraryIndexer : public OBObject, public PSSearchIndexDelegate, public VXManagedObjectIDMonitorObserver {
public:
    using Completion = std::function<void()>;
    using AttributeSetCompletion = std::function<void(Ref<PSSearchAttributeSet>)>;
    // The book's progress text for the item's description; the book presenting flow gives the app's
    // own (set before the first item is made).
    using ProgressStringProvider = std::function<std::string(FLLibraryAsset*)>;

    // Starts a resume pass of the shared indexer unless the device turned indexing off.
    static void startIndexing();
    // Over the default library and the app's index "Library"; none without a default library.
    static FLLibraryIndexer* sharedInstance();
    static Ref<FLLibraryIndexer> makeWithLibrary_index(FLLibrary* library, Ref<PSSearchIndex> index);
    ~FLLibraryIndexer() override;

    // "searchableItemAttributeSetForBook:completion:": read from the asset on its context's thread;
    // the block runs on a global queue.
    static void searchableItemAttributeSetForBook_completion(FLLibraryAsset* book, AttributeSetCompletion completion);
    static void setProgressStringProvider(ProgressStringProvider provider);

    // A resume pass on the work queue; the completion (may be empty) runs once what it wrote is in
    // the index.
    void continueIndexing() { continueIndexingWithCompletion({}); }
    void continueIndexingWithCompletion(Completion completion);
    // Deletes the items of the given identifiers whose books are gone and indexes the others again
    // (the index's request for some items); the completion runs after.
    void reindexIdentifiers_completion(std::vector<std::string> identifiers, Completion completion);
    // "clientDataFromSearchableItem:": the client state a batch ending with the item stores.
    static OBData clientDataFromSearchableItem(PSSearchableItem* item);

    std::optional<OBDate> lastBatchDate() const;
    PSSearchIndex* index() const noexcept { return _index.get(); }
    VXCoalescingCallBlock* coalescingProcessChangedBooks() const noexcept { return _coalescing.get(); }

    // VXManagedObjectIDMonitorObserver
    void managedObjectBackgroundMonitor_willSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) override;
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) override;
    // PSSearchIndexDelegate
    void searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler(PSSearchIndex*, Acknowledgement ack) override;
    void searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler(
        PSSearchIndex*, std::vector<std::string> identifiers, Acknowledgement ack) override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryIndexer() = default;
    void setUp(FLLibrary* library, Ref<PSSearchIndex> index);

    // Read from the book where its context lives.
    static Ref<PSSearchAttributeSet> attributeSetForBook(FLLibraryAsset* book);
    Ref<PSSearchableItem> _searchableItemFromBook(FLLibraryAsset* book);
    static OBValue _clientStateDictionaryFromData(const std::optional<OBData>& data);
    static std::string _clientStateHash();
    void _indexStartingAtLastDateAdded(std::optional<OBDate> date, Completion completion);
    std::vector<std::string> _extractDeletedIdentifiersFromArray_moc(const std::vector<std::string>& identifiers,
                                                                     OBManagedObjectContext* context);
    void _reindexBooksWithAssetIDs_batch_moc(const std::vector<std::string>& assetIDs, bool batch,
                                             OBManagedObjectContext* context);
    void _reindexBooks_batch(const std::vector<Ref<FLLibraryAsset>>& books, bool batch);
    void _processChangedBooksWithCompletion(Completion completion);

    void resumePass();
    void flush(const std::vector<Ref<PSSearchableItem>>& items, bool withClientState, std::optional<OBDate> date);
    // On the index-sync queue: until the index has done what was asked of it so far.
    void waitForIndex();
    void announce(const std::vector<std::string>& identifiers, bool wait);
    void deleteFromIndex(const std::vector<std::string>& identifiers);
    void deleteAllFromIndex();

    Ref<FLLibrary> _library;
    Ref<PSSearchIndex> _index;
    Ref<OBDispatchQueue> _workQueue;
    Ref<OBDispatchQueue> _indexSync;
    Ref<VXManagedObjectIDMonitor> _libraryAssetMonitor;
    Ref<VXCoalescingCallBlock> _coalescing;
    mutable std::mutex _lock;  // the two lists and the date
    std::optional<OBDate> _lastBatchDate;
    std::vector<std::string> _changedBooks;
    std::vector<std::string> _deletedBooks;
};
