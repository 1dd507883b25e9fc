/*
 * Builds one dictionary of property codes for each library item and sends them all to the import
 * service as a single archive. A fixed table drives the building: each row pairs a code with a
 * small function that reads the item, its metadata, the account or the library, and a null result
 * leaves the code out. Items already in the library are matched first, because their persistent
 * identifier decides whether the import updates a track and whether chapters are written. The
 * import itself runs on a background queue while the caller blocks until it is done.
 */
#include "vendord/medialibrary/AudetLibraryVM3TrackImporter.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3DatabaseImport.h"
#include "platform/frameworks/vm3/VM3Functions.h"
#include "platform/frameworks/vm3/VM3ImportService.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/medialibrary/AudetLibraryItem.h"

OB_REGISTERS(AudetLibraryVM3TrackImporter);

namespace {

constexpr std::string_view kClassName = "AudetLibraryVM3TrackImporter";

// What one track dictionary is made from.
struct Source {
    // The pointers are borrowed for the making of one dictionary; the caller keeps the objects
    // alive. The metadata and the account may be null, and so may the library, so the row
    // functions must allow for that.
    AudetLibraryItem* item;
    const StoreDownload* metadata;
    const VSAccount* account;
    VM3MediaLibrary* library;
    // Worked out once per item, so that the rows testing its bits and the rows writing it whole
    // agree.
    int64_t mediaType;
    int64_t persistentID;  // 0 when the track is new
};

using Make = OBValue (*)(const Source&);

// The maker is a plain function pointer, so a row's lambda can capture nothing: whatever varies by
// item must come through Source.
struct Entry {
    int64_t group, index;
    Make make;
};

// Without metadata each key reads as null, so rows that copy a key straight through simply vanish
// from the dictionary.
OBValue meta(const Source& s, std::string_view key) { return s.metadata ? s.metadata->valueForMetadataKey(key) : OBValue(); }

// Accepts a date object or a number already in seconds since the reference date. It never returns
// null: a missing date is written as 0.0, so the date rows are present in every track.
OBValue absoluteTime(const OBValue& date) {
    if (date.isDate()) return OBValue(date.date().timeIntervalSinceReferenceDate());
    if (date.isNumber()) return OBValue(date.doubleValue());
    return OBValue(0.0);
}

// Keeps a missing identifier apart from a zero one: null makes no entry, while any other value is
// converted and written even if the result is 0.
OBValue unsignedOrNone(const OBValue& value) {
    if (value.isNull()) return {};
    return OBValue(uint64_t(VSGetItemIdentifierFromValue(value)));
}

// Goes through a URL object so that only text that parses as a URL is written, in its absolute
// form. An empty string, another type or unparsable text makes no entry.
OBValue urlString(const OBValue& value) {
    if (!value.isString() || value.string().empty()) return {};
    Ref<OBURL> url = OBURL::URLWithString(value.string());
    return url ? OBValue(url->absoluteString()) : OBValue();
}

// An account identifier named by the metadata wins over the active account, since the item may
// have been bought by another one. An account whose identifier is 0 counts as no account, and then
// the entry is left out.
OBValue accountOr(const Source& s, std::string_view key) {
    OBValue given = meta(s, key);
    if (!given.isNull()) return given;
    if (s.account && s.account->uniqueIdentifier()) return OBValue(s.account->uniqueIdentifier());
    return {};
}

// Serves two rows: the rank itself, and the explicitness value when the item is not flagged
// explicit.
int64_t ratingRank(const Source& s) { return meta(s, VSDownloadMetadataKeyContentRating)["rank"].longLongValue(); }

// The details travel as the text of an XML property list, not as a nested dictionary. Details that
// are not a dictionary, or that cannot be serialized, make no entry.
OBValue movieInfo(const Source& s) {
    OBValue details = meta(s, VSDownloadMetadataKeyVideoDetails);
    if (!details.isDictionary()) return {};
    auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(details, OBPropertyListXMLFormat_v1_0, 0, nullptr);
    return xml ? OBValue(xml->toString()) : OBValue();
}

// Both macros expand to lambdas without captures, which convert to the function pointer a row
// holds. The key must therefore be a constant that a lambda can name without capturing it; a local
// variable would not compile.
#define META(key) [](const Source& s) { return meta(s, key); }
// Ignores the source and writes the same value for each track. Zero and false are real entries
// here, since only null is left out.
#define VALUE(v) [](const Source&) { return OBValue(v); }

// The entries in the order they are made; a null value makes no entry.
const std::vector<Entry>& entries() {
    // Built on first use and then shared, so rows must not hold anything belonging to one item.
    // The key list is made from the same rows by position; add, move or remove a row here and its
    // key follows.
    static const std::vector<Entry> table = {
        {0x0A, 14, [](const Source& s) { return s.persistentID ? OBValue(s.persistentID) : OBValue(); }},
        {0x01, 1, [](const Source& s) { return OBValue(uint64_t(uint32_t(s.mediaType))); }},
        {0x01, 21, META(VSDownloadMetadataKeyCollectionIndexInCollectionGroup)},
        {0x01, 22, META(VSDownloadMetadataKeyIndexInCollection)},
        {0x01, 23, META(VSDownloadMetadataKeyEpisodeSortIdentifier)},
        {0x01, 25, VALUE(int64_t(0))},
        {0x01, 26, VALUE(false)},
        {0x0A, 1, META(VSDownloadMetadataKeyArtistName)},
        {0x0A, 2, META(VSDownloadMetadataKeySeriesName)},
        {0x0A, 3, META(VSDownloadMetadataKeyCollectionArtistName)},
        {0x0A, 6, META(VSDownloadMetadataKeyGenre)},
        {0x0A, 13, [](const Source& s) { std::string p = s.item->itemMediaPath(); return p.empty() ? OBValue() : OBValue(p); }},
        {0x0A, 4, META(VSDownloadMetadataKeyCollectionName)},
        {0x0A, 5, META(VSDownloadMetadataKeyComposerName)},
        {0x01, 32, META(VSDownloadMetadataKeyShowComposer)},
        {0x02, 1, META(VSDownloadMetadataKeyTitle)},
        {0x02, 3, META(VSDownloadMetadataKeyNumberOfCollectionsInCollectionGroup)},
        {0x02, 4, META(VSDownloadMetadataKeyNumberOfItemsInCollection)},
        {0x02, 6, META(VSDownloadMetadataKeyReleaseYear)},
        {0x02, 8, VALUE(int64_t(0))},
        {0x02, 10, [](const Source& s) { return OBValue((s.mediaType & 2) != 0); }},
        {0x01, 30, [](const Source& s) { return OBValue(meta(s, VSDownloadMetadataKeyCompilation).boolValue()); }},
        {0x01, 31, [](const Source& s) { return absoluteTime(meta(s, VSDownloadMetadataKeyPurchaseDate)); }},
        {0x02, 11, VALUE(0.0)},
        {0x02, 13, [](const Source& s) {
             // The explicit flag takes precedence over the rank: an explicit item ranked 500
             // writes 1 here and 500 in the next row, while an unflagged one writes 500 in both.
             return OBValue(meta(s, VSDownloadMetadataKeyExplicitContent).boolValue() ? int64_t(1) : ratingRank(s));
         }},
        {0x02, 14, [](const Source& s) { return OBValue(ratingRank(s)); }},
        {0x02, 15, VALUE(false)},
        {0x02, 5, META(VSDownloadMetadataKeyDurationInMilliseconds)},
        {0x02, 16, VALUE(int64_t(0))},
        {0x02, 17, VALUE(int64_t(0))},
        {0x02, 20, META(VSDownloadMetadataKeyShortDescription)},
        {0x02, 21, META(VSDownloadMetadataKeyLongDescription)},
        {0x02, 22, META(VSDownloadMetadataKeyLongSeasonDescription)},
        {0x02, 23, META(VSDownloadMetadataKeyCopyright)},
        {0x02, 25, VALUE(int64_t(0))},
        {0x02, 12, [](const Source& s) { return OBValue(uint64_t(uint32_t(s.mediaType))); }},
        {0x02, 30, META(VSDownloadMetadataKeyWorkName)},
        {0x02, 31, META(VSDownloadMetadataKeyMovementName)},
        {0x02, 33, META(VSDownloadMetadataKeyMovementNumber)},
        {0x02, 32, META(VSDownloadMetadataKeyMovementCount)},
        {0x03, 1, VALUE(int64_t(0))},
        {0x03, 5, VALUE(int64_t(0))},
        {0x03, 14, [](const Source& s) { return OBValue((s.mediaType & 0xFF00) != 0); }},
        {0x03, 15, VALUE(1.0)},
        {0x03, 17, VALUE(int64_t(0))},
        {0x03, 18, META(VSDownloadMetadataKeyDurationInMilliseconds)},
        {0x05, 2, VALUE(int64_t(0))},
        {0x05, 3, [](const Source& s) { std::string d = s.item->itemDownloadIdentifier(); return d.empty() ? OBValue() : OBValue(d); }},
        {0x05, 4, VALUE(int64_t(0))},
        {0x05, 5, VALUE(int64_t(0))},
        {0x05, 6, VALUE(false)},
        {0x05, 9, [](const Source&) { return OBValue(OBDate::now().timeIntervalSinceReferenceDate()); }},
        {0x05, 11, VALUE(int64_t(0))},
        {0x05, 12, VALUE(int64_t(0))},
        {0x05, 13, [](const Source& s) { return OBValue(VM3ImportDefaultRememberBookmarkTime(s.mediaType)); }},
        {0x05, 14, VALUE(int64_t(0))},
        {0x05, 16, VALUE(false)},
        {0x06, 1, [](const Source& s) { return unsignedOrNone(meta(s, VSDownloadMetadataKeyItemIdentifier)); }},
        {0x06, 2, [](const Source& s) { return unsignedOrNone(meta(s, VSDownloadMetadataKeyComposerIdentifier)); }},
        {0x06, 3, [](const Source& s) { return unsignedOrNone(meta(s, VSDownloadMetadataKeyGenreIdentifier)); }},
        {0x06, 4, [](const Source& s) { return unsignedOrNone(meta(s, VSDownloadMetadataKeyCollectionIdentifier)); }},
        {0x06, 5, VALUE(int64_t(0))},
        {0x06, 8, META(VSDownloadMetadataKeyRedownloadActionParameters)},
        {0x06, 9, [](const Source& s) { return OBValue(uint64_t(VSGetItemIdentifierFromValue(meta(s, VSDownloadMetadataKeyCloudIdentifier)))); }},
        {0x06, 13, VALUE(int64_t(0))},
        {0x06, 14, [](const Source& s) { return s.item->protectionType() != 2 ? OBValue(true) : OBValue(); }},
        {0x06, 15, VALUE(int64_t(0))},
        {0x06, 16, [](const Source& s) { return accountOr(s, VSDownloadMetadataKeyPurchaserAccountIdentifier); }},
        {0x06, 17, [](const Source& s) { return accountOr(s, VSDownloadMetadataKeyDownloaderAccountIdentifier); }},
        {0x06, 24, [](const Source& s) { return absoluteTime(meta(s, VSDownloadMetadataKeyPurchaseDate)); }},
        {0x06, 25, [](const Source& s) { return absoluteTime(meta(s, VSDownloadMetadataKeyReleaseDate)); }},
        {0x06, 26, META(VSDownloadMetadataKeyPodcastEpisodeGUID)},
        {0x06, 27, [](const Source& s) { return urlString(meta(s, VSDownloadMetadataKeyPodcastFeedURL)); }},
        {0x06, 28, [](const Source& s) { return urlString(meta(s, VSDownloadMetadataKeyViewStoreItemURL)); }},
        {0x06, 29, META(VSDownloadMetadataKeyXID)},
        {0x06, 30, META(VSDownloadMetadataKeyAssetFlavor)},
        {0x06, 31, META(VSDownloadMetadataKeyMatchedStatus)},
        {0x06, 32, META(VSDownloadMetadataKeyRedownloadedStatus)},
        {0x06, 34, META(VSDownloadMetadataKeyLaunchExtrasURL)},
        {0x07, 1, [](const Source& s) { return OBValue(meta(s, VSDownloadMetadataKeyHighDefinition).boolValue()); }},
        {0x07, 3, [](const Source& s) { return OBValue(!s.item->chapters().empty()); }},
        {0x07, 4, META(VSDownloadMetadataKeySeasonNumber)},
        {0x07, 5, META(VSDownloadMetadataKeyEpisodeIdentifier)},
        {0x07, 6, META(VSDownloadMetadataKeyNetworkName)},
        {0x07, 8, movieInfo},
        {0x07, 7, [](const Source& s) {
             // The helper returns an empty string for no rating; it is turned into null here so
             // that no empty text is written to the track.
             std::string text = AudetLibraryVM3TrackImporter::_extendedContentRatingStringForLibraryItem(s.item);
             return text.empty() ? OBValue() : OBValue(text);
         }},
        {0x0A, 23, [](const Source& s) {
             // Without artwork the token is empty and the row is dropped, so the track names no
             // artwork that the item does not carry.
             std::string token = AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(s.item, s.metadata);
             return token.empty() ? OBValue() : OBValue(token);
         }},
        {0x08, 1, [](const Source& s) {
             // Chapters belong to a track the library already knows.
             OBArray chapters = s.item->chapters();
             // The flattening needs the track's identifier, so a new track gets no chapter data in
             // this import even when the item has chapters. The row 0x07, 3 still marks it as
             // having them.
             if (!s.persistentID || chapters.empty()) return OBValue();
             return OBValue(VM3Track::flattenedChapterDataWithImportChapters_library_trackPersistentID(chapters, s.library, s.persistentID));
         }},
        {0x0A, 20, [](const Source& s) { return unsignedOrNone(meta(s, VSDownloadMetadataKeyArtistIdentifier)); }},
    };
    return table;
}

#undef META
#undef VALUE

// The decimal keys of the table's codes, made once.
const std::vector<std::string>& entryKeys() {
    // Position i holds the key of table row i. The dictionary builder walks both lists with one
    // index and depends on that.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (const Entry& e : entries()) made.push_back(VM3ImportTrackKey(VM3ImportPropertyCode(e.group, e.index)));
        return made;
    }();
    return keys;
}

