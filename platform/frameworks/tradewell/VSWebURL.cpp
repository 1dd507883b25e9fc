#include "platform/frameworks/tradewell/VSWebURL.h"

#include <algorithm>
#include <cctype>

Ref<OBURL> VSWebURLWithString(std::string_view string) {
    Ref<OBURL> url = OBURL::URLWithString(string);
    if (!url) return nullptr;
    std::string scheme = url->scheme().value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return nullptr;
    if (url->host().value_or("").empty()) return nullptr;
    return url;
}

Ref<OBURL> VSWebURLWithValue(const OBValue& value) {
    if (value.isString()) return VSWebURLWithString(value.string());
    if (auto url = value.objectAs<OBURL>()) return VSWebURLWithString(url->absoluteString());
    return nullptr;
}
