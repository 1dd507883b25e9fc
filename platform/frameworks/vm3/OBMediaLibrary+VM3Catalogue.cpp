#include "OBMediaLibrary+VM3Catalogue.h"

#include "VM3Album.h"
#include "VM3ComparisonPredicate.h"
#include "VM3Container.h"
#include "VM3DatabaseImport.h"
#include "VM3ImportService.h"
#include "VM3MediaLibrary.h"
#include "VM3Track.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <filesystem>

OB_REGISTERS_FN(vm3RegisterMediaLibraryCatalogue);

namespace {

Ref<OBError> catalogueError(int64_t code, const std::string& message) {
    return OBError::make(std::string(OBMediaLibraryErrorDomain), code, message);
}

// The catalogue's section ("items" or "playlists"); empty when there is no catalogue.
OBDictionary catalogueSection(std::string_view section, Ref<OBError>* error) {
    const std::string path = OBDeviceRoot::hostPath(VM3StoreCatalogueDevicePath);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    if (std::filesystem::file_size(path, ec) > VM3StoreCatalogueMaximumBytes || ec) {
        *error = catalogueError(20, "the store catalogue is too large");
        return {};
    }
    OBValue catalogue = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, error);
    const OBValue* found = catalogue.isDictionary() ? catalogue.dictionary().find(section) : nullptr;
    return found && found->isDictionary() ? found->dictionary() : OBDictionary();
}

int64_t trackHolding(const Ref<VM3MediaLibrary>& library, int64_t storeID) {
    for (std::string_view property : {VM3TrackPropertyStoreItemID, VM3TrackPropertySubscriptionStoreItemID}) {
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(property, OBValue(storeID));
        if (Ref<VM3Track> track = VM3Track::anyInLibrary_predicate(library, predicate.get())) return track->persistentID();
    }
    return 0;
}

OBDictionary trackDictionary(const Ref<VM3MediaLibrary>& library, int64_t storeID, const OBDictionary& entry) {
    OBDictionary track;
    auto set = [&](int64_t group, int64_t index, const OBValue& v) {
        if (!v.isNull()) track.set(VM3ImportTrackKey(VM3ImportPropertyCode(group, index)), v);
    };
    if (int64_t pid = trackHolding(library, storeID)) set(0x0A, 14, OBValue(pid));
    set(0x01, 1, entry["mediaType"].isNumber() ? entry["mediaType"] : OBValue(int64_t(OBImportedMediaTypeMusic)));
    set(0x06, 1, OBValue(storeID));
    set(0x02, 1, entry["title"]);
    set(0x0A, 1, entry["artist"]);
    set(0x0A, 4, entry["albumTitle"]);
    set(0x06, 4, entry["albumStoreID"]);
    set(0x02, 5, entry["durationInMilliseconds"]);
    return track;
}

// The imported tracks become subscription tracks, their albums get the album's store identifier.
bool markSubscription(const Ref<VM3Track>& track, int64_t storeID, const OBValue& albumStoreID) {
    const std::string_view properties[] = {VM3TrackPropertySubscriptionStoreItemID, VM3TrackPropertyStoreIsSubscription};
    const OBValue values[] = {OBValue(storeID), OBValue(true)};
    if (!track->setValues_forProperties_count(values, properties, 2)) return false;
    if (!albumStoreID.isNumber()) return true;
    Ref<VM3Album> album = VM3Album::newWithPersistentID_inLibrary(track->valueForProperty(VM3TrackPropertyAlbumPersistentID).longLongValue(),
                                                                  track->library());
    return album->setValue_forProperty(albumStoreID, VM3AlbumPropertyStoreAlbumID);
}

}  // namespace

