#include "vendord/accounts/GetAutomaticDownloadKindsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

OB_REGISTERS(GetAutomaticDownloadKindsOperation);

namespace {

const std::string kClassName = "GetAutomaticDownloadKindsOperation";

std::string joined(const std::vector<std::string>& kinds) {
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "" : ", ") + kind;
    return "(" + text + ")";
}

// The context's account, else the active one; its token goes with the request.
std::string tokenOfContext(const VSAuthenticationContext* context) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    if (!store) return {};
    std::optional<int64_t> required = context ? context->requiredUniqueIdentifier() : std::nullopt;
    Ref<VSAccount> account = required ? store->accountWithUniqueIdentifier(*required) : store->activeAccount();
    return account ? account->secureToken() : std::string();
}

}  // namespace

Ref<VSAuthenticationContext> GetAutomaticDownloadKindsOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext ? _authenticationContext->copy() : nullptr;
}

void GetAutomaticDownloadKindsOperation::setAuthenticationContext(const VSAuthenticationContext* context) {
    std::lock_guard guard(_lock);
    _authenticationContext = context ? context->copy() : nullptr;
}

std::optional<std::vector<std::string>> GetAutomaticDownloadKindsOperation::enabledDownloadKinds() const {
    std::lock_guard guard(_lock);
    return _enabledDownloadKinds;
}

OBValue GetAutomaticDownloadKindsOperation::enabledDownloadKindsValue() const {
    std::optional<std::vector<std::string>> kinds = enabledDownloadKinds();
    if (!kinds) return {};
    OBArray values;
    for (const std::string& kind : *kinds) values.push_back(kind);
    return OBValue(std::move(values));
}

void GetAutomaticDownloadKindsOperation::run() {
    VSDebugLog(2, "%@: Fetching enabled kinds", kClassName);
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey("enabled-media-types");
    if (std::string token = tokenOfContext(context.get()); !token.empty())
        properties->setValue_forHTTPHeaderField(token, std::string(VSHTTPHeaderXToken));
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    request->setDataProvider(DaemonProtocolDataProvider::provider().get());
    if (context) request->setAuthenticationContext(context->copyWyreEncoding());
    Ref<OBError> error;
    bool fetched = runSubOperation(request.get(), &error);
    if (fetched) {
        const OBValue output = request->output();
        const OBValue& kinds = output["enabled-media-kinds"];
        if (kinds.isArray()) {
            std::vector<std::string> found;
            for (const OBValue& kind : kinds.array())
                if (kind.isString()) found.push_back(kind.string());
            VSDebugLog(2, "%@: Found enabled kinds: %@", kClassName, joined(found));
            std::lock_guard guard(_lock);
            _enabledDownloadKinds = std::move(found);
        }
    } else {
        VSDebugLog(1, "%@: Could not fetch kinds: %@", kClassName, error ? error->description() : std::string("(null)"));
    }
    setError(error);
    setSuccess(fetched);
}

void GetAutomaticDownloadKindsOperation::obRegister(OBRegistry& r) {
    // The store download queue makes and reads it by name.
    r.def<GetAutomaticDownloadKindsOperation, VIOperation>("GetAutomaticDownloadKindsOperation")
        .classMethod("new", &GetAutomaticDownloadKindsOperation::make)
        .exposed("setAuthenticationContext:", &GetAutomaticDownloadKindsOperation::setAuthenticationContext)
        .exposed("enabledDownloadKinds", &GetAutomaticDownloadKindsOperation::enabledDownloadKindsValue);
}
