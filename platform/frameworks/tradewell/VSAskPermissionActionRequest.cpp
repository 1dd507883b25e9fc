#include "platform/frameworks/tradewell/VSAskPermissionActionRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSAskPermissionActionRequest);

namespace {
bool isWebURL(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}
}  // namespace

Ref<VSAskPermissionActionRequest> VSAskPermissionActionRequest::initWithURL(std::string url) {
    if (!isWebURL(url)) return nullptr;
    Ref<VSAskPermissionActionRequest> request = adopt(new VSAskPermissionActionRequest());
    request->_url = std::move(url);
    return request;
}

Ref<VSAskPermissionActionRequest> VSAskPermissionActionRequest::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["URL"].isString()) return nullptr;
    return initWithURL(encoding["URL"].string());
}

void VSAskPermissionActionRequest::obRegister(OBRegistry& r) {
    r.def<VSAskPermissionActionRequest, OBObject>("VSAskPermissionActionRequest").exposed("URL", &VSAskPermissionActionRequest::URL);
}
