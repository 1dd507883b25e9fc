#include "app/reader/bookmodel/web/FLBookURLProtocol.h"

#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLEpubEncryption.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "app/reader/webutil/IsOkForBookToLoad.h"
#include "app/reader/webutil/MIMETypeRegistry.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/layout/LayoutImageProbe.h"
#include "platform/web/view/WebResourceLoader.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

OB_REGISTERS(FLBookURLProtocol);

namespace {

// Held across the registry calls as well as the flag, so that the two change together and two
// threads cannot both register.
std::mutex s_RegistrationLock;
bool s_Registered = false;

bool isBookScheme(std::string_view scheme) {
    const std::string folded = obLowercaseString(scheme);
    return folded == FLBookResourceScheme || folded == FLBookImageScheme;
}

// A dot before the last slash belongs to a folder's name: "v1.2/notes" has no extension, while
// "a/b.tar.gz" gives "gz".
std::string extensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
}

OBURLSchemeAnswer failed(int64_t code, const OBURL* url, std::string_view why) {
    OBURLSchemeAnswer answer;
    answer.error = obURLError(code, url, why);
    return answer;
}

// A book resource a URL names: its book and its path from the book's root.
struct BookResource {
    // Shared ownership keeps the entry alive until the request is done, even if the cache drops it
    // meanwhile.
    std::shared_ptr<const FLBookProtocolCacheEntry> book;
    std::string path;
    // Chooses between an image's own bytes and its placeholder.
    bool imageScheme = false;
};

