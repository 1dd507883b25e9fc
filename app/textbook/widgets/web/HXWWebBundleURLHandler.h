#pragma once
// Serves widget pages their book's files under "x-folians-th". While a
// textbook document root is open its book is served: for the hosts
// "autoplay.<uid>" and "manual.<uid>" of the book's identifier, a request is
// answered with the regular file at the URL's path when that path, decoded
// once and folded, lies inside that book's package. Anything else fails: an
// unknown book, another book's files, "..", a link, a folder, a device, a
// file past 64 MiB. The scheme is taken while any book is open and let go
// when the last one closes. Answers run on the registry's loading thread.

#include "platform/core/OBObject.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;
class OBURL;
class OBURLRequest;

inline constexpr std::string_view HXWWebBundleURLScheme = "x-folians-th";

class HXWWebBundleURLHandler : public OBObject {
public:
    static constexpr size_t kMaximumFileLength = 64 * 1024 * 1024;

    static HXWWebBundleURLHandler* sharedHandler();

    // A book opened (again) or closed; an empty identifier or package path is not served.
    void openBook_packagePath(const std::string& bookUID, const std::string& packagePath);
    void closeBook(const std::string& bookUID);
    bool isServingBook(const std::string& bookUID) const;
    // The book an "x-folians-th" host names, when it is open; "" otherwise.
    std::string bookUIDForHost(std::string_view host) const;

    OBURLSchemeAnswer answerRequest(OBURLRequest* request) const;

    // The document roots tell the handler when they open and close.
    static void installOnDocumentRoots();
    static void obRegister(OBRegistry&);

private:
    HXWWebBundleURLHandler() = default;
    struct Book {
        std::string packagePath;   // as the book names it
        std::string resolvedPath;  // with its links resolved, when it has any
        int openCount = 0;
    };
    // The path inside the book's package the URL names, relative to it; none when it names none.
    static std::optional<std::string> relativePathInPackage(std::string_view decodedPath, const Book& book);

    mutable std::mutex _lock;
    std::map<std::string, Book> _books;  // by book identifier, in lower case
};
