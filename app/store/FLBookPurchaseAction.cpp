/*
 * Chooses where a book's buy parameters come from and sends them to the store as one purchase.
 * Purchase history is read while the caller waits; the series and update lookups answer later
 * through a callback, which moves to the main queue before buying. Each route ends in the same
 * purchase function, which posts the completion notification. A route that finds no parameters
 * stops without posting it.
 */
#include "FLBookPurchaseAction.h"

#include "FLUpdatesParameterProvider.h"

#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseRequest.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"


OB_REGISTERS(FLBookPurchaseAction);

namespace {

// The download parameters of the book's last purchase-history record; empty when there is none.
std::string purchaseHistoryParameters(const std::string& storeID) {
    TolanoVLAPClient* client = TolanoVLAPClient::sharedClient();
    if (!client || storeID.empty()) return {};
    // A context of its own for this one read; the fetch below runs inside its block.
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    Ref<OBFetchRequest> request = client->fetchRequestForStoreID(storeID);
    if (!context || !request) return {};
    std::string parameters;
    // Waits for the block to finish, which is why it may write to the local string by reference.
    context->performBlockAndWait([&] {
        const OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
        if (!found.isArray() || found.array().empty()) return;
        // A last record of another type leaves the string empty, the same as no record at all.
        if (Ref<FLTolanoServerItem> item = found.array().back().objectAs<FLTolanoServerItem>()) parameters = item->storeDownloadParameters();
    });
    return parameters;
}

// The parameters a store service answered, wherever it answered; none buys nothing.
void purchaseOnMainQueue(const std::string& parameters) {
    if (parameters.empty()) return;
    // The string is copied into the block, since the caller's reference may be gone by the time
    // the main queue runs it.
    obDispatchAsync(obDispatchGetMainQueue(), [parameters] { FLBookPurchaseAction::_executePurchaseOfBookWithParameters(parameters); });
}

}  // namespace

void FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider_buyParameters(FLLibraryAsset* asset, FLLibraryAssetProvider* provider,
                                                                                const std::string& buyParameters) {
    if (!asset) return;
    // Comes before the series test, so a cloud book that belongs to a series is bought with its
    // history parameters. Without a provider the thinned case is not considered.
    if (asset->isCloud() || (isCrispel() && provider && provider->isThinnedFromLibraryAsset(asset))) {
        const std::string parameters = purchaseHistoryParameters(asset->storeID());
        if (!parameters.empty()) _executePurchaseOfBookWithParameters(parameters);
        // Returns even when the history has nothing: the caller's buyParameters are not used as a
        // substitute for a cloud or thinned book.
        return;
    }
    if (asset->isSeriesItem()) {
        FLSeriesManager::sharedManager()->fetchBuyParametersForSeriesItemWithDavuId_completionHandler(
            asset->storeID(), [](const std::string& parameters, Ref<OBError>) { purchaseOnMainQueue(parameters); });
        return;
    }
    // All three conditions must hold. Parameters given for a book that is not a sample buy
    // nothing.
    if (!buyParameters.empty() && !asset->storeID().empty() && asset->isSample()) _executePurchaseOfBookWithParameters(buyParameters);
}

void FLBookPurchaseAction::tryToUpdateBook_libraryAssetProvider(FLLibraryAsset* asset, FLLibraryAssetProvider*) {
    if (!asset) return;
    // Sends the version the library holds along with the store ID, so the answer can depend on it.
    // Empty parameters mean there is nothing to buy.
    FLUpdatesParameterProvider::fetchUpdateParametersForDavuId_version_completion(
        asset->storeID(), FLLibraryAssetProvider::publicationVersionString(asset->versionNumber()),
        [](const std::string& parameters, OBError*) { purchaseOnMainQueue(parameters); });
}

void FLBookPurchaseAction::_executePurchaseOfBookWithParameters(const std::string& buyParameters) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters(buyParameters);
    purchase->setBackgroundPurchase(false);
    Ref<VSPurchaseRequest> request = VSPurchaseRequest::initWithPurchases({purchase});
    // The block holds a reference to the request, as the local one ends when this function
    // returns, before the store has answered.
    request->startWithPurchaseResponseBlock_completionBlock([](VSPurchaseResponse*) {}, [request](const Ref<OBError>&) {
        // The notification carries no object, so an observer cannot tell from it which book was
        // bought or whether the purchase worked.
        obDispatchAsync(obDispatchGetMainQueue(),
                        [] { OBNotificationCenter::defaultCenter()->postNotificationName_object(FLPurchaseCompletedNotification, nullptr); });
    });
}

void FLBookPurchaseAction::obRegister(OBRegistry& r) { r.def<FLBookPurchaseAction, OBObject>("FLBookPurchaseAction"); }
