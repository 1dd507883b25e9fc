#include "vendord/accounts/authenticate/CreateAccountOperation.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOpenURLOperation.h"

OB_REGISTERS(CreateAccountOperation);

namespace {

// A query component: only the unreserved characters stay as they are.
std::string escaped(std::string_view text) {
    static const Ref<OBCharacterSet> unreserved =
        OBCharacterSet::characterSetWithCharactersInString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return obStringByAddingPercentEncodingWithAllowedCharacters(text, *unreserved);
}

// "key=value&…" with escaped keys and values.
std::string queryString(const OBDictionary& parameters) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += '&';
        query += escaped(key) + "=" + escaped(value.stringValue());
    }
    return query;
}

}  // namespace

std::string CreateAccountOperation::URLStringForAuthenticationContext(const VSAuthenticationContext& context) {
    std::string url = "http://?action=account";
    if (std::optional<int64_t> dsid = context.requiredUniqueIdentifier(); dsid && *dsid != 0) url += "&dsid=" + escaped(std::to_string(*dsid));
    if (std::string continuation = escaped(queryString(context.signupRequestParameters())); !continuation.empty())
        url += "&continuation=" + continuation;
    return url;
}

Ref<CreateAccountOperation> CreateAccountOperation::initWithAuthenticationContext(const VSAuthenticationContext* context) {
    Ref<CreateAccountOperation> operation = adopt(new CreateAccountOperation());
    Ref<VSAuthenticationContext> used = context ? context->copy() : VSAuthenticationContext::make();
    operation->_request = VIOpenURLRequest::initWithURL(OBURL::URLWithString(URLStringForAuthenticationContext(*used)));
    operation->_request->setTargetIdentifier(used->preferredMelodexStoreClient());
    return operation;
}

void CreateAccountOperation::run() {
    Ref<OBError> error;
    bool opened = runSubOperation(VIOpenURLOperation::initWithOpenURLRequest(_request.get()).get(), &error);
    setError(error);
    setSuccess(opened);
}

void CreateAccountOperation::obRegister(OBRegistry& r) {
    r.def<CreateAccountOperation, VIOperation>("CreateAccountOperation").factory(nullptr);
}