void vm3_addStoreItemIDs_andAddTracksToCloudLibrary_withCompletion(OBMediaLibrary*, const std::vector<int64_t>& storeIDs, bool,
                                                                   const VM3CatalogueTracksCompletion& completion) {
    Ref<OBError> error;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    const OBDictionary items = library ? catalogueSection("items", &error) : OBDictionary();
    if (!library || error) {
        completion({}, error ? error : catalogueError(21, "no media library"));
        return;
    }
    std::vector<int64_t> known;
    OBArray tracks;
    for (int64_t id : storeIDs) {
        const OBValue* entry = items.find(std::to_string(id));
        if (!entry || !entry->isDictionary()) continue;
        known.push_back(id);
        tracks.push_back(OBValue(trackDictionary(library, id, entry->dictionary())));
    }
    std::vector<Ref<VM3Track>> made;
    if (!known.empty()) {
        library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
            auto import = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(
                library->databasePath(), OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"track_items", tracks}})), OBData());
            std::optional<std::vector<int64_t>> pids;
            VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
                import.get(), VM3ImportSourceCatalogue, nullptr, [&](bool ok, Ref<OBError> e, const OBData& reply) {
                    if (ok) pids = VM3ImportService::persistentIDsOfReply(reply);
                    error = e;
                });
            if (!pids || pids->size() != known.size()) return false;
            for (size_t i = 0; i < known.size(); ++i) {
                Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary((*pids)[i], library);
                if (!markSubscription(track, known[i], items[std::to_string(known[i])].dictionary()["albumStoreID"])) return false;
                made.push_back(track);
            }
            return true;
        });
        if (made.size() != known.size()) {
            made.clear();
            if (!error) error = catalogueError(22, "the catalogue's tracks could not be written");
        }
    }
    completion(made, made.empty() && !known.empty() ? error : nullptr);
}

void vm3_addNonLibraryOwnedPlaylistWithGlobalID_completion(OBMediaLibrary*, const std::string& globalID,
                                                           const VM3CataloguePlaylistCompletion& completion) {
    Ref<OBError> error;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    const OBDictionary playlists = library ? catalogueSection("playlists", &error) : OBDictionary();
    const OBValue* entry = playlists.find(globalID);
    if (!library || error || !entry || !entry->isDictionary()) {
        completion(nullptr, error ? error : catalogueError(23, "the catalogue has no playlist " + globalID));
        return;
    }
    const OBValue& name = entry->dictionary()["name"];
    Ref<VM3Container> playlist =
        VM3Container::containerWithCloudGlobalID_name_inLibrary(globalID, name.isString() ? name.string() : std::string(), library);
    completion(playlist, playlist ? nullptr : catalogueError(24, "the playlist could not be written"));
}

void vm3RegisterMediaLibraryCatalogue(OBRegistry& r) {
    using TracksBlock = std::function<void(OBArray, Ref<OBError>)>;
    using PlaylistBlock = std::function<void(Ref<VM3Container>, Ref<OBError>)>;
    r.extend<OBMediaLibrary>()
        .method("addStoreItemIDs:andAddTracksToCloudLibrary:withCompletion:",
                std::function<void(OBObject*, OBArray, bool, TracksBlock)>([](OBObject* self, OBArray ids, bool cloud, TracksBlock done) {
                    std::vector<int64_t> storeIDs;
                    for (const auto& id : ids) storeIDs.push_back(id.longLongValue());
                    vm3_addStoreItemIDs_andAddTracksToCloudLibrary_withCompletion(
                        static_cast<OBMediaLibrary*>(self), storeIDs, cloud, [&](const std::vector<Ref<VM3Track>>& tracks, Ref<OBError> e) {
                            OBArray entities;
                            for (const auto& t : tracks) entities.push_back(OBValue(t));
                            if (done) done(entities, e);
                        });
                }))
        .method("addNonLibraryOwnedPlaylistWithGlobalID:completion:",
                std::function<void(OBObject*, std::string, PlaylistBlock)>([](OBObject* self, std::string globalID, PlaylistBlock done) {
                    vm3_addNonLibraryOwnedPlaylistWithGlobalID_completion(static_cast<OBMediaLibrary*>(self), globalID,
                                                                         [&](Ref<VM3Container> p, Ref<OBError> e) {
                                                                             if (done) done(p, e);
                                                                         });
                }));
}
