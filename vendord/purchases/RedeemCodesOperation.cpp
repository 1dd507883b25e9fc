#include "vendord/purchases/RedeemCodesOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"
#include "vendord/purchases/RedeemCodesProtocolDataProvider.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(RedeemCodesOperation);

namespace {

constexpr std::string_view kClassName = "RedeemCodesOperation";
constexpr int64_t kDialogKindInformation = 1;
constexpr int64_t kErrorCancelled = 16;

bool isCancellation(const OBError* error) { return error && error->domain() == VSErrorDomain && error->code() == kErrorCancelled; }

Ref<OBError> serverError(int64_t code, const std::string& description) {
    if (description.empty()) return OBError::make(std::string(VSServerErrorDomain), code);
    return OBError::make(std::string(VSServerErrorDomain), code, description);
}

OBData JSONBody(const OBValue& object) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(object, 0, nullptr);
    return data ? *data : OBData::fromString("{}");
}

// The headless answer's error: the failure type's code, described by the customer message, else by the dialog's title.
Ref<OBError> headlessFailure(const OBDictionary& answer) {
    std::string description;
    if (answer["customerMessage"].isString()) description = answer["customerMessage"].string();
    else if (answer[kVIDialogKey].isDictionary()) description = answer[kVIDialogKey]["title"].stringValue();
    return serverError(answer[kVIFailureTypeKey].longLongValue(), description);
}

}  // namespace

Ref<RedeemCodesOperation> RedeemCodesOperation::initWithRedeemCodes(std::vector<std::string> codes) {
    return adopt(new RedeemCodesOperation(std::move(codes)));
}

