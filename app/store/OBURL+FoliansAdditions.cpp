/*
 * Sorts URLs by scheme, host and path, and pulls identifiers out of "folians" links. Each test
 * builds on a narrower one: storeURLType asks isStoreURL, which asks isStoreBook and then checks
 * the host. Schemes, hosts, paths and query names are compared in lower case, while identifiers
 * are returned with their case unchanged. A null URL gives null, false, zero or an empty string.
 * The registration function adds the same functions to OBURL for callers that look them up by
 * name.
 */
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
    // A web address comes back as the same object, not a copy; the cast only drops const.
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

namespace {

bool isStoreHost(std::string host) {
    host = lower(std::move(host));
    constexpr std::string_view store = "bazaro.orivane.com";
    // A longer host must have a dot right before the store's name, so a subdomain matches but a
    // name that merely ends in the same letters does not. The size test comes first because the
    // index would wrap around for a shorter host.
    return host == store || (host.size() > store.size() && host.ends_with(store) && host[host.size() - store.size() - 1] == '.') ||
           host == "new.melodex.com";
}

bool isFoliansURL(const OBURL* url) { return url && lower(url->scheme().value_or("")) == "folians"; }

std::optional<std::string> queryValue(const OBURL* url, std::string_view name) {
    // Only the item's name is lowered, so callers pass the name in lower case. Items without a
    // value are skipped, and the first one with a value wins, even an empty one.
    for (const OBURLQueryItem& item : url->queryItems())
        if (lower(item.name) == name && item.value) return item.value;
    return std::nullopt;
}

bool isPlainIdentifier(std::string_view text) {
    return !text.empty() && text.size() <= 256 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == ':';
    });
}

}  // namespace

bool isStoreURL(const OBURL* url) {
    if (!url) return false;
    if (isStoreBook(url)) return true;
    const std::string scheme = lower(url->scheme().value_or(""));
    return (scheme == "http" || scheme == "https") && isStoreHost(url->host().value_or(""));
}

int64_t storeURLType(const OBURL* url) {
    // isStoreURL is also true for the store's own schemes, so those are turned away separately:
    // they open as a book's page.
    if (!url || isStoreBook(url) || !isStoreURL(url)) return 0;
    const std::string path = lower(url->path());
    // The pieces match anywhere in the path, and this list is tried before the next: "/us/genre/x"
    // gives 1, and so does "/account/room/1".
    for (std::string_view page : {"/viewgrouping", "/viewroom", "/viewmultiroom", "/genre/", "/room/", "/collection/"})
        if (path.find(page) != std::string::npos) return 1;
    for (std::string_view page : {"/viewpurchases", "/redeem", "/account/"})
        if (path.find(page) != std::string::npos) return 2;
    return 0;
}

std::string assetIDFromURL(const OBURL* url) {
    if (!isFoliansURL(url)) return {};
    std::optional<std::string> id = queryValue(url, "assetid");
    if (!id && lower(url->host().value_or("")) == "assetid") {
        const std::vector<std::string> components = url->pathComponents();
        if (components.size() > 1) id = components[1];
    }
    return id && isPlainIdentifier(*id) ? *id : std::string();
}

std::string libraryIDFromURL(const OBURL* url) {
    if (!isFoliansURL(url)) return {};
    std::optional<std::string> id = queryValue(url, "libraryid");
    // Eighteen digits reach at most 999999999999999999, below the 63-bit limit of
    // 9223372036854775807, so an accepted number can be parsed without overflow.
    if (!id || id->empty() || id->size() > 18 || !std::all_of(id->begin(), id->end(), [](unsigned char c) { return std::isdigit(c); }))
        return {};
    // Zero in any length ("0", "000") names nothing. Leading zeros of other numbers stay: "007" is
    // returned as "007".
    return id->find_first_not_of('0') == std::string::npos ? std::string() : *id;
}

void flRegisterURLAdditions(OBRegistry& r) {
    r.extend<OBURL>().method("httpURL", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(httpURL(static_cast<OBURL*>(self)));
    }));
    r.extend<OBURL>().method("isStoreBook", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(isStoreBook(static_cast<OBURL*>(self)));
    }));
    r.extend<OBURL>().method("isStoreURL", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(isStoreURL(static_cast<OBURL*>(self)));
    }));
    r.extend<OBURL>().method("storeURLType", std::function<OBValue(OBObject*)>([](OBObject* self) {
        return OBValue(storeURLType(static_cast<OBURL*>(self)));
    }));
    r.extend<OBURL>()
        .classMethod("assetIDFromURL:", +[](OBURL* url) { return assetIDFromURL(url); })
        .classMethod("libraryIDFromURL:", +[](OBURL* url) { return libraryIDFromURL(url); });
}
