/*
 * Turns URLs into string values and back; the web reader goes through the plain one first, then
 * adds its check of the scheme.
 */
#include "platform/frameworks/tradewell/VSWyreURL.h"

#include <algorithm>
#include <cctype>

OBValue VSWyreCreateWyreEncodedURL(const OBURL* url) { return url ? OBValue(url->absoluteString()) : OBValue(); }

Ref<OBURL> VSWyreCreateURLFromWyreEncodedURL(const OBValue& wyreURL) {
    if (!wyreURL.isString() || wyreURL.string().empty()) return nullptr;
    return OBURL::URLWithString(wyreURL.string());
}

Ref<OBURL> VSWyreCreateWebURLFromWyreEncodedURL(const OBValue& wyreURL) {
    Ref<OBURL> url = VSWyreCreateURLFromWyreEncodedURL(wyreURL);
    if (!url || !url->scheme()) return nullptr;
    std::string scheme = *url->scheme();
    // Lower-casing lets "HTTPS" pass; tolower needs the unsigned char, as negative values are
    // outside its range.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" ? url : nullptr;
}
