/*
 * Keeps the media library in step with the store's downloads: it imports items, attaches files and
 * artwork to tracks, and removes downloads and purchases. Scheduled items gather on the dispatch
 * queue until a timer or a commit hands them to the import path, which direct calls run on their
 * own thread. That path runs the importer, then post-processes the items in one database
 * transaction, and last deletes files whose tracks kept their own. The scheduled list, its flag
 * and its timer have no lock and are touched only on the queue.
 */
#include "vendord/medialibrary/AudetLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/vm3/VM3AccountCacheDatabase.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3Functions.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/Daemon.h"
#include "vendord/medialibrary/AudetLibraryItem.h"
#include "vendord/medialibrary/AudetLibraryVM3TrackImporter.h"

#include <filesystem>

OB_REGISTERS(AudetLibrary);

namespace {

constexpr std::string_view kClassName = "AudetLibrary";
constexpr int64_t kMusicMediaType = 8;

// Tracks hold the download identifier as text, so the number is compared in decimal form: 42 finds
// "42" but not "042". The answer is null when no track matches.
Ref<VM3Track> trackWithDownloadIdentifier(int64_t identifier, VM3MediaLibrary* library) {
    auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyDownloadIdentifier,
                                                                               OBValue(std::to_string(identifier)));
    return VM3Track::anyInLibrary_predicate(Ref<VM3MediaLibrary>(library), predicate.get());
}

// Only the folder directly above the file counts: /media/Music/F01/song.m4a gives F01, and a bare
// song.m4a gives an empty name.
std::string folderNameOfMediaPath(const std::string& path) {
    return std::filesystem::path(path).parent_path().filename().string();
}

}  // namespace

AudetLibrary::AudetLibrary() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.AudetLibrary")) {}

AudetLibrary* AudetLibrary::deviceAudetLibrary() {
    // Decided on the first call and kept for the life of the process. Device class 4 gets no
    // library, so callers must expect null. The object is never freed, which lets queued blocks
    // and the timer handler hold it by plain pointer or reference.
    static AudetLibrary* library = [] {
        OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
        const int64_t number = deviceClass.isNumber() ? deviceClass.longLongValue() : -1;
        return number == 4 ? nullptr : adopt(new AudetLibrary()).leak();
    }();
    return library;
}

void AudetLibrary::observeWyreServer(VSWyreServer* server) {
    if (!deviceAudetLibrary() || !server) return;
    server->addObserver_selector_forMessage(obClassNamed("AudetLibrary"), obSel("deleteAudetPurchaseWithMessage:connection:"), 38);
}

void AudetLibrary::_dispatchAsync(std::function<void(AudetLibrary&)> block) {
    // Taken before the block is queued, so the daemon is already held while the work waits its
    // turn, and released only after the block has returned.
    Daemon::daemon()->takeKeepAliveAssertion(std::string(AudetLibraryKeepAliveAssertion));
    obDispatchAsync(_dispatchQueue.get(), [this, block = std::move(block)] {
        block(*this);
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(AudetLibraryKeepAliveAssertion));
    });
}

// --- batches -------------------------------------------------------------------------

void AudetLibrary::scheduleLibraryItems(const std::vector<Ref<AudetLibraryItem>>& items) {
    if (items.empty()) return;
    VSDebugLog(2, "%@: Scheduling %lu Audet library items", std::string(kClassName), (unsigned long)items.size());
    std::vector<Ref<AudetLibraryItem>> copies;
    for (const auto& item : items)
        if (item) copies.push_back(item->copy());
    _dispatchAsync([copies = std::move(copies)](AudetLibrary& library) {
        // The flag, not the list, records that the batch holds an assertion, because unscheduling
        // can empty the list before the commit. The block that runs this holds another one under
        // the same name, so the code relies on takes being counted.
        if (!library._hasScheduledItems) {
            // The batch holds the daemon until it is imported.
            Daemon::daemon()->takeKeepAliveAssertion(std::string(AudetLibraryKeepAliveAssertion));
            library._hasScheduledItems = true;
        }
        library._scheduledItems.insert(library._scheduledItems.end(), copies.begin(), copies.end());
        // The wait runs from the first item of a batch and later ones do not extend it: items
        // added at 0 and at half of BatchInterval are both imported after one BatchInterval. The
        // timer targets the library's queue, where the batch's state may be touched.
        if (library._scheduledItemTimer) return;
        library._scheduledItemTimer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, library._dispatchQueue.get());
        library._scheduledItemTimer->setTimer(obDispatchTimeAfterSeconds(BatchInterval), OBDispatchTimeForever, 0);
        library._scheduledItemTimer->setEventHandler([&library] { library._commitScheduledLibraryItems(); });
        library._scheduledItemTimer->resume();
    });
}

