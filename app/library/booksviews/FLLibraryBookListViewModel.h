#pragma once
// The price texts of a series collection's books for the cells of a books
// view. Made once per books view; for a series collection it asks the
// library's series manager to look the series up, keeps the prices the store
// gave for its books, and calls its reload block on the main queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>

class FLCollection;
class FLLibraryAsset;
class FLLibraryBookListItemViewModel;
class FLSeriesManager;
class OBRegistry;

class FLLibraryBookListViewModel : public OBObject {
public:
    // Starts the price request; the series manager is the shared one unless given.
    static Ref<FLLibraryBookListViewModel> initWithCollection_type(FLCollection* collection, int64_t type,
                                                                  FLSeriesManager* seriesManager = nullptr);

    FLCollection* collection() const noexcept { return _collection.get(); }
    int64_t type() const noexcept { return _type; }
    const std::optional<OBDictionary>& priceDictionary() const noexcept { return _priceDictionary; }
    void setPriceDictionary(std::optional<OBDictionary> prices) { _priceDictionary = std::move(prices); }
    void setReloadBlock(std::function<void()> block) { _reloadBlock = std::move(block); }

    // A new item for the book: a grid item for type 0, a list item for type 1, none otherwise.
    Ref<FLLibraryBookListItemViewModel> bookListItemForBook(FLLibraryAsset* book) const;

    static void obRegister(OBRegistry&);

private:
    FLLibraryBookListViewModel();
    ~FLLibraryBookListViewModel() override;
    void requestPrices(FLSeriesManager* manager);

    Ref<FLCollection> _collection;
    int64_t _type = 0;
    std::optional<OBDictionary> _priceDictionary;
    std::function<void()> _reloadBlock;
};