// Finds the track an item stands for, or 0 for a new one. An identifier set on the item is taken
// as it is, without a lookup; otherwise the download identifier is searched for, which is how a
// finished download reaches the track its placeholder made.
int64_t existingPersistentID(AudetLibraryItem* item, VM3MediaLibrary* library) {
    if (int64_t pid = item->libraryPersistentIdentifier()) return pid;
    std::string download = item->itemDownloadIdentifier();
    // An empty download identifier must not be searched for: it would not single out this item's
    // track.
    if (download.empty() || !library) return 0;
    auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyDownloadIdentifier, OBValue(download));
    Ref<VM3Track> track = VM3Track::anyInLibrary_predicate(Ref<VM3MediaLibrary>(library), predicate.get());
    return track ? track->persistentID() : 0;
}

}  // namespace

std::string AudetLibraryVM3TrackImporter::_extendedContentRatingStringForLibraryItem(AudetLibraryItem* item) {
    Ref<StoreDownload> metadata = item->itemMetadata();
    OBValue rating = metadata ? metadata->valueForMetadataKey(VSDownloadMetadataKeyContentRating) : OBValue();
    if (!rating.isDictionary()) return {};
    const std::string system = rating["system"].stringValue();
    const std::string label = rating["label"].stringValue();
    // System and label are both required, but the description is not: riaa, Explicit and rank 500
    // without one give "riaa|Explicit|500|", with the last bar kept.
    if (system.empty() || label.empty()) return {};
    return system + "|" + label + "|" + std::to_string(rating["rank"].longLongValue()) + "|" + rating["description"].stringValue();
}

