#pragma once
// One book of a series, or the series itself (a container), as the series
// manager knows it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class FLSeriesItem : public OBObject {
public:
    // From a lookup's dictionary: "davuId", "author", "title", "seriesId",
    // "genre", "sequenceDisplayName", "isContainer", "sequenceNumber"; none
    // without a "davuId" string. Values of the wrong kind are left out.
    static Ref<FLSeriesItem> makeWithDictionary(const OBValue& dictionary);

    const std::string& davuId() const noexcept { return _davuId; }
    const std::string& author() const noexcept { return _author; }
    const std::string& title() const noexcept { return _title; }
    const std::string& seriesId() const noexcept { return _seriesId; }
    const std::string& genre() const noexcept { return _genre; }
    const std::string& sequenceDisplayName() const noexcept { return _sequenceDisplayName; }
    bool isContainer() const noexcept { return _isContainer; }
    const OBValue& sequenceNumber() const noexcept { return _sequenceNumber; }
    // The store's price text of the book as the lookup gave it ("price"); null when it gave none.
    const OBValue& price() const noexcept { return _price; }
    // The store's buy parameters of the book's offer as the last lookup gave them ("buyParams", a text of at
    // most kMaximumBuyParametersLength bytes); empty when it gave none. Offers change, so they are not kept
    // across launches.
    const std::string& buyParameters() const noexcept { return _buyParameters; }
    static constexpr size_t kMaximumBuyParametersLength = 16 * 1024;
    OBDictionary dictionaryRepresentation() const;

    static void obRegister(OBRegistry&);

private:
    FLSeriesItem() = default;
    std::string _davuId, _author, _title, _seriesId, _genre, _sequenceDisplayName;
    bool _isContainer = false;
    OBValue _sequenceNumber;
    OBValue _price;
    std::string _buyParameters;
};
