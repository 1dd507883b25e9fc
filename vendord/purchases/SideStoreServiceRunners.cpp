#include "vendord/purchases/SideStoreServiceRunners.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/purchases/AskPermissionActionOperation.h"
#include "vendord/purchases/KinringOperation.h"
#include "vendord/purchases/LookupRequestOperation.h"
#include "vendord/purchases/PurchaseHistoryOperation.h"

OB_REGISTERS(SideStoreServiceRunners);
OB_REGISTERS_FN(obRegisterSideStoreServiceRunners);

namespace {

OBValue argument(const FrameServiceOperation* standIn, size_t index) {
    const OBArray& arguments = standIn->initArguments();
    return index < arguments.size() ? arguments[index] : OBValue();
}

std::string text(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

OBDictionary SideStoreServiceRunners::outcomeOfRun(FrameServiceOperation* standIn, VIOperation* operation) {
    Ref<OBError> error;
    standIn->runSubOperation(operation, &error);
    OBDictionary outcome;
    if (error) outcome.set("error", OBValue(error));
    return outcome;
}

void obRegisterSideStoreServiceRunners(OBRegistry&) { SideStoreServiceRunners::install(); }

void SideStoreServiceRunners::install() {
    FrameServiceOperation::setRunnerForClassName("KinringOperation", runKinring);
    FrameServiceOperation::setRunnerForClassName("PurchaseHistoryOperation", runPurchaseHistory);
    FrameServiceOperation::setRunnerForClassName("AskPermissionActionOperation", runAskPermission);
    FrameServiceOperation::setRunnerForClassName("LookupRequestOperation", runLookup);
}

OBDictionary SideStoreServiceRunners::runKinring(FrameServiceOperation* standIn) {
    auto operation = KinringOperation::make();
    operation->setAuthenticationPromptStyle(standIn->setting("authenticationPromptStyle").longLongValue());
    operation->setFetchMelodexAccountNames(standIn->setting("fetchMelodexAccountNames").boolValue());
    if (standIn->setting("clientAuditTokenData").isData()) operation->setClientAuditTokenData(standIn->setting("clientAuditTokenData").data());
    operation->setUserAgent(text(standIn->setting("userAgent")));
    OBDictionary outcome = outcomeOfRun(standIn, operation.get());
    // The family travels as its cache representation.
    if (Ref<VSKinring> family = operation->kinring()) outcome.set("kinring", family->newCacheRepresentation());
    return outcome;
}

OBDictionary SideStoreServiceRunners::runPurchaseHistory(FrameServiceOperation* standIn) {
    std::vector<Ref<VSPurchaseHistoryItem>> items;
    OBValue encoded = argument(standIn, 0);
    if (encoded.isArray())
        for (const auto& item : encoded.array())
            if (Ref<VSPurchaseHistoryItem> decoded = VSPurchaseHistoryItem::initWithWyreEncoding(item)) items.push_back(decoded);
    auto operation = PurchaseHistoryOperation::initWithPurchaseHistoryItems_authenticationContext(std::move(items), argument(standIn, 1));
    OBDictionary outcome = outcomeOfRun(standIn, operation.get());
    OBArray owned;
    for (const auto& item : operation->purchasedItems()) owned.push_back(item->copyWyreEncoding());
    outcome.set("purchasedItems", OBValue(std::move(owned)));
    return outcome;
}

OBDictionary SideStoreServiceRunners::runAskPermission(FrameServiceOperation* standIn) {
    OBValue url = argument(standIn, 0);
    Ref<OBURL> address = url.isString() ? OBURL::URLWithString(url.string()) : url.objectAs<OBURL>();
    auto operation = AskPermissionActionOperation::initWithURL(address.get());
    if (standIn->setting("clientAuditTokenData").isData()) operation->setClientAuditTokenData(standIn->setting("clientAuditTokenData").data());
    OBDictionary outcome = outcomeOfRun(standIn, operation.get());
    outcome.set("requestIdentifier", OBValue(operation->requestIdentifier()));
    return outcome;
}

OBDictionary SideStoreServiceRunners::runLookup(FrameServiceOperation* standIn) {
    Ref<VSLookupProperties> properties = VSLookupProperties::initWithWyreEncoding(argument(standIn, 0));
    auto operation = LookupRequestOperation::initWithLookupProperties(properties.get());
    operation->setAuthenticationContext(standIn->setting("authenticationContext"));
    operation->setPersonalizationStyle(standIn->setting("personalizationStyle").longLongValue());
    operation->setClientIdentifierHeader(text(standIn->setting("clientIdentifierHeader")));
    operation->setUserAgent(text(standIn->setting("userAgent")));
    OBDictionary outcome = outcomeOfRun(standIn, operation.get());
    if (Ref<VSLookupResponse> response = operation->lookupResponse()) outcome.set("lookupResponse", response->copyWyreEncoding());
    return outcome;
}

void SideStoreServiceRunners::obRegister(OBRegistry& r) { r.def<SideStoreServiceRunners, OBObject>("SideStoreServiceRunners"); }
