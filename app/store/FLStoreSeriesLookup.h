#pragma once
// The store's series lookup, which the series manager learns series from: the
// store platform's lookup (the bag's "storeplatform-lookup-url") asked for books
// and series by store identifier, its answer turned into the manager's item
// dictionaries. A book's result names its series and a series' result its
// books; what an answer names and nobody asked yet is asked in the next round
// (three at most), so a series comes with its books' prices and offers, and a
// book with its series and the other books of it. The answer is outside data: values of the wrong kind are left out,
// texts are cut, and a reply that is no lookup answer is an error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSURLBag;

inline constexpr std::string_view FLStoreSeriesLookupErrorDomain = "FLStoreSeriesLookupErrorDomain";
enum FLStoreSeriesLookupError : int64_t {
    FLStoreSeriesLookupErrorNoLookupURL = 1,  // the bag names no lookup address
    FLStoreSeriesLookupErrorBadAnswer = 2,    // the store's reply is no lookup answer
};

class FLStoreSeriesLookup : public OBObject {
public:
    // Every identifier given is asked, 100 a request; of those an answer names, at most this many a round.
    static constexpr size_t kMaximumRelated = 1000;
    static constexpr size_t kMaximumRounds = 3;
    // A series answers at most this many books.
    static constexpr size_t kMaximumSeriesBooks = 1000;
    // Titles, authors, genres and sequence names are cut to this many bytes; longer prices are left out.
    static constexpr size_t kMaximumTextLength = 1024;
    static constexpr size_t kMaximumPriceLength = 64;

    static Ref<FLStoreSeriesLookup> makeWithURLBag(Ref<VSURLBag> bag);
    // Plugs a lookup over the process's store bag into the series manager.
    static void installInSeriesManager(FLSeriesManager* manager);

    // The series manager's lookup: asks the store off the caller's thread; `done` runs once, on a global queue.
    void lookUp(const std::vector<std::string>& davuIds, std::function<void(const OBArray& items, Ref<OBError> error)> done);
    FLSeriesManager::Lookup lookup();

    // The series item of one result asked by that identifier (a series, or a book in one); null for anything
    // else. `related` gets the identifiers it names: a book's series, a series' books.
    static OBValue itemForResult(const std::string& davuId, const OBValue& result, std::vector<std::string>* related);

    static void obRegister(OBRegistry&);

private:
    explicit FLStoreSeriesLookup(Ref<VSURLBag> bag) : _bag(std::move(bag)) {}
    // Hands over each result of the identifiers, asked in batches; false with the error when one failed.
    using ResultHandler = std::function<void(const std::string& davuId, const OBValue& result)>;
    bool fetch(const std::vector<std::string>& davuIds, const std::string& lookupURL, const ResultHandler& take, Ref<OBError>& error) const;

    Ref<VSURLBag> _bag;
};
