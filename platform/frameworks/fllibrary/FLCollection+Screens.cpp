/*
 * Answers the questions the collections screens ask of the library and writes what they change
 * there. Queries run in the context the caller supplies, while reordering and renaming go through
 * the library's worker queue and announce a collection change once the block is done. Objects are
 * looked up again by identifier inside that block, and what counts as a user collection is decided
 * in one place for all of them. Titles pass through a UTF-8 filter before they are compared or
 * stored. The functions at the end adapt runtime messages to the plain ones.
 */
#include "FLCollection+Screens.h"

#include "FLAsset.h"
#include "FLCollection.h"
#include "FLCollectionProvider.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"
#include "FLUserSortOrderManager.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>

namespace {

// The built-in collections take sort keys 0 to 4; the user's follow.
constexpr int64_t kFirstUserSortKey = 5;

// Null is not a user collection, so the result of a failed lookup can be passed in unchecked.
bool isUserCollection(FLCollection* c) { return c && !c->isDefaultCollection() && !c->isSeriesCollection(); }

bool allOfKind(const std::set<int16_t>& types, int16_t kind) {
    return std::all_of(types.begin(), types.end(), [kind](int16_t t) { return t == kind; });
}

// The length of the UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8SequenceLength(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0x82 matches no pattern and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // This must come before the continuation bytes are read: E2 82 at the end of a string
    // announces three bytes but has two.
    if (length == 0 || i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (length == 2 && lead < 0xC2) return 0;                                  // overlong
    if (length == 3 && lead == 0xE0 && byte(i + 1) < 0xA0) return 0;          // overlong
    if (length == 3 && lead == 0xED && byte(i + 1) >= 0xA0) return 0;         // surrogate
    // F0 followed by less than 90 is overlong, and F4 followed by 90 or more lies above U+10FFFF,
    // the last code point.
    if (length == 4 && (lead > 0xF4 || (lead == 0xF0 && byte(i + 1) < 0x90) || (lead == 0xF4 && byte(i + 1) >= 0x90)))
        return 0;
    return length;
}

}  // namespace

std::vector<Ref<FLCollection>> FLCollectionProviderPrefixCollections(FLCollectionProvider* provider) {
    std::vector<Ref<FLCollection>> prefix;
    if (!provider) return prefix;
    // The elements of an initializer list are const, so the loop takes a copy that can then be
    // moved. A collection that isn't found is left out and the rest keep their order.
    for (Ref<FLCollection> c : {provider->allBooksCollection(),
                                provider->collectionOnMainQueueWithCollectionID_error(std::string(kFLCollectionDefaultIDBooks), nullptr),
                                provider->defaultPDFsCollection(), provider->defaultAudioBooksCollection(),
                                provider->defaultSamplesCollection()})
        if (c) prefix.push_back(std::move(c));
    return prefix;
}

bool FLCollectionCanAcceptContentTypes(FLCollection* collection, const std::set<int16_t>& types) {
    if (!collection) return false;
    // An empty set is accepted here, before the identifier is looked at, so even samples or a
    // series says yes to it.
    if (types.empty() || isUserCollection(collection)) return true;
    const std::string id = collection->collectionID();
    if (id == kFLCollectionDefaultIDPDFs) return allOfKind(types, FLAssetContentTypePDF);
    if (id == kFLCollectionDefaultIDAudioBooks) return allOfKind(types, FLAssetContentTypeAudiobook);
    // One excluded kind refuses the whole set: {1, 2, 4} passes, {1, 3} does not because 3 is a
    // PDF.
    if (id == kFLCollectionDefaultIDBooks)
        return std::none_of(types.begin(), types.end(), [](int16_t t) {
            return t == FLAssetContentTypePDF || t == FLAssetContentTypeAudiobook || t == FLAssetContentTypeContainer;
        });
    return false;  // all books, samples, a series
}

// Keys are 5 plus the position among the user collections in the list. With a, b, c at 5, 6, 7,
// saving b, a, c writes b = 5 and a = 6 and leaves c alone.
void FLUserSortOrderSaveSortedCollectionsArray_inLibrary(const std::vector<Ref<FLCollection>>& collections, FLLibrary* library) {
    if (!library) return;
    std::vector<std::string> ids;
    for (const Ref<FLCollection>& c : collections)
        if (isUserCollection(c.get())) ids.push_back(c->collectionID());
    if (ids.empty()) return;
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        const OBValue now(OBDate::now());
        for (size_t i = 0; i < ids.size(); ++i) {
            Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(ids[i], context);
            // A collection already in place keeps its modification time, which merging compares to
            // decide which copy is newer. One that is no longer found still uses up its position,
            // leaving a gap in the keys.
            if (!c || c->sortKey() == kFirstUserSortKey + int64_t(i)) continue;
            c->setValue_forKey(kFirstUserSortKey + int64_t(i), "sortKey");
            c->setValue_forKey(now, "lastModification");
        }
    });
    library->significantCollectionChange();
}

