/*
 * Answers URL requests for files inside the packages of open books, which it keeps in a
 * mutex-guarded map keyed by lower-case identifier. Document roots feed it: replacements for
 * documentDidLoad and willClose call openBook_packagePath and closeBook, which count opens and
 * take or release the URL scheme. A request goes to answerRequest, which finds the book from the
 * host, turns the decoded path into one relative to the package, and hands folder and components
 * to readBelow. Each refusal along the way comes back as an error inside the answer.
 */
#include "app/textbook/widgets/web/HXWWebBundleURLHandler.h"

#include "app/textbook/model/HXDocumentRoot.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(HXWWebBundleURLHandler);

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behavior is undefined.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "/books/a//" becomes "/books/a"; the size check leaves the root "/" as it is.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Gives "" when realpath fails, for example on a missing folder; answerRequest then falls back to
// the path as named.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

Ref<OBError> failure(OBURL* url, int64_t code, std::string_view why) {
    OBDictionary info{{"OBErrorFailingURLStringKey", url ? url->absoluteString() : std::string()},
                      {"OBDebugDescription", std::string(why)}};
    return OBError::make(std::string(OBURLErrorDomain), code, info);
}

// The components of an absolute path, "." and empty ones dropped; none when one is "..".
std::optional<std::vector<std::string>> foldedComponents(std::string_view path) {
    // No result and an empty result differ: "/" gives an empty list, while "", "a/b" and "/a/../b"
    // give nullopt.
    if (path.empty() || path.front() != '/') return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        // After the last slash find returns npos, which min clamps to the length. "/a//b/" yields
        // "a", "", "b" and "" in turn; start then becomes 7, past the length of 6, and the loop
        // ends.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        // Refused rather than folded, so a returned list never holds a step that climbs out of the
        // folder it is opened from.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// Opens the file below the folder without following a link at any step, and reads it whole when it is a regular
// file within the bound. The answer's error says why not.
OBURLSchemeAnswer readBelow(const std::string& folder, const std::vector<std::string>& parts, OBURL* url) {
    OBURLSchemeAnswer answer;
    // O_NOFOLLOW is absent here, so links in the folder's own path are followed; the ban on links
    // starts with the first component below it.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || parts.empty()) {
        if (dir >= 0) ::close(dir);
        answer.error = failure(url, parts.empty() ? OBURLErrorFileIsDirectory : OBURLErrorFileDoesNotExist, "no such file");
        return answer;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Each component is opened relative to the previous descriptor, so O_NOFOLLOW covers every
        // step and not just the last one. O_NONBLOCK keeps the open from hanging on a named pipe
        // that has no writer.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
        const int next = ::openat(dir, parts[i].c_str(), flags);
        // Saved before close, which may overwrite errno.
        const int err = errno;
        ::close(dir);
        if (next < 0) {
            // Only ENOENT counts as missing. A link in the middle of the path fails with ELOOP or
            // ENOTDIR and so reports a permission error.
            const int64_t code = err == ENOENT ? OBURLErrorFileDoesNotExist : OBURLErrorNoPermissionsToReadFile;
            answer.error = failure(url, code, err == ELOOP || err == ENOTDIR ? "a link or not a folder" : "cannot open");
            return answer;
        }
        dir = next;
    }
    struct stat info {};
    // Inspects the descriptor already open, so the file checked is the file read even if its name
    // is reused meanwhile.
    if (::fstat(dir, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = ::fstat(dir, &info) == 0 && S_ISDIR(info.st_mode);
        ::close(dir);
        answer.error = failure(url, folder ? OBURLErrorFileIsDirectory : OBURLErrorNoPermissionsToReadFile, "not a regular file");
        return answer;
    }
    // A file of exactly 67108864 bytes passes; one byte more is refused before anything is read.
    if (size_t(info.st_size) > HXWWebBundleURLHandler::kMaximumFileLength) {
        ::close(dir);
        answer.error = failure(url, OBURLErrorDataLengthExceedsMaximum, "the file is too large");
        return answer;
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(dir, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, size_t(got));
        if (bytes.size() > HXWWebBundleURLHandler::kMaximumFileLength) break;  // it grew while read
    }
    ::close(dir);
    // The loop can stop with up to one buffer more than the bound, so the length is tested again
    // before the bytes are handed out.
    if (bytes.size() > HXWWebBundleURLHandler::kMaximumFileLength) {
        answer.error = failure(url, OBURLErrorDataLengthExceedsMaximum, "the file is too large");
        return answer;
    }
    answer.data = OBData::fromString(bytes);
    // The type comes from the URL's extension, not from the content.
    answer.MIMEType = OBURLSchemeHandlerRegistry::MIMETypeForExtension(url ? url->pathExtension() : "").value_or("application/octet-stream");
    return answer;
}

// Asks the book description by selector and gives "" when there is no description or it does not
// respond. The root must really be an HXDocumentRoot, as the cast is unchecked.
std::string describedString(OBObject* root, const char* selector) {
    Ref<OBObject> description = root ? static_cast<HXDocumentRoot*>(root)->bookDescription() : nullptr;
    const OBSel sel = obSel(selector);
    return description && obRespondsToSelector(description.get(), sel) ? obSend<std::string>(description.get(), sel) : std::string();
}

// Holds the implementation that installOnDocumentRoots replaced. The replacements are captureless
// functions, so they reach it through this static; non-null also means already installed.
const OBImp*& originalDidLoad() {
    static const OBImp* imp = nullptr;
    return imp;
}

const OBImp*& originalWillClose() {
    static const OBImp* imp = nullptr;
    return imp;
}

}  // namespace

