#pragma once
// What opens a store item the user chose on a store page: the app's book flow.
// Shopface hands it the item's description and, when there are any, the cover
// animation's host and source.

#include "platform/core/OBObject.h"

class SPUIItemDescription;

class SPUIItemPresenting {
public:
    virtual ~SPUIItemPresenting() = default;
    // "presentItem:host:source:"
    virtual void presentItem_host_source(SPUIItemDescription* item, OBObject* host, OBObject* source) = 0;
};

inline constexpr const char* SPUIItemPresentingProtocol = "SPUIItemPresenting";
