#pragma once
// What the user-publishing service asks of the one it makes store links for.
// Every message is optional; the service asks the runtime which ones are answered.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class DXUserPublishing;

class DXUserPublishingDataSource {
public:
    virtual ~DXUserPublishingDataSource() = default;
    // "userPublishing:storeURLForStoreId:": a store page the caller already knows.
    virtual Ref<OBURL> userPublishing_storeURLForStoreId(DXUserPublishing*, const std::string&) { return nullptr; }
    // "userPublishing:storeShortURLForStoreId:"
    virtual Ref<OBURL> userPublishing_storeShortURLForStoreId(DXUserPublishing*, const std::string&) { return nullptr; }
    // "userPublishing:isLocalGenerationEnabledForStoreId:": whether the link may be made from the bag's
    // product-page address without asking the store (NO when unanswered).
    virtual bool userPublishing_isLocalGenerationEnabledForStoreId(DXUserPublishing*, const std::string&) { return false; }
};