void AudetLibrary::scheduleLibraryItem(AudetLibraryItem* item) {
    if (item) scheduleLibraryItems({Ref<AudetLibraryItem>(item)});
}

void AudetLibrary::commitScheduledLibraryItems() {
    _dispatchAsync([](AudetLibrary& library) { library._commitScheduledLibraryItems(); });
}

void AudetLibrary::unscheduleLibraryItemsWithDownloadIdentifier(const std::string& downloadIdentifier) {
    // An empty identifier would match every downloading item that has none.
    if (downloadIdentifier.empty()) return;
    // Waits for its turn, so a commit already running ends first. It must not be called from the
    // queue itself, where it would wait for its own caller.
    obDispatchSync(_dispatchQueue.get(), [&] {
        std::erase_if(_scheduledItems, [&](const Ref<AudetLibraryItem>& item) {
            return item->isDownloading() && item->itemDownloadIdentifier() == downloadIdentifier;
        });
    });
}

void AudetLibrary::_commitScheduledLibraryItems() {
    // An open batch may have lost all its items to unscheduling, so the assertion and the timer
    // are dealt with outside this test.
    if (!_scheduledItems.empty()) {
        VSDebugLog(2, "%@: Adding %lu scheduled Audet library items", std::string(kClassName), (unsigned long)_scheduledItems.size());
        std::vector<Ref<AudetLibraryItem>> batch = std::move(_scheduledItems);
        _scheduledItems.clear();
        addLibraryItems_error(batch, nullptr);
    }
    if (_hasScheduledItems) {
        _hasScheduledItems = false;
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(AudetLibraryKeepAliveAssertion));
    }
    // A null timer marks the batch as closed, so the next scheduled item starts a new one. After
    // an explicit commit the cancel also keeps the old timer from committing that next batch
    // early.
    if (_scheduledItemTimer) {
        _scheduledItemTimer->cancel();
        _scheduledItemTimer = nullptr;
    }
}

bool AudetLibrary::hasOpenBatch() {
    bool open = false;
    obDispatchSync(_dispatchQueue.get(), [&] { open = _scheduledItemTimer != nullptr; });
    return open;
}

void AudetLibrary::waitForQueuedWork() {
    // The empty block runs after those queued before it, so its return means they are done. A
    // batch whose timer has not fired is not waited for.
    obDispatchSync(_dispatchQueue.get(), [] {});
}

// --- import --------------------------------------------------------------------------

bool AudetLibrary::addLibraryItems_error(const std::vector<Ref<AudetLibraryItem>>& items, Ref<OBError>* error) {
    if (error) *error = nullptr;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    return library && _addLibraryItems_toLibrary_persistentIDs(items, library.get(), nullptr);
}

int64_t AudetLibrary::addLibraryItem_error(AudetLibraryItem* item, Ref<OBError>* error) {
    if (error) *error = nullptr;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    std::vector<int64_t> pids;
    // The answer 0 covers a missing item, a missing library and a failed import alike. On success
    // the list has one number for each item passed in.
    if (!item || !library || !_addLibraryItems_toLibrary_persistentIDs({Ref<AudetLibraryItem>(item)}, library.get(), &pids)) return 0;
    return pids.empty() ? 0 : pids[0];
}

