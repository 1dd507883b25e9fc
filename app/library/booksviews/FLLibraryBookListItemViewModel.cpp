/*
 * Makes the items that book cells read, and works out their price text on request. Three factories
 * go through one template that differs only in the class it creates; the prices arrive later
 * through a setter, so the text reflects whatever dictionary the item holds when asked.
 * Registration then exposes the items to the runtime, with the grid and list classes inheriting
 * the base class's methods.
 */
#include "app/library/booksviews/FLLibraryBookListItemViewModel.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

OB_REGISTERS(FLLibraryBookListItemViewModel);
OB_REGISTERS(FLLibraryBookListItemViewModelGrid);
OB_REGISTERS(FLLibraryBookListItemViewModelList);

// Defaulted here because the header only forward-declares the asset that the item's reference
// releases.
FLLibraryBookListItemViewModel::FLLibraryBookListItemViewModel() = default;
FLLibraryBookListItemViewModel::~FLLibraryBookListItemViewModel() = default;

// Being a member of the base class, which both subclasses name as a friend, it can call their
// private constructors. A null book is accepted and gives an item without a price.
template <class T>
Ref<T> FLLibraryBookListItemViewModel::makeFor(FLLibraryAsset* book) {
    Ref<T> item = adopt(new T());
    item->_bookInfo = Ref<FLLibraryAsset>(book);
    return item;
}

Ref<FLLibraryBookListItemViewModel> FLLibraryBookListItemViewModel::initWithBook(FLLibraryAsset* book) {
    return makeFor<FLLibraryBookListItemViewModel>(book);
}
Ref<FLLibraryBookListItemViewModelGrid> FLLibraryBookListItemViewModelGrid::initWithBook(FLLibraryAsset* book) {
    return makeFor<FLLibraryBookListItemViewModelGrid>(book);
}
Ref<FLLibraryBookListItemViewModelList> FLLibraryBookListItemViewModelList::initWithBook(FLLibraryAsset* book) {
    return makeFor<FLLibraryBookListItemViewModelList>(book);
}

void FLLibraryBookListItemViewModel::setBookInfo(Ref<FLLibraryAsset> book) { _bookInfo = std::move(book); }

std::optional<std::string> FLLibraryBookListItemViewModel::priceString() const {
    if (!_bookInfo) return std::nullopt;
    const std::string storeID = _bookInfo->storeID();
    if (storeID.empty()) return std::nullopt;
    if (_priceDictionary) {
        // An entry for the store identifier settles the answer, even for a book outside a series.
        // A price of "$4.99" is returned as it is; a number such as 3 gives no text and does not
        // fall through to the buy label.
        const OBValue* price = _priceDictionary->find(storeID);
        if (price) return price->isString() ? std::optional<std::string>(price->string()) : std::nullopt;
    }
    // Reached without a dictionary or without an entry for this book.
    if (!_bookInfo->isSeriesItem()) return std::nullopt;
    // The buy label, empty when the string table has none.
    std::string buy = flBooksViewsString("Book_BUY_Button");
    // A missing entry comes back as its own key, so this keeps the raw key out of the cell. The
    // result is then a set but empty string, not nullopt.
    if (buy == "Book_BUY_Button") buy.clear();
    return buy;
}

void FLLibraryBookListItemViewModel::obRegister(OBRegistry& r) {
    using C = FLLibraryBookListItemViewModel;
    r.def<C, OBObject>("FLLibraryBookListItemViewModel")
        .factory({})
        .ivar("_bookInfo", &C::_bookInfo)
        .classMethod("initWithBook:", &C::initWithBook)
        .exposed("bookInfo", &C::bookInfo)
        .exposed("setBookInfo:", &C::setBookInfo)
        .exposed("priceString", &C::priceString);
}

void FLLibraryBookListItemViewModelGrid::obRegister(OBRegistry& r) {
    r.def<FLLibraryBookListItemViewModelGrid, FLLibraryBookListItemViewModel>("FLLibraryBookListItemViewModelGrid").factory({});
}

void FLLibraryBookListItemViewModelList::obRegister(OBRegistry& r) {
    r.def<FLLibraryBookListItemViewModelList, FLLibraryBookListItemViewModel>("FLLibraryBookListItemViewModelList").factory({});
}
