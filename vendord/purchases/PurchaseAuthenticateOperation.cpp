/*
 * Signs in to the account for a batch of purchases and passes the outcome to a block and to the
 * operation's own success and error. The authentication context is built once from the purchases,
 * and the client identifier header can be changed until the run copies it. The context and the
 * block are guarded by one lock, which is not held while authenticating or while the block runs.
 */
#include "vendord/purchases/PurchaseAuthenticateOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

OB_REGISTERS(PurchaseAuthenticateOperation);

namespace {

constexpr int64_t kPromptStylePassword = 1;

// The value every purchase that has one shares; none when two differ.
template <class Read>
std::string sharedValue(const std::vector<Ref<VSPurchase>>& purchases, Read read) {
    // Purchases without a value are skipped and do not count as a difference: "a", "", "a" gives
    // "a", while "a", "b" gives an empty string, which callers treat as nothing to set.
    std::string shared;
    for (const auto& purchase : purchases) {
        std::string value = read(purchase.get());
        if (value.empty()) continue;
        if (shared.empty()) shared = value;
        else if (shared != value) return {};
    }
    return shared;
}

}  // namespace

Ref<PurchaseAuthenticateOperation> PurchaseAuthenticateOperation::initWithPurchases(const std::vector<Ref<VSPurchase>>& purchases) {
    // An empty batch gives no operation, which also makes the call to front() below valid.
    if (purchases.empty()) return nullptr;
    Ref<PurchaseAuthenticateOperation> operation = adopt(new PurchaseAuthenticateOperation());
    OBDictionary& context = operation->_authenticationContext;
    // The first purchase decides the account for the whole batch; an identifier of zero counts as
    // none and leaves the key out.
    if (int64_t account = purchases.front()->accountIdentifier())
        context.set(std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), account);
    context.set("promptStyle", kPromptStylePassword);
    std::string client = sharedValue(purchases, [](VSPurchase* p) { return p->valueForDownloadProperty(VSDownloadPropertyKind).stringValue(); });
    if (!client.empty()) context.set("preferredMelodexStoreClient", client);
    std::string agent = sharedValue(purchases, [](VSPurchase* p) {
        Ref<VSURLRequestProperties> properties = p->requestProperties();
        return properties ? properties->userAgent() : std::string();
    });
    if (!agent.empty()) context.set("HTTPHeaders", OBValue(OBDictionary{{"User-Agent", agent}}));
    const VSPurchase* buying = nullptr;
    size_t withParameters = 0;
    // The pointer ends at the last purchase with buy parameters and is used only when the count is
    // exactly 1. With two such purchases no product is sent, since neither could speak for the
    // batch.
    for (const auto& purchase : purchases)
        if (!purchase->buyParameters().empty()) buying = purchase.get(), ++withParameters;
    if (withParameters == 1) context.set("signupRequestParameters", OBValue(OBDictionary{{"product", buying->buyParameters()}}));
    return operation;
}

PurchaseAuthenticateOperation::~PurchaseAuthenticateOperation() = default;

OBDictionary PurchaseAuthenticateOperation::authenticationContext() const {
    // The context is returned as a copy made under the lock, so the caller can read it while
    // another thread changes the header.
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

std::string PurchaseAuthenticateOperation::clientIdentifierHeader() const {
    std::lock_guard guard(_lock);
    return _authenticationContext["clientIdentifierHeader"].stringValue();
}

void PurchaseAuthenticateOperation::setClientIdentifierHeader(const std::string& header) {
    std::lock_guard guard(_lock);
    // An empty header removes the key, so the context never holds an empty entry set through here.
    if (header.empty()) _authenticationContext.erase("clientIdentifierHeader");
    else _authenticationContext.set("clientIdentifierHeader", header);
}

void PurchaseAuthenticateOperation::setAuthenticationBlock(AuthenticationBlock block) {
    std::lock_guard guard(_lock);
    _authenticationBlock = std::move(block);
}

void PurchaseAuthenticateOperation::run() {
    VSDebugLog(2, "%@: Authenticating for purchase batch", std::string("PurchaseAuthenticateOperation"));
    OBValue accountID;
    Ref<OBError> error;
    // The context is copied before signing in, so a header set after this point does not affect
    // the run.
    bool signedIn = copyAccountID_byAuthenticatingWithContext_returningError(&accountID, OBValue(authenticationContext()), &error);
    AuthenticationBlock block;
    {
        std::lock_guard guard(_lock);
        // Taking the block out leaves null behind, so it runs at most once and whatever it
        // captured is released when this run ends.
        block = std::exchange(_authenticationBlock, nullptr);
    }
    // The block runs outside the lock, so it can call the accessors above. It comes before
    // setError and setSuccess, so it must judge the outcome by its arguments: a null account means
    // the sign-in failed.
    if (block) block(signedIn ? accountID : OBValue(), error.get());
    setError(error);
    setSuccess(signedIn);
}

void PurchaseAuthenticateOperation::obRegister(OBRegistry& r) {
    r.def<PurchaseAuthenticateOperation, VIOperation>("PurchaseAuthenticateOperation")
        .exposed("clientIdentifierHeader", &PurchaseAuthenticateOperation::clientIdentifierHeader);
}