bool AudetLibrary::_addLibraryItems_toLibrary_persistentIDs(const std::vector<Ref<AudetLibraryItem>>& items, VM3MediaLibrary* library,
                                                            std::vector<int64_t>* persistentIDs) {
    // The importer gets only the items that need it, but post-processing covers the skipped ones
    // too. For a music item with identifier 5 followed by one with 0, imports holds just the
    // second, and persistentIDs ends as 5 and then the new number.
    std::vector<Ref<AudetLibraryItem>> imports;
    for (const auto& item : items) {
        Ref<StoreDownload> metadata = item->itemMetadata();
        const int64_t pid = item->libraryPersistentIdentifier();
        VSDebugLog(3, "%@: importing item with existing library pid %lld", std::string(kClassName), (long long)pid);
        if (AudetLibraryItem::mediaTypeForStoreDownload(metadata.get()) == kMusicMediaType && pid != 0) {
            VSDebugLog(2, "%@: skipping import of item with existing library pid %lld", std::string(kClassName), (long long)pid);
            continue;
        }
        imports.push_back(item);
    }
    if (!imports.empty()) {
        std::vector<int64_t> pids;
        const bool imported = AudetLibraryVM3TrackImporter::make()->importLibraryItems_intoLibrary_persistentIDs(imports, library, pids);
        VSDebugLog(2, "%@: import %s", std::string(kClassName), imported ? "succeeded" : "failed");
        if (!imported) return false;
        // The numbers run parallel to imports, not to items. Writing them into the caller's own
        // objects is how the loop below, and a caller that kept its item, learn them.
        for (size_t i = 0; i < imports.size(); ++i) imports[i]->setLibraryPersistentIdentifier(pids[i]);
    }
    // One write for the whole batch: the tracks' files, artwork and marks go in together.
    std::vector<std::pair<AudetLibraryItem*, Ref<VM3Track>>> deferred;
    std::set<std::string> refusedFiles;
    library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        for (size_t i = 0; i < items.size(); ++i) {
            AudetLibraryItem* item = items[i].get();
            const int64_t pid = item->libraryPersistentIdentifier();
            if (persistentIDs) persistentIDs->push_back(pid);
            VSDebugLog(3, "%@: post process item %d. pid=%lld", std::string(kClassName), int(i), (long long)pid);
            Ref<VM3Track> track = VM3Track::initWithPersistentID_inLibrary(pid, Ref<VM3MediaLibrary>(library));
            _setAdditionalEntityPropertiesForTrack_usingLibraryItem(track.get(), item);
            _postProcessItem_track(item, track.get(), deferred);
            // Post-processing appends an item exactly when its track is to take the new file, so
            // the last entry tells whether this one was accepted. If not, its file is noted for
            // deletion.
            if (!item->itemMediaPath().empty() && (deferred.empty() || deferred.back().first != item))
                refusedFiles.insert(item->itemMediaPath());
        }
        // Locations are written in a second loop, so the choices made above rest on what the
        // tracks held before any of these writes.
        for (auto& [item, track] : deferred) {
            VSDebugLog(3, "%@: Setting location data for track: %lld", std::string(kClassName), (long long)track->persistentID());
            if (item->hasItemArtwork()) track->populateArtworkCacheWithArtworkData(item->itemArtworkData());
            track->populateLocationPropertiesWithPath_protectionType(item->itemMediaPath(), item->protectionType());
            Ref<StoreDownload> metadata = item->itemMetadata();
            OBValue family = metadata ? metadata->familyAccountIdentifier() : OBValue();
            // Without a numeric family account 0 is written, which clears an earlier one. While
            // the property is not 0, the track's file gives way to any new copy in a later import.
            track->setValue_forProperty(family.isNumber() ? OBValue(family.longLongValue()) : OBValue(int64_t(0)),
                                        VM3TrackPropertyStoreFamilyAccountID);
            // The file has arrived, so the download marks go; passing no item clears them.
            _setDownloadPropertiesForTrack_usingLibraryItem(track.get(), nullptr);
        }
        return true;
    });
    // A track that keeps its own file leaves the new copy: deleted by the media rule (never through a link).
    if (!refusedFiles.empty()) VM3DeleteAssetsAtPaths(refusedFiles);
    return true;
}

