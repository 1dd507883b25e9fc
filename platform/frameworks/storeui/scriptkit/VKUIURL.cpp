#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"

#include "platform/core/OBRuntime.h"

#include <strings.h>

OB_REGISTERS(VKUIURL);

namespace {
bool isScheme(const std::optional<std::string>& scheme, std::string_view name) {
    return scheme && scheme->size() == name.size() && strncasecmp(scheme->data(), name.data(), name.size()) == 0;
}
bool isStoreScheme(const std::optional<std::string>& scheme) {
    return isScheme(scheme, VKUIStoreScheme) || isScheme(scheme, VKUISecureStoreScheme);
}
}  // namespace

VKUIURL::VKUIURL(Ref<OBURL> url) : _url(std::move(url)) {
    for (const OBURLQueryItem& item : _url->queryItems())
        if (item.name == "action" && item.value) _action = *item.value;
    if (_action.empty() && isStoreScheme(_url->scheme())) _action = _url->host().value_or("");
}

Ref<VKUIURL> VKUIURL::initWithURL(OBURL* url) { return url ? adopt(new VKUIURL(Ref<OBURL>(url))) : nullptr; }

Ref<VKUIURL> VKUIURL::initWithURLString(std::string_view string) {
    Ref<OBURL> url = OBURL::URLWithString(string);
    return initWithURL(url.get());
}

bool VKUIURL::isWebURL(const OBURL* url) {
    return url && (isScheme(url->scheme(), "http") || isScheme(url->scheme(), "https")) && !url->host().value_or("").empty();
}

Ref<OBURL> VKUIURL::httpURL() const {
    if (isWebURL(_url.get())) return _url;
    if (!isStoreScheme(_url->scheme())) return nullptr;
    Ref<OBURL> web = OBURL::URLWithString("https:" + _url->resourceSpecifier());
    return isWebURL(web.get()) ? web : nullptr;
}

void VKUIURL::obRegister(OBRegistry& r) {
    r.def<VKUIURL, OBObject>("VKUIURL")
        .exposed("actionString", &VKUIURL::actionString)
        .exposed("httpURL", &VKUIURL::httpURL)
        .exposed("referrerApplicationName", &VKUIURL::referrerApplicationName)
        .exposed("referrerURLString", &VKUIURL::referrerURLString);
}