HXWWebBundleURLHandler* HXWWebBundleURLHandler::sharedHandler() {
    // The reference is leaked on purpose of lifetime: the handler is never destroyed, so the
    // registered callback can use it until the process ends.
    static HXWWebBundleURLHandler* handler = adopt(new HXWWebBundleURLHandler()).leak();
    return handler;
}

void HXWWebBundleURLHandler::openBook_packagePath(const std::string& bookUID, const std::string& packagePath) {
    if (bookUID.empty() || packagePath.empty() || packagePath.front() != '/') return;
    bool first = false;
    {
        std::lock_guard hold(_lock);
        // Must be read before the subscript below, which inserts the entry.
        first = _books.empty();
        Book& book = _books[lowered(bookUID)];
        book.packagePath = withoutTrailingSlashes(packagePath);
        // Resolved once per open. Opening a book again refreshes both paths and raises the count,
        // so it takes as many closes to drop it.
        book.resolvedPath = resolved(book.packagePath);
        ++book.openCount;
    }
    if (first)
        OBURLSchemeHandlerRegistry::sharedRegistry()->registerHandler_forScheme(
            [](OBURLRequest* request) { return sharedHandler()->answerRequest(request); }, HXWWebBundleURLScheme);
}

void HXWWebBundleURLHandler::closeBook(const std::string& bookUID) {
    bool last = false;
    {
        std::lock_guard hold(_lock);
        auto it = _books.find(lowered(bookUID));
        // Closing an unknown book returns here and leaves the scheme untouched.
        if (it == _books.end()) return;
        if (--it->second.openCount <= 0) _books.erase(it);
        last = _books.empty();
    }
    if (last) OBURLSchemeHandlerRegistry::sharedRegistry()->unregisterHandlerForScheme(HXWWebBundleURLScheme);
}

bool HXWWebBundleURLHandler::isServingBook(const std::string& bookUID) const {
    std::lock_guard hold(_lock);
    return _books.count(lowered(bookUID)) > 0;
}

std::string HXWWebBundleURLHandler::bookUIDForHost(std::string_view host) const {
    const std::string name = lowered(host);
    for (std::string_view prefix : {"autoplay.", "manual."}) {
        // "manual.B1" is lowered to "manual.b1" and gives "b1", the form of the map's keys. A host
        // with neither prefix gives "".
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string uid = name.substr(prefix.size());
        // The mutex is not recursive, so this method must not be called with _lock held.
        std::lock_guard hold(_lock);
        return _books.count(uid) ? uid : std::string();
    }
    return {};
}