// Decides what one item means for its track. With a media path the item is either put in deferred
// or left out, and the caller reads the outcome from there. Without one, only download marks or
// artwork change.
void AudetLibrary::_postProcessItem_track(AudetLibraryItem* item, VM3Track* track,
                                          std::vector<std::pair<AudetLibraryItem*, Ref<VM3Track>>>& deferred) {
    const std::string_view properties[] = {VM3TrackPropertyLocationFileName, VM3TrackPropertyBaseLocationID,
                                           VM3TrackPropertyStoreFamilyAccountID};
    OBValue values[3];
    track->getValues_forProperties_count(values, properties, 3);
    VSDebugLog(3, "%@: existingPath=%@, existingFamilyAccoundID=%@", std::string(kClassName), values[0].description(),
               values[2].description());
    const std::string mediaPath = item->itemMediaPath();
    if (!mediaPath.empty()) {
        const int64_t newBase = VM3BaseLocationIDFromMediaRelativePathInLibrary(folderNameOfMediaPath(mediaPath), track->library());
        // The new file wins when its base location is not lower than the track's, or when the
        // track carries a family account. With 300 on the track and 200 for the new file, the
        // track keeps its file if the account is 0 and takes the new one if it is 7.
        if (values[1].longLongValue() <= newBase || values[2].longLongValue() != 0) {
            VSDebugLog(3, "%@: Defering populating artwork for %lld", std::string(kClassName), (long long)track->persistentID());
            deferred.emplace_back(item, Ref<VM3Track>(track));
        } else {
            VSDebugLog(2, "%@: Skipping existing track with location data: %lld: \"%@\"", std::string(kClassName),
                       (long long)track->persistentID(), values[0].stringValue());
        }
    } else {
        VSDebugLog(3, "%@: Skipping existing track, no location data: %lld", std::string(kClassName), (long long)track->persistentID());
        // No file exists yet, so the track gets the download identifier by which a removal later
        // finds it.
        if (item->isDownloading()) _setDownloadPropertiesForTrack_usingLibraryItem(track, item);
        else if (item->updateType() == AudetLibraryItemUpdateTypeArtworkOnly && item->hasItemArtwork())
            track->populateArtworkCacheWithArtworkData(item->itemArtworkData());
    }
    VSDebugLog(3, "%@: inserted track id %lld", std::string(kClassName), (long long)track->persistentID());
}

// What the item adds of its own (the buying account): track properties only, each as the library types it.
void AudetLibrary::_setAdditionalEntityPropertiesForTrack_usingLibraryItem(VM3Track* track, AudetLibraryItem* item) {
    for (const auto& [property, value] : item->additionalEntityProperties()) {
        // Nulls are passed over, so they do not erase what the track already has.
        if (!VM3Track::isTrackProperty(property) || value.isNull()) continue;
        if (!track->setValue_forProperty(value, property))
            VSDebugLog(1, "%@: Could not set %@ of track %lld", std::string(kClassName), property, (long long)track->persistentID());
    }
}

void AudetLibrary::_setDownloadPropertiesForTrack_usingLibraryItem(VM3Track* track, AudetLibraryItem* item) {
    // A null item and an empty identifier both lead to clearing, which resets the identifier and
    // the restore mark together. Setting an identifier leaves the restore mark as it is.
    std::string identifier = item ? item->itemDownloadIdentifier() : std::string();
    if (!identifier.empty()) {
        track->setValue_forProperty(OBValue(identifier), VM3TrackPropertyDownloadIdentifier);
        return;
    }
    const OBValue values[] = {OBValue(), OBValue(false)};
    const std::string_view properties[] = {VM3TrackPropertyDownloadIdentifier, VM3TrackPropertyNeedsRestore};
    track->setValues_forProperties_count(values, properties, 2);
}

// --- removal -------------------------------------------------------------------------

bool AudetLibrary::_removeDownloadWithIdentifier_canceled_inLibrary(int64_t identifier, bool canceled, VM3MediaLibrary* library) {
    Ref<VM3Track> track = trackWithDownloadIdentifier(identifier, library);
    // A download that no track carries counts as removed.
    if (!track) return true;
    const std::string_view properties[] = {VM3TrackPropertyLocationFileName, VM3TrackPropertyStoreTalevoID,
                                           VM3TrackPropertyPurchaseHistoryID, VM3TrackPropertyStoreIsSubscription};
    OBValue values[4];
    track->getValues_forProperties_count(values, properties, 4);
    const bool hasFile = values[0].isString() && !values[0].string().empty();
    // Any one of these keeps the track, which then loses only its download marks. A track with
    // purchase history number 12 and no file stays; one with none of the four existed just for the
    // download and is deleted.
    if (hasFile || values[1].longLongValue() != 0 || values[2].longLongValue() != 0 || values[3].boolValue()) {
        VSDebugLog(2, "%@: Removing download properties from Audet library: %lld", std::string(kClassName), (long long)identifier);
        _setDownloadPropertiesForTrack_usingLibraryItem(track.get(), nullptr);
        if (canceled) track->setValue_forProperty(OBValue(int64_t(-1)), VM3EntityPropertyKeepLocal);
        return true;
    }
    VSDebugLog(2, "%@: Deleting download from Audet library: %lld", std::string(kClassName), (long long)identifier);
    return track->deleteFromLibrary();
}