std::vector<Ref<FLLibraryAsset>> FLLibraryAssetsInCollectionID_context(FLLibrary* library, const std::string& collectionID,
                                                                       OBManagedObjectContext* context) {
    if (!library || !context || collectionID.empty()) return {};
    // A book whose hidden attribute was never set counts as shown. Each branch below must add its
    // placeholders and arguments in the same order, since they are matched by position.
    std::string format = "(assetIsHidden == nil OR assetIsHidden == %@)";
    OBArray arguments{OBValue(false)};
    if (FLCollection::isSeriesCollectionID(collectionID)) {
        format += " AND seriesID == %@ AND contentType != %@";
        arguments.push_back(OBValue(collectionID.substr(kFLCollectionSeriesIDPrefix.size())));
        arguments.push_back(OBValue(int(FLAssetContentTypeContainer)));
    } else if (collectionID == kFLCollectionDefaultIDPDFs || collectionID == kFLCollectionDefaultIDAudioBooks) {
        format += " AND contentType == %@";
        arguments.push_back(OBValue(int(collectionID == kFLCollectionDefaultIDPDFs ? FLAssetContentTypePDF : FLAssetContentTypeAudiobook)));
    } else if (collectionID == kFLCollectionDefaultIDSamples) {
        format += " AND sample == %@";
        arguments.push_back(OBValue(true));
    } else if (!FLCollection::isDefaultCollectionID(collectionID)) {
        Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(collectionID, context);
        const std::vector<std::string> members = c ? c->assetIDs() : std::vector<std::string>();
        // An unknown collection and one without members both end here, without a query. Otherwise
        // identifiers with no matching book simply find nothing, and the stored order of the
        // members is not part of the predicate.
        if (members.empty()) return {};
        format += " AND assetID IN %@";
        arguments.push_back(OBValue(OBArray(members.begin(), members.end())));
    }
    return library->libraryAssetsMatchingPredicate_inManagedObjectContext(OBPredicate::predicateWithFormat_argumentArray(format, arguments),
                                                                         context);
}

bool FLLibraryRenameCollection(FLLibrary* library, const std::string& collectionID, const std::string& title) {
    const std::string bounded = FLCollectionBoundedTitle(title);
    if (!library || bounded.empty()) return false;
    bool renamed = false;
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(collectionID, context);
        // The comparison uses the bounded text, so "Mine" followed by an invalid byte equals a
        // stored "Mine" and counts as unchanged.
        if (!isUserCollection(c.get()) || c->title() == bounded) return;
        c->setTitle(bounded);
        c->setValue_forKey(OBDate::now(), "lastModification");
        renamed = true;
    });
    if (renamed) library->significantCollectionChange();
    return renamed;
}

// Counts code points, not bytes, so the result can be up to four times the limit in bytes and is
// never cut inside a sequence.
std::string FLCollectionBoundedTitle(const std::string& title) {
    std::string text;
    size_t characters = 0;
    for (size_t i = 0; i < title.size() && characters < kFLCollectionTitleMaximumCharacters;) {
        const size_t length = utf8SequenceLength(title, i);
        if (length == 0) {
            // Skips a single byte and tries again from the next, so valid text after a broken
            // sequence survives. Dropped bytes don't count towards the limit.
            ++i;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(title[i]);
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) text += ' ';
        else if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(title[i + 1]) < 0xA0) text += ' ';  // C1 controls
        else text.append(title, i, length);
        i += length;
        ++characters;
    }
    return text;
}

namespace flcollectionscreens {

std::vector<Ref<FLCollection>> sendPrefixCollections(OBObject* self, OBSel) {
    // A receiver of another class casts to null, which the plain function answers with an empty
    // list.
    return FLCollectionProviderPrefixCollections(dynamic_cast<FLCollectionProvider*>(self));
}

bool sendCanAcceptContentTypes(OBObject* self, OBSel, const std::set<int16_t>& types) {
    return FLCollectionCanAcceptContentTypes(dynamic_cast<FLCollection*>(self), types);
}

std::vector<Ref<FLLibraryAsset>> sendLibraryAssetsInCollectionID_context(OBObject* self, OBSel, const std::string& collectionID,
                                                        OBManagedObjectContext* context) {
    return FLLibraryAssetsInCollectionID_context(dynamic_cast<FLLibrary*>(self), collectionID, context);
}

}  // namespace flcollectionscreens