std::optional<std::string> HXWWebBundleURLHandler::relativePathInPackage(std::string_view decodedPath, const Book& book) {
    std::optional<std::vector<std::string>> parts = foldedComponents(decodedPath);
    if (!parts) return std::nullopt;
    // A URL may spell the package either way, as the book names it or with links resolved, so both
    // roots are tried.
    for (const std::string* root : {&book.packagePath, &book.resolvedPath}) {
        std::optional<std::vector<std::string>> rootParts = foldedComponents(*root);
        // The path must be longer than the root, so the package folder itself is no match.
        if (root->empty() || !rootParts || rootParts->size() >= parts->size()) continue;
        // Comparing whole components keeps "/books/a.pkgx/f" from matching the root
        // "/books/a.pkg". With that root, "/books/a.pkg/W/index.html" has four components against
        // two and gives "W/index.html".
        if (!std::equal(rootParts->begin(), rootParts->end(), parts->begin())) continue;
        std::string relative;
        for (size_t i = rootParts->size(); i < parts->size(); ++i) relative += (relative.empty() ? "" : "/") + (*parts)[i];
        return relative;
    }
    return std::nullopt;
}

OBURLSchemeAnswer HXWWebBundleURLHandler::answerRequest(OBURLRequest* request) const {
    OBURLSchemeAnswer answer;
    OBURL* url = request ? request->URL().get() : nullptr;
    const std::string uid = url && url->host() ? bookUIDForHost(*url->host()) : std::string();
    if (uid.empty()) {
        answer.error = failure(url, OBURLErrorCannotFindHost, "no open book of that name");
        return answer;
    }
    // Decoded once only: an escape that decodes to another escape stays that text.
    std::optional<std::string> path = obStringByRemovingPercentEncoding(url->percentEncodedPath());
    // Copied under the lock so that the file is read without holding it. The book may have closed
    // since bookUIDForHost released the lock, hence the second lookup.
    Book book;
    {
        std::lock_guard hold(_lock);
        auto it = _books.find(uid);
        if (it == _books.end()) {
            answer.error = failure(url, OBURLErrorCannotFindHost, "the book closed");
            return answer;
        }
        book = it->second;
    }
    std::optional<std::string> relative = path ? relativePathInPackage(*path, book) : std::nullopt;
    if (!relative) {
        answer.error = failure(url, OBURLErrorNoPermissionsToReadFile, "outside the book's package");
        return answer;
    }
    // The slash is put back because foldedComponents accepts absolute paths only.
    std::optional<std::vector<std::string>> parts = foldedComponents("/" + *relative);
    const std::string& folder = book.resolvedPath.empty() ? book.packagePath : book.resolvedPath;
    return readBelow(folder, parts.value_or(std::vector<std::string>{}), url);
}

void HXWWebBundleURLHandler::installOnDocumentRoots() {
    OBClass* roots = obClassNamed("HXDocumentRoot");
    // A second installation would store the replacement as the original, and calling it would then
    // recurse without end.
    if (!roots || originalDidLoad()) return;
    originalDidLoad() = roots->replaceMethod(obSel("documentDidLoad"), obImpFromFunction(+[](OBObject* self, OBSel sel) {
        obCallImplementation(originalDidLoad(), self, sel);
        auto* root = static_cast<HXDocumentRoot*>(self);
        // An empty identifier is ignored by openBook_packagePath, so a root without one is simply
        // not served.
        sharedHandler()->openBook_packagePath(describedString(self, "annotationID"), root->swxDocumentBaseResourcePath());
    }));
    originalWillClose() = roots->replaceMethod(obSel("willClose"), obImpFromFunction(+[](OBObject* self, OBSel sel) {
        // Read before the original runs, so the identifier is the one the root had before closing.
        const std::string uid = describedString(self, "annotationID");
        obCallImplementation(originalWillClose(), self, sel);
        if (static_cast<HXDocumentRoot*>(self)->isLoaded()) sharedHandler()->closeBook(uid);
    }));
}

void HXWWebBundleURLHandler::obRegister(OBRegistry& r) {
    r.def<HXWWebBundleURLHandler, OBObject>("HXWWebBundleURLHandler").factory({});
    installOnDocumentRoots();
}
