/*
 * Decides by scheme whether a URL can be opened and records the absolute string of each one
 * accepted. openURL asks canOpenURL first, so both follow the same set of unavailable schemes.
 */
#include "platform/ui/UXURLOpener.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(UXURLOpener);

UXURLOpener* UXURLOpener::shared() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static UXURLOpener* const opener = new UXURLOpener();
    return opener;
}

bool UXURLOpener::canOpenURL(const OBURL* url) const {
    if (!url) return false;
    std::optional<std::string> scheme = url->scheme();
    // Schemes are stored and looked up in lowercase: marking "MAILTO" unavailable also stops
    // "mailto:" URLs.
    return scheme && !scheme->empty() && !_unavailable.count(obLowercaseString(*scheme));
}

bool UXURLOpener::openURL(const OBURL* url) {
    if (!canOpenURL(url)) return false;
    _opened.push_back(url->absoluteString());
    return true;
}

void UXURLOpener::setSchemeUnavailable(const std::string& scheme, bool unavailable) {
    if (unavailable) _unavailable.insert(obLowercaseString(scheme));
    else _unavailable.erase(obLowercaseString(scheme));
}

void UXURLOpener::reset() {
    _opened.clear();
    _unavailable.clear();
}

void UXURLOpener::obRegister(OBRegistry& r) {
    r.def<UXURLOpener, OBObject>("UXURLOpener")
        .factory({})
        .classMethod("shared", &UXURLOpener::shared)
        .exposed("canOpenURL:", &UXURLOpener::canOpenURL)
        .exposed("openedURLs", &UXURLOpener::openedURLs);
}
