#include "vendord/uploads/PrepareDirectUploadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/net/OBHTTPCookie.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSessionConfiguration.h"

#include <unistd.h>

OB_REGISTERS(PrepareDirectUploadOperation);

namespace {

struct Endpoint {
    const char* bagKey;
    const char* path;
};

Endpoint endpointForType(int64_t type) {
    switch (type) {
        case VSVMediaSocialAttachmentTypeSong:
        case VSVMediaSocialAttachmentTypeSoundBite: return {"directUploaderRichPostAudio", "upload/rich-post-audio"};
        case VSVMediaSocialAttachmentTypeImage: return {"directUploaderRichPostImage", "upload/rich-post-image"};
        case VSVMediaSocialAttachmentTypeVideo: return {"directUploaderRichPostVideo", "upload/rich-post-video"};
        default: return {nullptr, nullptr};
    }
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return name.find("..") == std::string::npos;
}

std::string cookieHeader(const OBURL& url, const OBValue& account) {
    std::string header;
    int64_t user = account.isNumber() ? account.longLongValue() : -1;
    for (const auto& cookie : VSVCookieStorage::sharedStorage()->allCookiesForUserIdentifier(user))
        if (cookie->matchesURL(url)) header += (header.empty() ? "" : "; ") + cookie->name() + "=" + cookie->value();
    return header;
}

}  // namespace

PrepareDirectUploadOperation::OutputBlock PrepareDirectUploadOperation::outputBlock() const {
    std::lock_guard g(_lock);
    return _outputBlock;
}

void PrepareDirectUploadOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard g(_lock);
    _outputBlock = std::move(block);
}

std::string PrepareDirectUploadOperation::sessionIdentifierForSourceApplication_cellular(const std::string& sourceApplication,
                                                                                         bool cellular) {
    // The name also names the session's record file: only a plain name is taken from a client.
    std::string identifier = "com.orivane.vendord";
    if (isPlainName(sourceApplication)) identifier += "." + sourceApplication;
    if (cellular) identifier += ".cell";
    return identifier;
}

Ref<OBURL> PrepareDirectUploadOperation::_uploadURL() {
    Endpoint endpoint = endpointForType(VSVMediaSocialAttachmentTypeForTypeIdentifier(_request->UTI));
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &error);
    if (bag) _trustedDomains = bag->valueForKey(VIURLBagTrustedDomainsKey);
    if (bag && endpoint.bagKey) {
        if (Ref<OBURL> url = bag->urlForKey(endpoint.bagKey)) return url;
        OBValue value = bag->valueForKey(endpoint.bagKey);
        if (value[endpoint.bagKey].isString())
            if (Ref<OBURL> url = OBURL::URLWithString(value[endpoint.bagKey].string())) return url;
    }
    OBValue base = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey("VIDirectUploadURL");
    if (!base.isString() || !endpoint.path) return nullptr;
    Ref<OBURL> baseURL = OBURL::URLWithString(base.string());
    if (!baseURL) return nullptr;
    VSDebugLog(1, "PrepareDirectUploadOperation: Using base URL from user defaults: %@", base.string());
    // A base the preference names is the tester's own server: the store's fields may go to it.
    _trustedDomains = OBValue(OBArray{OBValue(baseURL->host().value_or(""))});
    return OBURL::URLWithString_relativeToURL(endpoint.path, baseURL);
}

Ref<OBURLRequest> PrepareDirectUploadOperation::_newURLRequestWithURL(const Ref<OBURL>& url, const OBValue& trustedDomains) {
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    request->setHTTPMethod("POST");
    VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(request.get(), _request->accountIdentifier,
                                                                               trustedDomains);
    request->setValue_forHTTPHeaderField(VSDevice::currentDevice()->userAgentWithBundleIdentifier_version("com.orivane.vendord", "1.0"),
                                         "User-Agent");
    std::string cookies = cookieHeader(*url, _request->accountIdentifier);
    if (!cookies.empty() && VIStoreURLOperation::isURL_inTrustedDomains(url.get(), trustedDomains))
        request->setValue_forHTTPHeaderField(cookies, "Cookie");
    if (_request->parentRelationshipType == VSVMediaSocialPostAttachmentRelationshipCoverImage)
        request->setValue_forHTTPHeaderField("RP.AudioCoverArt", "X-Orivane-Upload-Validation-RuleSets");
    if (!_request->UTI.empty()) {
        std::string_view type = _request->UTI == VSVMediaSocialSoundBiteTypeIdentifier
                                    ? std::string_view("audio/x-snb")
                                    : VSVMediaSocialMIMETypeForTypeIdentifier(_request->UTI);
        if (!type.empty()) request->setValue_forHTTPHeaderField(std::string(type), "Content-Type");
        std::string name = OBUUID::make()->UUIDString();
        std::string_view extension = VSVMediaSocialFilenameExtensionForTypeIdentifier(_request->UTI);
        if (!extension.empty()) name += "." + std::string(extension);
        request->setValue_forHTTPHeaderField(name, "X-Original-Filename");
    }
    return request->copy();
}

void PrepareDirectUploadOperation::run() {
    Ref<OBError> error;
    Ref<OBURLSessionConfiguration> configuration;
    Ref<OBURLRequest> request;
    const Ref<OBURL>& asset = _request->localAssetURL;
    if (!asset) {
        error = VSError(VSErrorLocalFileUnreadable);
    } else if (asset->isFileURL() && ::access(asset->path().c_str(), R_OK) != 0) {
        VSDebugLog(1, "PrepareDirectUploadOperation: File not readable for upload: %@, URL: %@", _request->databaseIdentifier,
                   asset->absoluteString());
        error = VSError(VSErrorLocalFileUnreadable);
    } else if (_request->accountIdentifier.isNull()) {
        VSDebugLog(1, "PrepareDirectUploadOperation: Missing account for upload: %@", _request->databaseIdentifier);
        error = VSError(VSErrorNoAccount);
    } else if (Ref<OBURL> url = _uploadURL(); !url) {
        error = VSError(VSErrorNoURL);
    } else {
        VSDebugLog(2, "PrepareDirectUploadOperation: Preparing upload: %@ with request URL: %@", _request->databaseIdentifier,
                   url->absoluteString());
        request = _newURLRequestWithURL(url, _trustedDomains);
        configuration = OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(
            sessionIdentifierForSourceApplication_cellular(_request->sourceApplication, request->allowsCellularAccess()));
        configuration->setAllowsCellularAccess(request->allowsCellularAccess());
        configuration->setHTTPCookieAcceptPolicy(1);
        configuration->setHTTPShouldSetCookies(false);
        configuration->setHTTPShouldUsePipelining(true);
        configuration->setSessionSendsLaunchEvents(true);
        configuration->setAllowsRetryForBackgroundDataTasks(true);
        configuration->setSourceApplicationBundleIdentifier(_request->sourceApplication);
    }
    setError(error);
    setSuccess(!error);
    OutputBlock block;
    {
        std::lock_guard g(_lock);
        block = std::move(_outputBlock);
        _outputBlock = nullptr;
    }
    if (block) block(configuration.get(), request.get(), error.get());
}

void PrepareDirectUploadOperation::obRegister(OBRegistry& r) {
    r.def<PrepareDirectUploadOperation, VIOperation>("PrepareDirectUploadOperation");
}