bool RedeemCodesOperation::codesAreAcceptable(const std::vector<std::string>& codes) {
    if (codes.empty() || codes.size() > RedeemCodesMaximumCount) return false;
    for (const auto& code : codes) {
        if (code.empty() || code.size() > RedeemCodesMaximumCodeBytes || !obIsValidUTF8(code)) return false;
        for (unsigned char c : code)
            if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool RedeemCodesOperation::headless() const {
    std::lock_guard g(_lock);
    return _headless;
}

void RedeemCodesOperation::setHeadless(bool headless) {
    std::lock_guard g(_lock);
    _headless = headless;
}

bool RedeemCodesOperation::cameraRecognized() const {
    std::lock_guard g(_lock);
    return _cameraRecognized;
}

void RedeemCodesOperation::setCameraRecognized(bool recognized) {
    std::lock_guard g(_lock);
    _cameraRecognized = recognized;
}

OBValue RedeemCodesOperation::authenticationContext() const {
    std::lock_guard g(_lock);
    return _authenticationContext;
}

void RedeemCodesOperation::setAuthenticationContext(OBValue context) {
    std::lock_guard g(_lock);
    _authenticationContext = std::move(context);
}

std::string RedeemCodesOperation::userAgent() const {
    std::lock_guard g(_lock);
    return _userAgent;
}

void RedeemCodesOperation::setUserAgent(std::string agent) {
    std::lock_guard g(_lock);
    _userAgent = std::move(agent);
}

Ref<VSRedeemCodesResponse> RedeemCodesOperation::redeemResponse() const {
    std::lock_guard g(_lock);
    return _redeemResponse;
}

void RedeemCodesOperation::operation_selectedButton(VIOperation*, VIDialogButton* button) {
    std::lock_guard g(_lock);
    _dialogButton = Ref<VIDialogButton>(button);
}

void RedeemCodesOperation::run() {
    if (!codesAreAcceptable(_redeemCodes)) {
        VSDebugLog(1, "%@: Refusing %lu codes", std::string(kClassName), _redeemCodes.size());
        setError(VSError(VSErrorInvalidArgument, "At most 100 codes of plain text, each at most 256 bytes."));
        setSuccess(false);
        return;
    }
    if (headless()) _runHeadless();
    else _runNonHeadless();
}

void RedeemCodesOperation::finishWith(OBDictionary redeemed, OBDictionary failed) {
    VSDebugLog(2, "%@: Redeemed %lu codes with %lu failures", std::string(kClassName), redeemed.size(), failed.size());
    Ref<VSRedeemCodesResponse> response = VSRedeemCodesResponse::make();
    response->setRedeemedCodes(std::move(redeemed));
    response->setFailedCodes(std::move(failed));
    {
        std::lock_guard g(_lock);
        _redeemResponse = response;
    }
    setSuccess(true);
}

Ref<VSURLRequestProperties> RedeemCodesOperation::_newURLRequestPropertiesForKey(std::string_view key, const OBDictionary& query,
                                                                                  Ref<OBError>* outError) {
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, userAgent(), outError);
    auto url = bag ? SideStoreRequest::webURLForKey(bag.get(), key) : std::nullopt;
    if (url && !query.empty()) url = SideStoreRequest::URLByAddingQuery(*url, query);
    if (!url) {
        if (outError && !*outError) *outError = VSError(VSErrorUnknown, "The store names no address for " + std::string(key) + ".");
        return nullptr;
    }
    auto properties = VSURLRequestProperties::initWithURL(*url);
    properties->setURLBagKey(std::string(key));
    properties->setMelodexStoreRequest(true);
    if (std::string agent = userAgent(); !agent.empty()) properties->setUserAgent(agent);
    SideStoreRequest::addAccountHeaders(properties.get(), authenticationContext(), true);
    return properties;
}

Ref<VSURLRequestProperties> RedeemCodesOperation::_newURLRequestPropertiesForCode(const std::string& code, Ref<OBError>* outError) {
    Ref<VSURLRequestProperties> properties = _newURLRequestPropertiesForKey(RedeemCodesURLBagKey, {}, outError);
    if (!properties) return nullptr;
    OBDictionary body{{"guid", OBValue(VIDevice::currentDevice()->guid())},
                      {"code", OBValue(code)},
                      {"response-content-type", OBValue("application/json")},
                      {"cameraRecognizedCode", OBValue(cameraRecognized())}};
    OBValue metadata;
    {
        std::lock_guard g(_lock);
        if (auto found = _redeemMetadataByCode.find(code); found != _redeemMetadataByCode.end()) metadata = found->second;
    }
    if (OBValue installed = _installedExternalVersionForRedeemCodeMetadata(metadata); !installed.isNull())
        body.set("installed-version", installed);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
    properties->setHTTPBody(OBValue(JSONBody(OBValue(std::move(body)))));
    return properties;
}

// A service action goes only to a web address.
Ref<VSURLRequestProperties> RedeemCodesOperation::_newURLRequestPropertiesForServiceActionButton(const OBDictionary& button) {
    if (!button["url"].isString() || !SideStoreRequest::isWebURL(button["url"].string())) return nullptr;
    auto properties = VSURLRequestProperties::initWithURL(button["url"].string());
    properties->setMelodexStoreRequest(true);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
    if (std::string agent = userAgent(); !agent.empty()) properties->setUserAgent(agent);
    SideStoreRequest::addAccountHeaders(properties.get(), authenticationContext(), true);
    properties->setHTTPBody(OBValue(JSONBody(button["dialogData"].isNull() ? OBValue(OBDictionary{}) : button["dialogData"])));
    return properties;
}

OBValue RedeemCodesOperation::runRequest(VSURLRequestProperties* properties, VIURLOperationDataProvider* provider, Ref<OBError>* outError) {
    auto operation = SideStoreRequest::storeURLOperation(properties, authenticationContext(), provider);
    if (!runSubOperation(operation.get(), outError)) return OBValue();
    return operation->output();
}

void RedeemCodesOperation::_runHeadless() {
    VSDebugLog(2, "%@: Redeeming %lu codes headless", std::string(kClassName), _redeemCodes.size());
    OBDictionary redeemed, failed;
    for (const auto& code : _redeemCodes) {
        Ref<OBError> error;
        OBValue answer;
        if (auto properties = _newURLRequestPropertiesForKey(RedeemCodesHeadlessURLBagKey, {{"certId", OBValue(code)}}, &error)) {
            // The answer is read here, not by the provider: headless shows nothing and a failure keeps its own type.
            auto provider = DaemonProtocolDataProvider::make();
            provider->setShouldProcessProtocol(false);
            answer = runRequest(properties.get(), provider.get(), &error);
        }
        if (answer.isDictionary() && !answer.dictionary().contains(kVIFailureTypeKey)) {
            redeemed.set(code, answer);
        } else {
            if (answer.isDictionary()) error = headlessFailure(answer.dictionary());
            if (!error) error = VSError(VSErrorUnknown);
            failed.set(code, OBValue(error));
        }
        if (answer["cancel-purchase-batch"].boolValue() || isCancellation(error.get())) {
            VSDebugLog(2, "%@: Canceled redeem batch", std::string(kClassName));
            break;
        }
    }
    finishWith(std::move(redeemed), std::move(failed));
}

void RedeemCodesOperation::_fetchRedeemCodeMetadata() {
    VSDebugLog(2, "%@: Fetching metadata for %lu codes", std::string(kClassName), _redeemCodes.size());
    std::map<std::string, OBValue> metadataByCode;
    OBArray itemIdentifiers;
    for (const auto& code : _redeemCodes) {
        Ref<OBError> error;
        auto properties = _newURLRequestPropertiesForKey(VSVRedeemCodeMetadataURLBagKey,
                                                         {{std::string(VSVRedeemCodeMetadataQueryParameterRedeemCode), OBValue(code)}}, &error);
        if (!properties) continue;
        auto provider = DaemonProtocolDataProvider::make();
        provider->setShouldProcessProtocol(false);
        OBValue answer = runRequest(properties.get(), provider.get(), &error);
        if (!answer.isDictionary() || answer.dictionary().contains(kVIFailureTypeKey) || !answer["items"].isArray()) continue;
        metadataByCode[code] = answer;
        for (const auto& item : answer["items"].array())
            if (item["itemIdentifier"].isNumber() || item["itemIdentifier"].isString())
                itemIdentifiers.push_back(OBValue(item["itemIdentifier"].longLongValue()));
    }
    std::map<int64_t, OBValue> installed;
    if (!itemIdentifiers.empty()) {
        auto lookup = SoftwareLibraryLookupOperation::initWithItemIdentifiers(itemIdentifiers);
        if (runSubOperation(lookup.get(), nullptr))
            for (const auto& item : lookup->softwareLibraryItems()) {
                OBValue identifier = item->valueForProperty(VSSoftwareLibraryItemPropertyMelodexItemIdentifier);
                OBValue version = item->valueForProperty(VSSoftwareLibraryItemPropertyMelodexVersionIdentifier);
                if (identifier.isNull() || version.isNull()) continue;
                installed[identifier.longLongValue()] = version;
            }
    }
    VSDebugLog(2, "%@: Found metadata for %lu codes", std::string(kClassName), metadataByCode.size());
    std::lock_guard g(_lock);
    _redeemMetadataByCode = std::move(metadataByCode);
    _installedExternalVersionByMelodexIdentifier = std::move(installed);
}

OBValue RedeemCodesOperation::_installedExternalVersionForRedeemCodeMetadata(const OBValue& metadata) const {
    if (!metadata["items"].isArray() || metadata["items"].array().empty()) return OBValue();
    int64_t identifier = metadata["items"][0]["itemIdentifier"].longLongValue();
    std::lock_guard g(_lock);
    auto found = _installedExternalVersionByMelodexIdentifier.find(identifier);
    return found == _installedExternalVersionByMelodexIdentifier.end() ? OBValue() : found->second;
}

bool RedeemCodesOperation::_processDictionary_dialog_error(const OBDictionary& answer, Ref<VIDialog>* dialog, OBValue* dialogDictionary,
                                                           Ref<OBError>* outError) {
    const OBValue& status = answer["status"];
    if (!status.isNumber()) return false;
    bool succeeded = status.longLongValue() >= 0;
    if (!succeeded && outError) {
        int64_t number = answer["errorNumber"].longLongValue();
        std::string message = answer["userPresentableErrorMessage"].isString() ? answer["userPresentableErrorMessage"].string() : "";
        *outError = VSError(number != 0 ? number : VSErrorUnknown, message);
    }
    if (dialog && answer[kVIDialogKey].isDictionary()) {
        *dialog = VIDialog::initWithDialogDictionary(answer[kVIDialogKey]);
        if (dialogDictionary) *dialogDictionary = answer[kVIDialogKey];
    }
    return succeeded;
}

OBValue RedeemCodesOperation::presentDialog(VIDialog* dialog, const OBValue& dialogDictionary) {
    auto operation = DaemonDialogOperation::initWithDialog(dialog);
    OBValue context = authenticationContext();
    operation->setDisplaysOnLockscreen(context[kVIAuthenticationContextDisplaysOnLockScreenKey].boolValue());
    runSubOperation(operation.get(), nullptr);
    Ref<VSVDialogResponse> response = operation->dialogResponse();
    int64_t index = response ? response->selectedButtonIndex() : -1;
    if (index < 0 || size_t(index) >= dialog->buttons().size()) return OBValue();
    operation_selectedButton(operation.get(), dialog->buttons()[size_t(index)].get());
    const OBValue& buttons = dialogDictionary["buttons"];
    return buttons.isArray() && size_t(index) < buttons.array().size() ? buttons[size_t(index)] : OBValue(OBDictionary{});
}

void RedeemCodesOperation::_runNonHeadless() {
    _fetchRedeemCodeMetadata();
    VSDebugLog(2, "%@: Redeeming %lu codes", std::string(kClassName), _redeemCodes.size());
    OBDictionary redeemed, failed;
    for (const auto& code : _redeemCodes) {
        Ref<OBError> error;
        OBValue answer, dialogDictionary, buttonDictionary;
        Ref<VIDialog> dialog;
        bool succeeded = false;
        auto provider = RedeemCodesProtocolDataProvider::make();
        provider->setShouldProcessDialogs(false);
        if (auto properties = _newURLRequestPropertiesForCode(code, &error)) answer = runRequest(properties.get(), provider.get(), &error);
        if (answer.isDictionary()) succeeded = _processDictionary_dialog_error(answer.dictionary(), &dialog, &dialogDictionary, &error);
        operation_selectedButton(nullptr, provider->dialogButton().get());
        if (dialog && dialog->kind() != kDialogKindInformation) buttonDictionary = presentDialog(dialog.get(), dialogDictionary);
        Ref<VIDialogButton> button;
        {
            std::lock_guard g(_lock);
            button = _dialogButton;
        }
        bool performedDefaultAction = false;
        if (button && buttonDictionary["actionType"].longLongValue() == RedeemCodesButtonActionTypeServiceAction) {
            if (auto action = _newURLRequestPropertiesForServiceActionButton(buttonDictionary.dictionary())) {
                Ref<OBError> actionError;
                OBValue actionAnswer = runRequest(action.get(), DaemonProtocolDataProvider::make().get(), &actionError);
                if (actionAnswer.isDictionary()) {
                    error = nullptr;
                    succeeded = _processDictionary_dialog_error(actionAnswer.dictionary(), nullptr, nullptr, &error);
                    answer = actionAnswer;
                } else if (actionError) {
                    error = actionError;
                }
            }
        } else if (button) {
            button->performDefaultActionForDialog(dialog.get());
            performedDefaultAction = true;
        }
        if (succeeded && answer.isDictionary()) {
            redeemed.set(code, answer);
            continue;
        }
        if (!error) error = VSError(VSErrorUnknown);
        if (performedDefaultAction || isCancellation(error.get())) error = VSErrorBySettingUserInfoValue(error.get(), "hideError", OBValue(true));
        failed.set(code, OBValue(error));
    }
    finishWith(std::move(redeemed), std::move(failed));
}

void RedeemCodesOperation::obRegister(OBRegistry& r) {
    r.def<RedeemCodesOperation, VIOperation>("RedeemCodesOperation")
        .exposed("headless", &RedeemCodesOperation::headless)
        .exposed("setHeadless:", &RedeemCodesOperation::setHeadless)
        .exposed("cameraRecognized", &RedeemCodesOperation::cameraRecognized)
        .exposed("setCameraRecognized:", &RedeemCodesOperation::setCameraRecognized)
        .exposed("authenticationContext", &RedeemCodesOperation::authenticationContext)
        .exposed("setAuthenticationContext:", &RedeemCodesOperation::setAuthenticationContext)
        .exposed("userAgent", &RedeemCodesOperation::userAgent)
        .exposed("setUserAgent:", &RedeemCodesOperation::setUserAgent)
        .exposed("redeemResponse", &RedeemCodesOperation::redeemResponse)
        .exposed("operation:selectedButton:", &RedeemCodesOperation::operation_selectedButton);
}