void AudetLibrary::removeDownloadsWithIdentifiers_canceled(const std::vector<int64_t>& identifiers, bool canceled) {
    _dispatchAsync([identifiers, canceled](AudetLibrary&) {
        Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
        if (!library) return;
        library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
            // The single results are not collected, so a failed delete neither stops the loop nor
            // changes the block's answer.
            for (int64_t identifier : identifiers) _removeDownloadWithIdentifier_canceled_inLibrary(identifier, canceled, library.get());
            return true;
        });
    });
}

void AudetLibrary::removeDownloadWithIdentifier_canceled(int64_t identifier, bool canceled) {
    _dispatchAsync([identifier, canceled](AudetLibrary&) {
        Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
        if (!library) return;
        library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
            return _removeDownloadWithIdentifier_canceled_inLibrary(identifier, canceled, library.get());
        });
    });
}

void AudetLibrary::deleteAllOTATracks() {
    VSDebugLog(2, "%@: Deleting all OTA tracks", std::string(kClassName));
    _dispatchAsync([](AudetLibrary&) {
        Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
        if (!library) return;
        library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
            auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyIsOTAPurchased, OBValue(true));
            bool deleted = true;
            // The delete stands to the left of && so that it runs for every track. If the second
            // of three fails, the third is still deleted and the block answers false.
            for (const Ref<VM3Track>& track : VM3Track::allInLibrary_predicate(library, predicate.get()))
                deleted = track->deleteFromLibrary() && deleted;
            return deleted;
        });
    });
}

void AudetLibrary::deleteAudetPurchaseWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection) {
    AudetLibrary* library = deviceAudetLibrary();
    if (!library) return;
    // A refusal is only logged, and no reply is sent from here in either case. For an entitled
    // client the deletion is queued and may still be waiting when this returns.
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) {
        VSDebugLog(1, "%@: Refusing to delete purchases for an unentitled client", std::string(kClassName));
        return;
    }
    library->deleteAllOTATracks();
}

void AudetLibrary::setOrivaneIdentifier_forAccountIdentifier(const std::string& orivaneID, int64_t accountIdentifier) {
    _dispatchAsync([orivaneID, accountIdentifier](AudetLibrary&) {
        Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
        if (auto cache = library ? library->accountCacheDatabase() : nullptr) cache->setOrivaneID_forDSID(orivaneID, accountIdentifier);
    });
}

// --- by name -------------------------------------------------------------------------

void AudetLibrary::scheduleLibraryItemValues(const OBArray& items) {
    std::vector<Ref<AudetLibraryItem>> made;
    for (const OBValue& value : items) {
        // An entry may be a ready item or a dictionary describing one; an entry that yields
        // neither is left out and the rest are still scheduled.
        if (auto item = value.objectAs<AudetLibraryItem>()) made.push_back(item);
        else if (auto fromDictionary = AudetLibraryItem::initWithDictionary(value)) made.push_back(fromDictionary);
    }
    scheduleLibraryItems(made);
}

void AudetLibrary::removeDownloadIdentifierValues_canceled(const OBArray& identifiers, bool canceled) {
    std::vector<int64_t> ids;
    for (const OBValue& value : identifiers)
        if (value.isInteger()) ids.push_back(value.longLongValue());
    if (!ids.empty()) removeDownloadsWithIdentifiers_canceled(ids, canceled);
}

void AudetLibrary::obRegister(OBRegistry& r) {
    // The message observer finds its handler by this class name and selector, so the strings here
    // must match those in observeWyreServer.
    r.def<AudetLibrary, OBObject>("AudetLibrary")
        .classMethod("deviceAudetLibrary", &AudetLibrary::deviceAudetLibrary)
        .classMethod("observeWyreServer:", &AudetLibrary::observeWyreServer)
        .classMethod("deleteAudetPurchaseWithMessage:connection:", &AudetLibrary::deleteAudetPurchaseWithMessage_connection)
        .exposed("scheduleLibraryItems:", &AudetLibrary::scheduleLibraryItemValues)
        .exposed("removeDownloadsWithIdentifiers:canceled:", &AudetLibrary::removeDownloadIdentifierValues_canceled)
        .exposed("commitScheduledLibraryItems", &AudetLibrary::commitScheduledLibraryItems)
        .exposed("deleteAllOTATracks", &AudetLibrary::deleteAllOTATracks)
        .exposed("setOrivaneIdentifier:forAccountIdentifier:", &AudetLibrary::setOrivaneIdentifier_forAccountIdentifier);
}
