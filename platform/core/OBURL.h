#pragma once
// URLs (RFC 3986, checked and resolved by uriparser), with the system's own
// schemes ("folians", "foliansimg", "mdxs-books", "urn:isbn:…") treated like
// any other. A URL is immutable: its string as given, and the base it is
// relative to, if any; its parts are those of the resolved, absolute form.
//
// The path, host, user and password come back with their percent-escapes
// decoded (and the path without a trailing "/"); the query and fragment come
// back as written, still escaped. Unescaped "[" and "]" are accepted in the
// query and fragment, where book locations put them.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

struct OBURLQueryItem {
    std::string name;
    std::optional<std::string> value;  // none for an item without "="
    bool operator==(const OBURLQueryItem&) const = default;
};

class OBURL : public OBObject {
public:
    // Null when the text is not a URL reference.
    static Ref<OBURL> URLWithString(std::string_view string);
    // Whether URLWithString makes a URL of the string (whose absolute string is then the string).
    static bool isURLString(std::string_view string);
    // The path of a "file:///" url of plain characters (letters, digits, "/._-~": no escape, query
    // or fragment), as filePath answers it, read without a parse; none for any other string.
    static std::optional<std::string_view> plainFilePath(std::string_view string);
    // A reference resolved against the base; "" names the base itself.
    static Ref<OBURL> URLWithString_relativeToURL(std::string_view string, const Ref<OBURL>& base);
    // A file URL of the path, made absolute against the working folder; a folder
    // (asked for, or found so on disk) ends with "/".
    static Ref<OBURL> fileURLWithPath(std::string_view path);
    static Ref<OBURL> fileURLWithPath_isDirectory(std::string_view path, bool isDirectory);

    const std::string& relativeString() const noexcept { return _string; }
    const Ref<OBURL>& baseURL() const noexcept { return _base; }
    const std::string& absoluteString() const noexcept { return _absolute; }
    Ref<OBURL> absoluteURL() const;

    std::optional<std::string> scheme() const;
    // Everything after "scheme:".
    std::string resourceSpecifier() const;
    std::optional<std::string> host() const;
    std::optional<int64_t> port() const;
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    std::string path() const;
    std::string percentEncodedPath() const;
    // "/" first for an absolute path, then each component decoded.
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool hasDirectoryPath() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;
    // The query split at "&" and "=", decoded ("+" stays a plus sign).
    std::vector<OBURLQueryItem> queryItems() const;

    bool isFileURL() const;
    // The decoded path of a file URL; none for other schemes.
    std::optional<std::string> filePath() const;

    // Without "." and ".." segments.
    Ref<OBURL> standardizedURL() const;
    Ref<OBURL> URLByAppendingPathComponent(std::string_view component) const;
    Ref<OBURL> URLByAppendingPathComponent_isDirectory(std::string_view component, bool isDirectory) const;
    Ref<OBURL> URLByAppendingPathExtension(std::string_view extension) const;
    Ref<OBURL> URLByDeletingLastPathComponent() const;
    Ref<OBURL> URLByDeletingPathExtension() const;

    // The relative string, and " -- " and the base when there is one.
    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

    // The parts of an absolute URL string, as written (RFC 3986 appendix B).
    struct Parts {
        std::optional<std::string> scheme;
        std::optional<std::string> authority;
        std::string path;
        std::optional<std::string> query;
        std::optional<std::string> fragment;
        static Parts split(std::string_view uri);
        std::string join() const;
    };

private:
    OBURL(std::string string, Ref<OBURL> base, std::string absolute);
    // A URL with the same scheme, authority and query but another (escaped) path.
    Ref<OBURL> withPath(const std::string& encodedPath) const;

    std::string _string;
    Ref<OBURL> _base;
    std::string _absolute;
    Parts _parts;
};
