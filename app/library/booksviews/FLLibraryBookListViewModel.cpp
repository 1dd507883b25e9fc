/*
 * Fetches a series' prices once, when the model is made, and hands a copy to each item it creates.
 * The manager's answer is gathered into a dictionary keyed by book identifier, then stored on the
 * main queue just before the reload block runs. Items made earlier keep their old copy, so the
 * reload has to ask for new ones.
 */
#include "app/library/booksviews/FLLibraryBookListViewModel.h"

#include "app/library/booksviews/FLLibraryBookListItemViewModel.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"

OB_REGISTERS(FLLibraryBookListViewModel);

FLLibraryBookListViewModel::FLLibraryBookListViewModel() = default;
FLLibraryBookListViewModel::~FLLibraryBookListViewModel() = default;

Ref<FLLibraryBookListViewModel> FLLibraryBookListViewModel::initWithCollection_type(FLCollection* collection, int64_t type,
                                                                                   FLSeriesManager* seriesManager) {
    Ref<FLLibraryBookListViewModel> model = adopt(new FLLibraryBookListViewModel());
    model->_collection = Ref<FLCollection>(collection);
    model->_type = type;
    // The request starts before the caller can set a reload block. That works for a caller on the
    // main queue, because the block is read only in a later task on that queue.
    model->requestPrices(seriesManager ? seriesManager : FLSeriesManager::sharedManager().get());
    return model;
}

void FLLibraryBookListViewModel::requestPrices(FLSeriesManager* manager) {
    // Leaving here keeps the dictionary unset, which the items treat as no known prices.
    if (!_collection || !_collection->isSeriesCollection() || !manager) return;
    const std::string seriesID = _collection->seriesID();
    if (seriesID.empty()) return;
    Ref<FLLibraryBookListViewModel> self(this);  // held until the manager answers
    // The completion reads the items from the manager, so it keeps its own reference to it.
    Ref<FLSeriesManager> held(manager);
    manager->updateSeriesDavuIds_completion({seriesID}, [self, held, seriesID](Ref<OBError> error) {
        // What the lookup could not give stays unknown: no prices are made up from a failure.
        if (error) return;
        OBDictionary prices;
        // The key must match the book's store identifier for an item to find its price. Null
        // prices are left out, so those series books fall back to the buy label; other non-string
        // values are kept and give no text.
        for (const Ref<FLSeriesItem>& item : held->itemsOfSeriesId(seriesID))
            if (!item->price().isNull()) prices.set(item->davuId(), item->price());
        obDispatchAsync(obDispatchGetMainQueue(), [self, prices] {
            // Stored before the block is called, so items made during the reload see the new
            // prices. An answer without prices still stores an empty dictionary and reloads.
            self->_priceDictionary = prices;
            if (self->_reloadBlock) self->_reloadBlock();
        });
    });
}

Ref<FLLibraryBookListItemViewModel> FLLibraryBookListViewModel::bookListItemForBook(FLLibraryAsset* book) const {
    Ref<FLLibraryBookListItemViewModel> item;
    if (_type == 1) item = FLLibraryBookListItemViewModelList::initWithBook(book);
    else if (_type == 0) item = FLLibraryBookListItemViewModelGrid::initWithBook(book);
    if (item) item->setPriceDictionary(_priceDictionary);
    return item;
}

void FLLibraryBookListViewModel::obRegister(OBRegistry& r) {
    using C = FLLibraryBookListViewModel;
    r.def<C, OBObject>("FLLibraryBookListViewModel")
        .factory({})
        .ivar("_collection", &C::_collection)
        .ivar("_type", &C::_type)
        .exposed("collection", &C::collection)
        .exposed("type", &C::type)
        .exposed("bookListItemForBook:", &C::bookListItemForBook);
}
