#pragma once
// The store's icon of each application item: "/thumbnails/<itemId>.png", a
// small PNG, named in the item's dictionary as its thumbnail unless the
// scenario's metadata names another.

#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <cstdint>
#include <string>
#include <string_view>

class SFXApplicationThumbnail {
public:
    static constexpr std::string_view prefix = "/thumbnails/";
    static std::string urlForItem(const std::string& base, uint64_t itemId);
    // Adds the thumbnail URL to an application item's dictionary that names none.
    static void addToItemDictionary(OBDictionary& item, const std::string& base, uint64_t itemId);
    static OBTestHTTPResponse answer(const OBTestHTTPRequest& request);
    // The icon's bytes.
    static const std::string& imageBytes();
};