// The URL's path decoded once and folded; none when it is absolute, climbs out
// of the book, is empty or holds a NUL.
std::optional<std::string> bookPath(const OBURL* url) {
    std::string encoded = url->percentEncodedPath();
    if (encoded.empty() || encoded[0] != '/') return std::nullopt;
    // The leading slash is cut before decoding. Escaped dots such as "%2e%2e" become ".." here and
    // are folded below, while "%252e" becomes the plain text "%2e" and is not decoded again.
    std::optional<std::string> decoded = obStringByRemovingPercentEncoding(std::string_view(encoded).substr(1));
    // A slash still in front comes from "//etc" or "/%2Fetc". A NUL would end the name early in C
    // file calls.
    if (!decoded || decoded->empty() || (*decoded)[0] == '/' || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    // Folds part by part: "OEBPS/text/../a.png" pushes two parts, drops "text" and ends as
    // "OEBPS/a.png". Empty parts and "." add nothing, so doubled and trailing slashes vanish.
    while (start <= decoded->size()) {
        size_t end = decoded->find('/', start);
        if (end == std::string::npos) end = decoded->size();
        std::string part = decoded->substr(start, end - start);
        if (part == "..") {
            // Climbing above the root refuses the whole path, even if later parts would lead back
            // in.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::string path;
    for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
    return path;
}

// Writes to failure only when it returns none. An unknown book is reported before a bad path, so
// the path is looked at only once the book is found.
std::optional<BookResource> resolve(const OBURL* url, OBURLSchemeAnswer* failure) {
    if (!url || !isBookScheme(url->scheme().value_or("")) || !IsOkForBookToLoad(url)) {
        *failure = failed(OBURLErrorNoPermissionsToReadFile, url, "not a book URL");
        return std::nullopt;
    }
    BookResource resource;
    resource.imageScheme = obLowercaseString(url->scheme().value_or("")) == FLBookImageScheme;
    resource.book = FLBookProtocolCache::sharedInstance()->entryForDatabaseKey(url->host().value_or(""));
    if (!resource.book) {
        *failure = failed(OBURLErrorFileDoesNotExist, url, "no such book");
        return std::nullopt;
    }
    std::optional<std::string> path = bookPath(url);
    if (!path) {
        *failure = failed(OBURLErrorNoPermissionsToReadFile, url, "the path leaves the book");
        return std::nullopt;
    }
    resource.path = std::move(*path);
    return resource;
}

// Without a prefix the whole file is read. The same size limit is passed for both kinds of read.
std::optional<OBData> readResource(const BookResource& resource, const OBURL* url, OBURLSchemeAnswer* failure,
                                   size_t prefix = SIZE_MAX) {
    Ref<OBError> error;
    std::optional<OBData> data =
        resource.book->folder->readFilePrefix(resource.path, prefix, &error, WebResourceLoader::kMaximumResourceSize);
    if (!data) {
        const bool tooLarge = error && error->code() == FLEpubBookParserErrorTooLarge;
        *failure = failed(tooLarge ? OBURLErrorDataLengthExceedsMaximum : OBURLErrorFileDoesNotExist, url,
                          error ? error->localizedDescription() : std::string());
        return std::nullopt;
    }
    if (prefix == SIZE_MAX && resource.book->isObfuscatedFont(resource.path))
        FLEpubEncryption::applyObfuscation(*data, resource.book->obfuscationKey);
    return data;
}

// Writes a side without decimals, so 37.0 gives "37".
std::string formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

}  // namespace

bool FLBookURLProtocol::registerProtocol() {
    std::lock_guard<std::mutex> hold(s_RegistrationLock);
    if (s_Registered) return false;
    OBURLSchemeHandlerRegistry* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    for (std::string_view scheme : {FLBookResourceScheme, FLBookImageScheme})
        registry->registerHandler_forScheme([](OBURLRequest* request) { return answerForRequest(request); }, scheme);
    s_Registered = true;
    return true;
}

void FLBookURLProtocol::unregisterProtocol() {
    std::lock_guard<std::mutex> hold(s_RegistrationLock);
    // Does nothing unless registerProtocol succeeded before, so handlers registered elsewhere are
    // not removed.
    if (!s_Registered) return;
    OBURLSchemeHandlerRegistry* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    for (std::string_view scheme : {FLBookResourceScheme, FLBookImageScheme}) registry->unregisterHandlerForScheme(scheme);
    s_Registered = false;
}

bool FLBookURLProtocol::isRegistered() {
    std::lock_guard<std::mutex> hold(s_RegistrationLock);
    return s_Registered;
}

// Only the scheme is replaced; the text from the first colon on is kept as written, with its
// escapes and fragment.
Ref<OBURL> FLBookURLProtocol::FoliansImgUrlFromFoliansURL(const OBURL* url) {
    if (!url || obLowercaseString(url->scheme().value_or("")) != FLBookResourceScheme) return nullptr;
    const std::string& text = url->absoluteString();
    size_t colon = text.find(':');
    if (colon == std::string::npos) return nullptr;
    return OBURL::URLWithString(std::string(FLBookImageScheme) + text.substr(colon));
}

// The href is joined as text, so it must be relative to the document's folder.
Ref<OBURL> FLBookURLProtocol::fullURLForRelativeHref_documentURLStr(std::string_view href,
                                                                    std::string_view documentURLStr) {
    Ref<OBURL> document = OBURL::URLWithString(documentURLStr);
    if (!document) return nullptr;
    Ref<OBURL> folder = document->URLByDeletingLastPathComponent();
    if (!folder) return nullptr;
    std::string base = folder->absoluteString();
    if (base.empty() || base.back() != '/') base += '/';
    // An href is written escaped; one with characters a URL cannot hold is escaped here.
    Ref<OBURL> joined = OBURL::URLWithString(base + std::string(href));
    // Escaping is only the second try: done first, it could turn an href's "%20" into "%2520".
    if (!joined)
        joined = OBURL::URLWithString(
            base + obStringByAddingPercentEncodingWithAllowedCharacters(href, *OBCharacterSet::URLPathAllowedCharacterSet()));
    return joined ? joined->standardizedURL() : nullptr;
}

// Gives the file's own bytes under either scheme, never the placeholder. The reason for a failure
// is dropped.
std::optional<OBData> FLBookURLProtocol::imageDataForFoliansURL(const OBURL* url) {
    OBURLSchemeAnswer failure;
    std::optional<BookResource> resource = resolve(url, &failure);
    if (!resource) return std::nullopt;
    return readResource(*resource, url, &failure);
}

Ref<OBURL> FLBookURLProtocol::fileURLForMediaURL(const OBURL* url) {
    OBURLSchemeAnswer failure;
    std::optional<BookResource> resource = resolve(url, &failure);
    // The tests run left to right, so the book's folder is asked only once the extension is known
    // to be playable.
    if (!resource || !IsAVControllerSupportedFileExtension(extensionOf(resource->path)) ||
        resource->book->folder->isArchive() || !resource->book->folder->fileSize(resource->path))
        return nullptr;
    return OBURL::fileURLWithPath(resource->book->folder->fullPath(resource->path));
}

std::string FLBookURLProtocol::placeholderSVG(double width, double height) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + formatted(width) + "\" height=\"" +
           formatted(height) + "\"/>";
}

OBURLSchemeAnswer FLBookURLProtocol::answerForRequest(const OBURLRequest* request) {
    // A request that is null leaves the URL null, which resolve turns into an error answer.
    const OBURL* url = request ? request->URL().get() : nullptr;
    OBURLSchemeAnswer answer;
    std::optional<BookResource> resource = resolve(url, &answer);
    if (!resource) return answer;
    std::string type = resource->book->mediaTypeForPath(resource->path);
    // The manifest's type decides; the extension is judged only for a file with no type there.
    // This must come before type is filled in below.
    const bool image = type.empty() ? IsAnImageFileURL(url) : IsAnImageMIMEType(type);
    if (type.empty())
        type = OBURLSchemeHandlerRegistry::MIMETypeForExtension(extensionOf(resource->path)).value_or("application/octet-stream");
    if (image && !resource->imageScheme) {
        // Only the first 65536 bytes are read here, so an image whose size is not found within
        // them ends in the decoding error.
        std::optional<OBData> header = readResource(*resource, url, &answer, kImageHeaderLength);
        if (!header) return answer;
        std::optional<GFSize> size = LayoutImageProbe::sizeOfData(*header);
        if (!size) return failed(OBURLErrorCannotDecodeContentData, url, "the image's size cannot be read");
        answer.data = OBData::fromString(placeholderSVG(size->width, size->height));
        answer.MIMEType = "image/svg+xml";
        return answer;
    }
    // Reached by files that are not images under either scheme, and by images under the image
    // scheme.
    std::optional<OBData> data = readResource(*resource, url, &answer);
    if (!data) return answer;
    answer.data = std::move(*data);
    answer.MIMEType = type;
    return answer;
}

void FLBookURLProtocol::obRegister(OBRegistry& r) {
    r.def<FLBookURLProtocol, OBObject>("FLBookURLProtocol")
        .classMethod("registerProtocol", &FLBookURLProtocol::registerProtocol)
        .classMethod("unregisterProtocol", &FLBookURLProtocol::unregisterProtocol)
        .factory(nullptr);
}
