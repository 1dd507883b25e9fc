#include "vendord/purchases/LookupServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/purchases/SideStoreRequest.h"

#include <mutex>

OB_REGISTERS(LookupServiceSeams);

namespace {

std::mutex gSharedLock;
Ref<LookupServiceSeams> gShared;

// The context's required account, else the active one, when the store holds its token.
Ref<VSAccount> signedInAccount(const OBValue& context) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    if (!store) return nullptr;
    OBValue required = SideStoreRequest::requiredAccountOfContext(context);
    Ref<VSAccount> account = required.isNumber() ? store->accountWithUniqueIdentifier(required.longLongValue()) : store->activeAccount();
    return account && !account->secureToken().empty() ? account : nullptr;
}

}  // namespace

LookupServiceSeams* LookupServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

void LookupServiceSeams::setShared(Ref<LookupServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

OBValue LookupServiceSeams::copyAccountIDByAuthenticatingWithContext(const OBValue& context, Ref<OBError>* outError) {
    // The context may hold a token's account only by number: record the account, never headers.
    record("-[VIOperation copyAccountID:byAuthenticatingWithContext:returningError:]",
           {SideStoreRequest::requiredAccountOfContext(context)});
    if (Ref<VSAccount> account = signedInAccount(context)) return OBValue(account->uniqueIdentifier());
    if (outError) *outError = VSError(VSErrorNoAccount, "No account is signed in.");
    return {};
}

LookupServiceSeams::ServerAuthentication LookupServiceSeams::runServerAuthenticationForDialog(const OBDictionary& dialog,
                                                                                              const OBValue& context) {
    record("-[ServerAuthenticationOperation initWithDialog:]", {OBValue(dialog)});
    ServerAuthentication outcome;
    const OBValue& buttons = dialog["buttons"];
    if (buttons.isArray())
        for (const auto& button : buttons.array())
            if (button.isDictionary() && (outcome.selectedButton.empty() || button["default"].boolValue()))
                outcome.selectedButton = button.dictionary();
    if (dialog["redirectURL"].isString()) outcome.redirectURL = dialog["redirectURL"].string();
    if (Ref<VSAccount> account = signedInAccount(context)) outcome.authenticatedAccountDSID = OBValue(account->uniqueIdentifier());
    if (outcome.selectedButton.empty()) outcome.error = VSError(VSErrorUnknown, "The sign-in dialog has no button.");
    return outcome;
}

void LookupServiceSeams::performDefaultActionOfButton(const OBDictionary& button, const OBDictionary& dialog) {
    record("-[VIDialogButton performDefaultActionForDialog:]", {OBValue(button), OBValue(dialog)});
}

bool LookupServiceSeams::tellFamilyQueueDidStartNewPurchaseRequest(const OBDictionary& info) {
    record("-[FamilyPurchaseRequestQueue didStartNewPurchaseRequestWithInfo:]", {OBValue(info)});
    return false;
}

Ref<OBObject> LookupServiceSeams::newPassWithData(const OBData& data, Ref<OBError>* outError) {
    record("-[Pass initWithData:error:]", {OBValue(int64_t(data.size()))});
    if (outError) *outError = VSError(VSErrorUnknown, "Passes are not part of this system.");
    return nullptr;
}

std::optional<std::string> LookupServiceSeams::primaryCloudAccountPersonIdentifier() {
    record("-[CloudAccountStore primaryAccount]");
    return std::nullopt;
}

void LookupServiceSeams::obRegister(OBRegistry& r) { r.def<LookupServiceSeams, ServiceCallRecord>("LookupServiceSeams"); }