// The collection comes before the item, so songs of one album share a token: collection 55 and
// item 44 give "store_collection_id=55". An identifier of 0 counts as missing. With neither, the
// token is a new UUID on each call, so it cannot be worked out again later.
std::string AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(AudetLibraryItem* item, const StoreDownload* metadata) {
    if (!item->hasItemArtwork()) return {};
    const uint64_t collection = metadata ? VSGetItemIdentifierFromValue(metadata->valueForMetadataKey(VSDownloadMetadataKeyCollectionIdentifier)) : 0;
    if (collection) return "store_collection_id=" + std::to_string(collection);
    const uint64_t itemID = metadata ? metadata->itemIdentifier() : 0;
    if (itemID) return "store_item_id=" + std::to_string(itemID);
    return OBUUID::UUID()->UUIDString();
}

OBDictionary AudetLibraryVM3TrackImporter::_importPropertiesFromLibraryItem_fromAccount_usingLibrary(AudetLibraryItem* item,
                                                                                                     const VSAccount* account,
                                                                                                     VM3MediaLibrary* library) {
    // The item hands out a copy of its metadata, and this reference keeps that copy alive while
    // Source points into it. It also means that the rows reading it see one state, even if another
    // thread sets new metadata meanwhile.
    Ref<StoreDownload> metadata = item->itemMetadata();
    Source source{item, metadata.get(), account, library, AudetLibraryItem::mediaTypeForStoreDownload(metadata.get()),
                  existingPersistentID(item, library)};
    OBDictionary track;
    track.reserve(100);
    const auto& table = entries();
    const auto& keys = entryKeys();
    for (size_t i = 0; i < table.size(); ++i)
        if (OBValue value = table[i].make(source); !value.isNull()) track.set(keys[i], std::move(value));
    return track;
}

