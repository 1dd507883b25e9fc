/*
 * Looks up books and series by store identifier and turns the store's results into item
 * dictionaries for the series manager. The lookup drops bad and repeated identifiers, gets the
 * address from the bag, then works in rounds: a fetch sends the identifiers in batches, and each
 * result becomes an item and names identifiers for the next round. The set of identifiers already
 * asked lasts through all rounds, so a book and a series that name each other are not asked again.
 * Results are handed over only at the end; a failed batch ends the lookup with an error and an
 * empty list.
 */
#include "FLStoreSeriesLookup.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingLookupOperation.h"

#include <cmath>
#include <set>

OB_REGISTERS(FLStoreSeriesLookup);

namespace {

constexpr std::string_view kSeriesKind = "bookSeries";

Ref<OBError> lookupError(FLStoreSeriesLookupError code, std::string_view what) {
    return OBError::make(std::string(FLStoreSeriesLookupErrorDomain), code, {{"OBLocalizedDescription", OBValue(std::string(what))}});
}

// A store identifier given as digits or as a whole number; empty for anything else.
std::string storeIdentifier(const OBValue& value) {
    // The store may send 910 or "910"; both become the text "910", so identifiers compare equal in
    // the set of those asked.
    std::string text = value.isString() ? value.string() : value.isInteger() ? std::to_string(value.longLongValue()) : std::string();
    return DXUserPublishing::isStoreIdentifier(text) ? text : std::string();
}

// A text cut to the bound at a character's start; empty for a value that is no text.
std::string boundedText(const OBValue& value) {
    if (!value.isString()) return {};
    std::string text = value.string();
    if (text.size() <= FLStoreSeriesLookup::kMaximumTextLength) return text;
    // The text is longer than the bound here, so text[end] exists. Bytes of the form 10xxxxxx
    // continue a UTF-8 character, and the loop steps back over them: with three-byte characters
    // byte 1024 is the second of its character, so the cut falls at 1023.
    size_t end = FLStoreSeriesLookup::kMaximumTextLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// A missing, empty or non-text value leaves the key out, so readers of the item see null and not
// an empty text.
void putText(OBDictionary& item, std::string_view key, const OBValue& value) {
    if (std::string text = boundedText(value); !text.empty()) item.set(std::string(key), OBValue(std::move(text)));
}

// What a book and a series share: names and the first genre.
OBDictionary commonFields(const std::string& davuId, const OBValue& result) {
    OBDictionary item{{"davuId", OBValue(davuId)}};
    putText(item, "title", result["name"]);
    putText(item, "author", result["artistName"]);
    if (result["genreNames"].isArray() && !result["genreNames"].array().empty()) putText(item, "genre", result["genreNames"].array().front());
    return item;
}

// A series carries its own identifier as seriesId, and isContainer tells it from its books.
OBValue seriesItem(const std::string& davuId, const OBValue& result, std::vector<std::string>* related) {
    OBDictionary item = commonFields(davuId, result);
    item.set("seriesId", OBValue(davuId));
    item.set("isContainer", OBValue(true));
    if (related && result["seriesBooks"].isArray()) {
        const OBArray& books = result["seriesBooks"].array();
        // The bound counts entries looked at, not identifiers accepted, so a long list of bad
        // entries ends as soon as a good one.
        for (size_t i = 0; i < books.size() && i < FLStoreSeriesLookup::kMaximumSeriesBooks; ++i)
            if (std::string book = storeIdentifier(books[i]); !book.empty()) related->push_back(std::move(book));
    }
    return OBValue(std::move(item));
}

// Expects a seriesId already checked by itemForResult; the other fields are optional and dropped
// one by one.
OBValue bookItem(const std::string& davuId, const OBValue& result, const std::string& seriesId, std::vector<std::string>* related) {
    const OBValue& info = result["seriesInfo"];
    OBDictionary item = commonFields(davuId, result);
    item.set("seriesId", OBValue(seriesId));
    if (const OBValue& n = info["sequenceNumber"]; n.isNumber() && std::isfinite(n.doubleValue()) && n.doubleValue() >= 0)
        item.set("sequenceNumber", n);
    putText(item, "sequenceDisplayName", info["sequenceDisplayName"]);
    const OBValue& offer = result["offers"].isArray() && !result["offers"].array().empty() ? result["offers"].array().front() : OBValue();
    // A price over the bound is dropped where a title would be cut, because a shortened price
    // still reads as a price, but a wrong one.
    if (const OBValue& price = offer["priceFormatted"]; price.isString() && !price.string().empty() &&
                                                         price.string().size() <= FLStoreSeriesLookup::kMaximumPriceLength)
        item.set("price", price);
    if (const OBValue& buy = offer["buyParams"]; buy.isString() && buy.string().size() <= FLSeriesItem::kMaximumBuyParametersLength)
        item.set("buyParams", buy);
    if (related) related->push_back(seriesId);
    return OBValue(std::move(item));
}

}  // namespace

Ref<FLStoreSeriesLookup> FLStoreSeriesLookup::makeWithURLBag(Ref<VSURLBag> bag) { return adopt(new FLStoreSeriesLookup(std::move(bag))); }

void FLStoreSeriesLookup::installInSeriesManager(FLSeriesManager* manager) {
    if (manager) manager->setLookup(makeWithURLBag(VSURLBag::URLBagForContext(nullptr))->lookup());
}

// The returned function holds a reference to this object, so the caller may drop its own and the
// lookup still works.
FLSeriesManager::Lookup FLStoreSeriesLookup::lookup() {
    Ref<FLStoreSeriesLookup> keep(this);
    return [keep](const std::vector<std::string>& davuIds, std::function<void(const OBArray&, Ref<OBError>)> done) {
        keep->lookUp(davuIds, std::move(done));
    };
}

OBValue FLStoreSeriesLookup::itemForResult(const std::string& davuId, const OBValue& result, std::vector<std::string>* related) {
    if (!result.isDictionary()) return {};
    if (result["kind"].isString() && result["kind"].string() == kSeriesKind) return seriesItem(davuId, result, related);
    const std::string seriesId = storeIdentifier(result["seriesInfo"]["seriesId"]);
    // A book without a valid series identifier, or one naming itself as its series, gives null and
    // adds nothing to related.
    return seriesId.empty() || seriesId == davuId ? OBValue() : bookItem(davuId, result, seriesId, related);
}

bool FLStoreSeriesLookup::fetch(const std::vector<std::string>& davuIds, const std::string& lookupURL, const ResultHandler& take,
                                Ref<OBError>& error) const {
    // With 100 a request, 250 identifiers go out as 100, 100 and 50.
    for (size_t at = 0; at < davuIds.size(); at += kDXUserPublishingLookupBatch) {
        const std::vector<std::string> batch(davuIds.begin() + ptrdiff_t(at),
                                             davuIds.begin() + ptrdiff_t(std::min(davuIds.size(), at + kDXUserPublishingLookupBatch)));
        Ref<DXUserPublishingLookupOperation> op = DXUserPublishingLookupOperation::make(
            VSVPlatformContext::initWithBagDictionary(OBDictionary{{"storefront", OBValue(_bag->storeFrontIdentifier())}}), lookupURL);
        op->setItemIdentifiers(batch);
        op->setCaller("Folians");
        bool answered = false;
        // The block writes to locals by reference and answered is read straight after runHere, so
        // it has to run before runHere returns.
        op->setResponseBlock([&](const Ref<VSLookupResponse>& response, const Ref<OBError>& failure) {
            const OBValue found = response ? response->valueForProperty("results") : OBValue();
            if (!found.isDictionary()) {
                // The operation's own error says more than the general one and is preferred.
                error = failure ? failure : lookupError(FLStoreSeriesLookupErrorBadAnswer, "The store's lookup answered no results.");
                return;
            }
            answered = true;
            // Only what was asked is read.
            for (const std::string& davuId : batch)
                if (const OBValue& result = found[davuId]; !result.isNull()) take(davuId, result);
        });
        op->runHere();
        if (!answered) return false;
    }
    return true;
}

void FLStoreSeriesLookup::lookUp(const std::vector<std::string>& davuIds, std::function<void(const OBArray&, Ref<OBError>)> done) {
    std::vector<std::string> wanted;
    std::set<std::string> asked;
    for (const std::string& davuId : davuIds)
        if (DXUserPublishing::isStoreIdentifier(davuId) && asked.insert(davuId).second) wanted.push_back(davuId);
    // Even with nothing to ask, done is called from a global queue and never from inside this
    // call.
    if (wanted.empty()) return obDispatchAsync(obDispatchGetGlobalQueue(), [done] { done({}, nullptr); });
    Ref<FLStoreSeriesLookup> keep(this);
    // The block is mutable because wanted and asked change from round to round; keep holds this
    // object until the block is gone.
    _bag->loadValueForKey_completionBlock(std::string(kDXUserPublishingLookupURLKey), [keep, wanted, asked, done](const OBValue& value,
                                                                                                                  const Ref<OBError>& bagError) mutable {
        Ref<OBURL> url = VSWebURLWithValue(value);
        if (!url) return done({}, bagError ? bagError : lookupError(FLStoreSeriesLookupErrorNoLookupURL, "The bag names no lookup address."));
        // Results become items as they come: only series and their books are kept.
        OBArray items;
        Ref<OBError> error;
        // A book names its series, which names its books: each round asks what the last one named and nobody asked yet.
        for (size_t round = 0; round < kMaximumRounds && !wanted.empty(); ++round) {
            // Collected apart from wanted, which fetch is still reading while take runs.
            std::vector<std::string> related;
            auto take = [&](const std::string& davuId, const OBValue& result) {
                if (OBValue item = itemForResult(davuId, result, &related); !item.isNull()) items.push_back(std::move(item));
            };
            if (!keep->fetch(wanted, url->absoluteString(), take, error)) return done({}, error);
            wanted.clear();
            // Two books may both name 900; the insert lets only the first through. The size is
            // tested first, so an identifier over the limit is not marked as asked.
            for (std::string& davuId : related)
                if (wanted.size() < kMaximumRelated && asked.insert(davuId).second) wanted.push_back(std::move(davuId));
        }
        done(items, nullptr);
    });
}

void FLStoreSeriesLookup::obRegister(OBRegistry& r) { r.def<FLStoreSeriesLookup, OBObject>("FLStoreSeriesLookup").factory(nullptr); }
