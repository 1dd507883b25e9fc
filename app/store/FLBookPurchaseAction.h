#pragma once
// Buys a book, or its newer version, from the state it has in the library: a
// cloud or thinned book with its purchase-history download parameters, a
// series book with its offer's (the series manager looks it up), a sample
// with the parameters its product page gave, an update with the
// parameters the store gives for it. The purchase goes to the store daemon in
// the foreground; FLPurchaseCompletedNotification follows on the main queue
// whatever the outcome. A book whose parameters cannot be found buys nothing.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class FLLibraryAsset;
class FLLibraryAssetProvider;
class OBRegistry;

inline constexpr std::string_view FLPurchaseCompletedNotification = "FLPurchaseCompletedNotification";

class FLBookPurchaseAction : public OBObject {
public:
    static void tryToPurchaseBook_libraryAssetProvider(FLLibraryAsset* asset, FLLibraryAssetProvider* provider) {
        tryToPurchaseBook_libraryAssetProvider_buyParameters(asset, provider, {});
    }
    static void tryToPurchaseBook_libraryAssetProvider_buyParameters(FLLibraryAsset* asset, FLLibraryAssetProvider* provider,
                                                                     const std::string& buyParameters);
    static void tryToUpdateBook_libraryAssetProvider(FLLibraryAsset* asset, FLLibraryAssetProvider* provider);
    static void _executePurchaseOfBookWithParameters(const std::string& buyParameters);

    static void obRegister(OBRegistry&);
};
