#pragma once
// An app's named index in the device search: items with attribute sets, deletions,
// announcements that items are about to change, and batches that end with the app's
// client state (read back at the next launch). Work runs on the index's serial queue;
// completions are called there. The index may ask its delegate to reindex everything or
// some items; such a request (from vyn-searchctl) reaches the running app through the
// notification hub and waits for the delegate's acknowledgement.

#include "PSSearchableItem.h"
#include "PSSearchIndexStore.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PSSearchIndex;

class PSSearchIndexDelegate {
public:
    using Acknowledgement = std::function<void()>;
    virtual ~PSSearchIndexDelegate() = default;
    virtual void searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler(PSSearchIndex* index,
                                                                                  Acknowledgement ack) = 0;
    virtual void searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler(
        PSSearchIndex* index, std::vector<std::string> identifiers, Acknowledgement ack) = 0;
};

// The hub's names: a request for the app, and its acknowledgement.
std::string PSSearchIndexReindexNotificationName(std::string_view app);
std::string PSSearchIndexReindexAcknowledgedNotificationName(std::string_view app);

class PSSearchIndex : public OBObject {
public:
    using Completion = std::function<void(const Ref<OBError>& error)>;
    using ClientStateCompletion = std::function<void(const std::optional<OBData>& state, const Ref<OBError>& error)>;

    // False once the device turned indexing off ("/var/mobile/Library/SearchIndex/Disabled").
    static bool isIndexingAvailable();
    // "initWithName:": the calling app's index of that name.
    static Ref<PSSearchIndex> initWithName(std::string name);
    static Ref<PSSearchIndex> initWithName_bundleIdentifier(std::string name, std::string bundleIdentifier,
                                                            std::string storePath = {});
    ~PSSearchIndex() override;

    const std::string& name() const noexcept { return _name; }
    const std::string& bundleIdentifier() const noexcept { return _app; }
    // "setIndexDelegate:": requests waiting for the app are delivered once there is one.
    void setIndexDelegate(OBObject* delegate);

    void indexSearchableItems_completionHandler(std::vector<Ref<PSSearchableItem>> items, Completion completion);
    void deleteSearchableItemsWithIdentifiers_completionHandler(std::vector<std::string> identifiers, Completion completion);
    void deleteAllSearchableItemsWithCompletionHandler(Completion completion);
    // Items with these identifiers are about to change.
    void announceChangesToItemsWithIdentifiers_completionHandler(std::vector<std::string> identifiers, Completion completion);
    // Changes between the two are applied together, with the client state, at the end.
    void beginIndexBatch();
    void endIndexBatchWithClientState_completionHandler(OBData clientState, Completion completion);
    void fetchLastClientStateWithCompletionHandler(ClientStateCompletion completion);

    static void obRegister(OBRegistry&);

private:
    PSSearchIndex(std::string name, std::string app, Ref<PSSearchIndexStore> store);
    void submit(PSSearchIndexChange change, Completion completion);
    void deliverPendingRequests();

    std::string _name;
    std::string _app;
    Ref<PSSearchIndexStore> _store;
    Ref<OBDispatchQueue> _queue;
    OBWeakDelegate<PSSearchIndexDelegate> _delegate;
    bool _inBatch = false;
    std::vector<PSSearchIndexChange> _batch;
    std::set<int64_t> _delivered;
    int _notifyToken = -1;
};
