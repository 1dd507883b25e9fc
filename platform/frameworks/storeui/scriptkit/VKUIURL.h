#pragma once
// A store address as the script store takes it: the address itself, the action
// it names (its "action" query item; for the store's own schemes, else its host),
// where it came from, and the web address that shows it (the store's schemes
// read as https; other schemes have none, so they are never followed).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class OBRegistry;

inline constexpr std::string_view VKUIStoreScheme = "mdxs-books";
inline constexpr std::string_view VKUISecureStoreScheme = "mdxs-bookss";

class VKUIURL : public OBObject {
public:
    // Null for no address.
    static Ref<VKUIURL> initWithURL(OBURL* url);
    static Ref<VKUIURL> initWithURLString(std::string_view string);

    OBURL* underlyingURL() const noexcept { return _url.get(); }
    const std::string& actionString() const noexcept { return _action; }
    // An http(s) address with a host, or null.
    Ref<OBURL> httpURL() const;
    const std::string& referrerApplicationName() const noexcept { return _referrerApplicationName; }
    void setReferrerApplicationName(std::string name) { _referrerApplicationName = std::move(name); }
    const std::string& referrerURLString() const noexcept { return _referrerURLString; }
    void setReferrerURLString(std::string url) { _referrerURLString = std::move(url); }

    static bool isWebURL(const OBURL* url);
    static void obRegister(OBRegistry&);

private:
    explicit VKUIURL(Ref<OBURL> url);
    Ref<OBURL> _url;
    std::string _action, _referrerApplicationName, _referrerURLString;
};
