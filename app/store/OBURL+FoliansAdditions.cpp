#include "OBURL+FoliansAdditions.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS_FN(flRegisterURLAdditions);

namespace {
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}  // namespace

Ref<OBURL> httpURL(const OBURL* url) {
    if (!url) return nullptr;
    const std::string scheme = lower(url->scheme().value_or(""));
    if (scheme == "http" || scheme == "https") return Ref<OBURL>(const_cast<OBURL*>(url));
    const char* web = scheme == "mdxs-books" ? "http" : scheme == "mdxs-bookss" ? "https" : nullptr;
    const std::optional<std::string> host = url->host();
    if (!web || !host || host->empty()) return nullptr;
    Ref<OBURL> path = OBURL::URLWithString(std::string(web) + "://" + *host);
    return path ? path->URLByAppendingPathComponent(url->path()) : nullptr;
}

bool isStoreBook(const OBURL* url) {
    const std::string scheme = url ? lower(url->scheme().value_or("")) : std::string();
    return scheme == "mdxs-books" || scheme == "mdxs-bookss";
}

void flRegisterURLAdditions(OBRegistry& r) {
    r.extend<OBURL>().method("httpURL", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(httpURL(static_cast<OBURL*>(self)));
    }));
    r.extend<OBURL>().method("isStoreBook", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(isStoreBook(static_cast<OBURL*>(self)));
    }));
}
