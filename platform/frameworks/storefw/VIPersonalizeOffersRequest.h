#pragma once
// What a client asks the store's offers for: the items (store item identifiers,
// as numbers or decimal text) and the account the offers are for (none: the
// store answers for no one in particular).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>

class OBRegistry;

class VIPersonalizeOffersRequest : public OBObject {
public:
    static Ref<VIPersonalizeOffersRequest> make() { return adopt(new VIPersonalizeOffersRequest()); }
    // From the request's dictionary form ("items", "accountIdentifier"); none unless it is a dictionary.
    static Ref<VIPersonalizeOffersRequest> initWithDictionary(const OBValue& dictionary);

    OBArray items() const;
    void setItems(OBArray items);
    OBValue accountIdentifier() const;
    void setAccountIdentifier(OBValue identifier);

    static void obRegister(OBRegistry&);

private:
    VIPersonalizeOffersRequest() = default;
    mutable std::mutex _lock;
    OBArray _items;
    OBValue _accountIdentifier;
};