bool AudetLibraryVM3TrackImporter::importLibraryItems_intoLibrary_persistentIDs(const std::vector<Ref<AudetLibraryItem>>& items,
                                                                                 VM3MediaLibrary* library,
                                                                                 std::vector<int64_t>& persistentIDs) {
    // The account is read once, so the whole batch falls back to the same one. It may be null, and
    // then only identifiers in the metadata are written.
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = store ? store->activeAccount() : nullptr;
    if (items.empty()) return true;
    OBArray tracks;
    tracks.reserve(items.size());
    for (const Ref<AudetLibraryItem>& item : items)
        tracks.push_back(OBValue(_importPropertiesFromLibraryItem_fromAccount_usingLibrary(item.get(), account.get(), library)));
    // One archive holds all the tracks, in the order of the items, so the batch is a single import
    // rather than one per item.
    OBData archive = OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{std::string(VM3ImportTrackItemsKey), OBValue(std::move(tracks))}}));

    // The background block writes these locals through references, so this function must not
    // return before the semaphore is signalled.
    bool success = false;
    const size_t expected = items.size();
    std::vector<int64_t> returned;
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    // A null library means the shared one. The path is taken here, before the block is queued, and
    // the import opens the library by that path.
    const std::string path = library ? library->databasePath() : VM3MediaLibrary::sharedLibraryDatabasePath();
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityBackground), [&, archive] {
        auto description = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(path, archive, OBData());
        // The semaphore is signalled once this call returns, not from the handler, so the code
        // counts on the handler having run by then.
        VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
            description.get(), VM3ImportSourceStore, nullptr, [&](bool ok, Ref<OBError> error, const OBData& reply) {
                if (ok) {
                    // A reply that cannot be read becomes an empty list. As at least one item was
                    // sent, the count below then differs and the import is reported as failed.
                    returned = VM3ImportService::persistentIDsOfReply(reply).value_or(std::vector<int64_t>{});
                    success = returned.size() == expected;
                }
                VSDebugLog(2, "%@: store import complete. success=%d, err=%@", std::string(kClassName), int(success),
                           error ? error->description() : std::string("(null)"));
            });
        done->signal();
    });
    // There is no time limit: the calling thread is held for the whole import, so callers should
    // not be on a thread that has to stay responsive.
    done->wait(OBDispatchTimeForever);
    // Appends, keeping what the caller's list already held. This happens even when the count is
    // wrong: two identifiers for three items are added and false is returned, so check the result
    // before pairing identifiers with items.
    persistentIDs.insert(persistentIDs.end(), returned.begin(), returned.end());
    return success;
}

void AudetLibraryVM3TrackImporter::obRegister(OBRegistry& r) {
    r.def<AudetLibraryVM3TrackImporter, OBObject>("AudetLibraryVM3TrackImporter");
}
