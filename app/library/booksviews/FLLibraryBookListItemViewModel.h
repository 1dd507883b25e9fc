#pragma once
// What a cell shows of one book beyond the book itself: its price text, from
// the prices its books view's model had when the item was made. The two
// subclasses mark the view type an item was made for.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class FLLibraryAsset;
class OBRegistry;

class FLLibraryBookListItemViewModel : public OBObject {
public:
    static Ref<FLLibraryBookListItemViewModel> initWithBook(FLLibraryAsset* book);

    FLLibraryAsset* bookInfo() const noexcept { return _bookInfo.get(); }
    void setBookInfo(Ref<FLLibraryAsset> book);
    const std::optional<OBDictionary>& priceDictionary() const noexcept { return _priceDictionary; }
    void setPriceDictionary(std::optional<OBDictionary> prices) { _priceDictionary = std::move(prices); }

    // The price the store gave, the buy label for a series item without one, else none.
    std::optional<std::string> priceString() const;

    static void obRegister(OBRegistry&);

protected:
    FLLibraryBookListItemViewModel();
    ~FLLibraryBookListItemViewModel() override;
    template <class T>
    static Ref<T> makeFor(FLLibraryAsset* book);

private:
    Ref<FLLibraryAsset> _bookInfo;
    std::optional<OBDictionary> _priceDictionary;
};

class FLLibraryBookListItemViewModelGrid : public FLLibraryBookListItemViewModel {
public:
    static Ref<FLLibraryBookListItemViewModelGrid> initWithBook(FLLibraryAsset* book);
    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryBookListItemViewModel;
    FLLibraryBookListItemViewModelGrid() = default;
};

class FLLibraryBookListItemViewModelList : public FLLibraryBookListItemViewModel {
public:
    static Ref<FLLibraryBookListItemViewModelList> initWithBook(FLLibraryAsset* book);
    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryBookListItemViewModel;
    FLLibraryBookListItemViewModelList() = default;
};
