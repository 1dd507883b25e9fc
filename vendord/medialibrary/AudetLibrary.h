#pragma once
// The daemon's side of the device's media library: imports library items in
// batches (a batch gathers what is scheduled within 5 seconds of its first
// item) or at once, removes what cancelled and deleted downloads left, deletes
// the tracks bought over the air (message 38) and keeps the account cache.
// Batches, removals and the account cache run on the library's serial queue,
// each under the daemon's keep-alive assertion "com.orivane.vendord.AudetLibrary".

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <vector>

class AudetLibraryItem;
class OBDispatchQueue;
class OBDispatchSource;
class OBError;
class OBRegistry;
class VM3MediaLibrary;
class VM3Track;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view AudetLibraryKeepAliveAssertion = "com.orivane.vendord.AudetLibrary";

class AudetLibrary : public OBObject {
public:
    static constexpr double BatchInterval = 5.0;

    // The shared library; null on a device of class 4, which has no media library.
    static AudetLibrary* deviceAudetLibrary();
    // Registers message 38 on the daemon's server.
    static void observeWyreServer(VSWyreServer* server);

    void scheduleLibraryItems(const std::vector<Ref<AudetLibraryItem>>& items);
    void scheduleLibraryItem(AudetLibraryItem* item);
    void commitScheduledLibraryItems();
    // Takes the download's placeholders out of the open batch: its finished file is imported at once, and a
    // placeholder imported after it would stand in the library as a second track that never gets a file.
    void unscheduleLibraryItemsWithDownloadIdentifier(const std::string& downloadIdentifier);
    // Import at once on the calling thread. The error, when asked for, is always set to none.
    bool addLibraryItems_error(const std::vector<Ref<AudetLibraryItem>>& items, Ref<OBError>* error);
    int64_t addLibraryItem_error(AudetLibraryItem* item, Ref<OBError>* error);
    void removeDownloadsWithIdentifiers_canceled(const std::vector<int64_t>& identifiers, bool canceled);
    void removeDownloadWithIdentifier_canceled(int64_t identifier, bool canceled);
    void deleteAllOTATracks();
    void setOrivaneIdentifier_forAccountIdentifier(const std::string& orivaneID, int64_t accountIdentifier);
    static void deleteAudetPurchaseWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    // Blocks until everything queued on the library so far has run (tests and tools).
    void waitForQueuedWork();
    // Whether a batch is open (its timer armed), read on the library's queue.
    bool hasOpenBatch();

    static void obRegister(OBRegistry&);

private:
    AudetLibrary();
    void _dispatchAsync(std::function<void(AudetLibrary&)> block);
    void _commitScheduledLibraryItems();
    bool _addLibraryItems_toLibrary_persistentIDs(const std::vector<Ref<AudetLibraryItem>>& items, VM3MediaLibrary* library,
                                                  std::vector<int64_t>* persistentIDs);
    void _postProcessItem_track(AudetLibraryItem* item, VM3Track* track, std::vector<std::pair<AudetLibraryItem*, Ref<VM3Track>>>& deferred);
    static void _setDownloadPropertiesForTrack_usingLibraryItem(VM3Track* track, AudetLibraryItem* item);
    static void _setAdditionalEntityPropertiesForTrack_usingLibraryItem(VM3Track* track, AudetLibraryItem* item);
    static bool _removeDownloadWithIdentifier_canceled_inLibrary(int64_t identifier, bool canceled, VM3MediaLibrary* library);
    // By-name entries of the downloads: items as dictionaries or objects, identifiers as numbers.
    void scheduleLibraryItemValues(const OBArray& items);
    void removeDownloadIdentifierValues_canceled(const OBArray& identifiers, bool canceled);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<AudetLibraryItem>> _scheduledItems;
    bool _hasScheduledItems = false;  // the batch's assertion is held
    Ref<OBDispatchSource> _scheduledItemTimer;
};
