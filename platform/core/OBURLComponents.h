#pragma once
// Builds a URL from parts, or takes one apart for changing: each part can be
// read and set decoded (setting escapes what the part may not hold) or as
// written, percent-escapes and all.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class OBURLComponents : public OBObject {
public:
    static Ref<OBURLComponents> make() { return adopt(new OBURLComponents()); }
    // Null when the text is not a URL reference.
    static Ref<OBURLComponents> componentsWithString(std::string_view string);
    static Ref<OBURLComponents> componentsWithURL_resolvingAgainstBaseURL(const Ref<OBURL>& url, bool resolve);

    const std::optional<std::string>& scheme() const noexcept { return _scheme; }
    void setScheme(std::optional<std::string> scheme) { _scheme = std::move(scheme); }
    std::optional<std::string> user() const;
    void setUser(std::optional<std::string_view> user);
    std::optional<std::string> password() const;
    void setPassword(std::optional<std::string_view> password);
    std::optional<std::string> host() const;
    void setHost(std::optional<std::string_view> host);
    const std::optional<int64_t>& port() const noexcept { return _port; }
    void setPort(std::optional<int64_t> port) { _port = port; }
    std::string path() const;
    void setPath(std::string_view path);
    std::optional<std::string> query() const;
    void setQuery(std::optional<std::string_view> query);
    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string_view> fragment);

    // Names and values are escaped so that "&", "=", "+" and "#" in them stay text.
    std::optional<std::vector<OBURLQueryItem>> queryItems() const;
    void setQueryItems(const std::optional<std::vector<OBURLQueryItem>>& items);

    const std::optional<std::string>& percentEncodedHost() const noexcept { return _host; }
    void setPercentEncodedHost(std::optional<std::string_view> host) { _host = copy(host); }
    const std::string& percentEncodedPath() const noexcept { return _path; }
    void setPercentEncodedPath(std::string_view path) { _path = std::string(path); }
    const std::optional<std::string>& percentEncodedQuery() const noexcept { return _query; }
    void setPercentEncodedQuery(std::optional<std::string_view> query) { _query = copy(query); }
    const std::optional<std::string>& percentEncodedFragment() const noexcept { return _fragment; }
    void setPercentEncodedFragment(std::optional<std::string_view> fragment) { _fragment = copy(fragment); }

    // The URL the parts make; none when they make none (a relative path after a host).
    std::optional<std::string> string() const;
    Ref<OBURL> URL() const;

    static void obRegister(OBRegistry&);

private:
    OBURLComponents() = default;
    static std::optional<std::string> copy(std::optional<std::string_view> s) {
        return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
    }

    std::optional<std::string> _scheme, _user, _password, _host;
    std::optional<int64_t> _port;
    std::string _path;
    std::optional<std::string> _query, _fragment;
};
