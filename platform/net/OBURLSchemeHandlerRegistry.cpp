/*
 * Answers requests without the network: data and file URLs by built-in code, other schemes by
 * handlers kept in a map under a lock. Both the asynchronous and the synchronous entry run respond
 * on one loading queue; respond gets an answer, checks its size and calls the completion with
 * either a response and data or an error. HTTP and HTTPS are refused at registration, so they
 * never reach a handler here.
 */
#include "platform/net/OBURLSchemeHandlerRegistry.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/net/OBHTTPHeaderFields.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBURLSchemeHandlerRegistry);

namespace {

// Schemes are normalised with the header helper. Registration, removal and lookup must all go
// through it, or a key stored one way would be missed when asked for another way.
std::string lowerScheme(std::string_view scheme) { return obHTTPHeaderMainValue(scheme); }

bool isBuiltIn(std::string_view scheme) { return scheme == "data" || scheme == "file"; }

bool isTransferScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

OBURLSchemeAnswer failure(int64_t code, const OBURL* url, std::string_view detail = {}) {
    OBURLSchemeAnswer a;
    a.error = obURLError(code, url, detail);
    return a;
}

// The bytes of a percent-encoded text; a "%" without two hexadecimal digits stays as it is.
OBData percentDecodedBytes(std::string_view text) {
    OBData out;
    auto& bytes = out.mutableVector();
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto escaped = text[i] == '%' && i + 2 < text.size() ? OBData::fromHexadecimalString(text.substr(i + 1, 2)) : std::nullopt;
        if (escaped && escaped->length() == 1) {
            bytes.push_back(escaped->bytes()[0]);
            i += 2;
        } else {
            bytes.push_back(uint8_t(text[i]));
        }
    }
    return out;
}

// "data:[<media type>][;base64],<data>" (RFC 2397).
OBURLSchemeAnswer dataURLAnswer(const OBURL* url) {
    const std::string& text = url->absoluteString();
    size_t comma = text.find(',');
    if (comma == std::string::npos) return failure(OBURLErrorBadURL, url, "a data URL needs a comma before its data");
    // Five is the length of "data:". For "data:text/plain;base64,QQ==" the comma is at 22, so the
    // header is the 17 characters "text/plain;base64" and the payload is "QQ==".
    std::string_view header = std::string_view(text).substr(5, comma - 5);
    std::string_view payload = std::string_view(text).substr(comma + 1);
    // A fragment belongs to the URL and not to the data; a literal "#" in the data has to be
    // written as "%23".
    if (size_t hash = payload.find('#'); hash != std::string_view::npos) payload = payload.substr(0, hash);
    bool base64 = header.ends_with(";base64");
    // Drops the seven characters of ";base64" so that only the media type and its parameters are
    // left to parse.
    if (base64) header.remove_suffix(7);

    OBURLSchemeAnswer a;
    std::string type = obHTTPHeaderMainValue(header);
    a.MIMEType = type.empty() ? "text/plain" : type;
    a.textEncodingName = obHTTPHeaderParameter(header, "charset");
    // The US-ASCII default applies only when the type is left out too. A URL that names a type
    // without a charset leaves the encoding unset.
    if (type.empty() && !a.textEncodingName) a.textEncodingName = "US-ASCII";
    // Percent escapes are undone before Base64, because the padding may itself be escaped:
    // "QQ%3D%3D" becomes "QQ==" and then the byte "A".
    OBData bytes = percentDecodedBytes(payload);
    if (!base64) {
        a.data = std::move(bytes);
        return a;
    }
    auto decoded = OBData::fromBase64EncodedString(bytes.view());
    if (!decoded) return failure(OBURLErrorCannotDecodeRawData, url, "the data URL's Base64 does not decode");
    a.data = std::move(*decoded);
    return a;
}

// A file's bytes: opened without following a link and without waiting (a pipe would hang),
// only a regular file, and no more than the caller takes (a device or a growing file never ends).
OBURLSchemeAnswer fileURLAnswer(const OBURL* url, size_t maximumLength) {
    auto path = url->filePath();
    if (!path) return failure(OBURLErrorBadURL, url);
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        int e = errno;
        // ELOOP is what O_NOFOLLOW yields for a link, so a link counts as refused and not as
        // missing.
        const bool refused = e == EACCES || e == EPERM || e == ELOOP;
        return failure(refused ? OBURLErrorNoPermissionsToReadFile : OBURLErrorFileDoesNotExist, url,
                       e == ELOOP ? "a link is not followed" : std::strerror(e));
    }
    // Asks about the open descriptor and not the path, so the answer concerns the very file that
    // will be read, even if the path is replaced meanwhile.
    struct stat st{};
    const bool known = ::fstat(fd, &st) == 0;
    // A failed fstat ends here as well; known keeps the directory test from relying on a mode that
    // was never filled in.
    if (!known || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (known && S_ISDIR(st.st_mode)) return failure(OBURLErrorFileIsDirectory, url);
        return failure(OBURLErrorNoPermissionsToReadFile, url, "not a regular file");
    }
    // Rejects a large file before memory is reserved for it. The reported size is only a first
    // check, as the file may still grow.
    if (uint64_t(st.st_size) > maximumLength) {
        ::close(fd);
        return failure(OBURLErrorDataLengthExceedsMaximum, url, "the file is too large");
    }
    OBURLSchemeAnswer a;
    auto& bytes = a.data.mutableVector();
    bytes.reserve(size_t(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return failure(OBURLErrorCannotOpenFile, url, std::strerror(e));
        }
        if (n == 0) break;
        // Tested before the bytes are added, so the buffer never passes the limit. With a limit of
        // 100 and 90 bytes held, a read of 20 fails, while a read of 10 fits exactly.
        if (bytes.size() + size_t(n) > maximumLength) {
            ::close(fd);
            return failure(OBURLErrorDataLengthExceedsMaximum, url, "the file is too large");
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    a.MIMEType = OBURLSchemeHandlerRegistry::MIMETypeForExtension(url->pathExtension()).value_or("application/octet-stream");
    return a;
}

}  // namespace

// Created on first use and deliberately leaked, so it is not destroyed at exit while queued loads
// may still use it.
OBURLSchemeHandlerRegistry* OBURLSchemeHandlerRegistry::sharedRegistry() {
    static OBURLSchemeHandlerRegistry* registry = adopt(new OBURLSchemeHandlerRegistry()).leak();
    return registry;
}

OBDispatchQueue* OBURLSchemeHandlerRegistry::loadingQueue() {
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.net.scheme-loading").leak();
    return queue;
}

bool OBURLSchemeHandlerRegistry::registerHandler_forScheme(Handler handler, std::string_view scheme) {
    std::string key = lowerScheme(scheme);
    // Checked before the lock is taken; a refused registration is reported and leaves the map
    // unchanged. For an accepted scheme, a second handler replaces the first.
    if (key.empty() || isBuiltIn(key) || isTransferScheme(key) || !handler) {
        OB_REPORT("-[OBURLSchemeHandlerRegistry registerHandler:forScheme:]", "scheme '%s' cannot take a handler",
                  std::string(scheme).c_str());
        return false;
    }
    std::lock_guard g(_lock);
    _handlers[key] = std::move(handler);
    return true;
}

void OBURLSchemeHandlerRegistry::unregisterHandlerForScheme(std::string_view scheme) {
    Handler dropped;  // released outside the lock: it may hold objects
    // Locals are destroyed in reverse order, so the lock must be declared after dropped for the
    // handler to be released once the lock is gone.
    std::lock_guard g(_lock);
    auto it = _handlers.find(lowerScheme(scheme));
    if (it == _handlers.end()) return;
    dropped = std::move(it->second);
    _handlers.erase(it);
}

bool OBURLSchemeHandlerRegistry::hasHandlerForScheme(std::string_view scheme) const {
    std::lock_guard g(_lock);
    return _handlers.count(lowerScheme(scheme)) > 0;
}

// Built-in schemes are never in the handler map, so they are tested separately. A null URL or one
// without a scheme cannot be loaded.
bool OBURLSchemeHandlerRegistry::canLoadURL(const OBURL* url) const {
    auto scheme = url ? url->scheme() : std::nullopt;
    return scheme && (isBuiltIn(lowerScheme(*scheme)) || hasHandlerForScheme(*scheme));
}

// The request must not be null, though its URL may be. Only file loads are given the size limit
// here; data URLs and handlers are measured afterwards in respond.
OBURLSchemeAnswer OBURLSchemeHandlerRegistry::answer(OBURLRequest* request, size_t maximumLength) const {
    const OBURL* url = request->URL().get();
    auto scheme = url ? url->scheme() : std::nullopt;
    if (!scheme) return failure(OBURLErrorBadURL, url);
    std::string key = lowerScheme(*scheme);
    if (key == "data") return dataURLAnswer(url);
    if (key == "file") return fileURLAnswer(url, maximumLength);
    Handler handler;
    {
        std::lock_guard g(_lock);
        auto it = _handlers.find(key);
        // The handler is copied out so that it runs without the lock: it may take its time, or
        // register and unregister schemes itself.
        if (it != _handlers.end()) handler = it->second;
    }
    if (!handler) return failure(OBURLErrorUnsupportedURL, url);
    return handler(request);
}

// Calls the completion once, on the calling thread, before it returns. An error takes precedence:
// data that came along with it is not passed on.
void OBURLSchemeHandlerRegistry::respond(OBURLRequest* request, const Completion& completion, size_t maximumLength) const {
    OBURLSchemeAnswer a = answer(request, maximumLength);
    if (!a.error && a.data.length() > maximumLength)
        a.error = obURLError(OBURLErrorDataLengthExceedsMaximum, request->URL().get(), "the resource is too large");
    if (a.error) return completion(nullptr, OBData(), a.error);
    // The length is that of the bytes in hand, so the unknown length of -1 does not occur here.
    auto response = OBURLResponse::make(request->URL(), a.MIMEType, int64_t(a.data.length()), a.textEncodingName);
    completion(response, a.data, nullptr);
}

void OBURLSchemeHandlerRegistry::loadRequest_completionHandler(const Ref<OBURLRequest>& request, Completion completion) {
    // The reference held by the block keeps the registry alive until the load has run. The
    // completion is called on the loading queue, so slow work in it delays the loads behind it.
    Ref<OBURLSchemeHandlerRegistry> self(this);
    obDispatchAsync(loadingQueue(), [self, request, completion = std::move(completion)] { self->respond(request.get(), completion); });
}

OBData OBURLSchemeHandlerRegistry::sendSynchronousRequest_returningResponse_error(const Ref<OBURLRequest>& request,
                                                                                 Ref<OBURLResponse>* outResponse,
                                                                                 Ref<OBError>* outError, size_t maximumLength) {
    OBData data;
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    // Captures locals by reference, which works because both paths below finish respond before
    // this function goes on.
    Completion take = [&](Ref<OBURLResponse> r, const OBData& d, Ref<OBError> e) {
        response = std::move(r);
        data = d;
        error = std::move(e);
    };
    // A handler or completion already on the loading queue may call this. Dispatching
    // synchronously to that same queue would then wait for itself, so the work runs in place.
    if (OBDispatchQueue::current() == loadingQueue()) respond(request.get(), take, maximumLength);
    else obDispatchSync(loadingQueue(), [&] { respond(request.get(), take, maximumLength); });
    // The response slot is written even on failure, with null, whereas the error slot is touched
    // only when there is an error. The data returned is then empty, so callers should look at the
    // error to tell failure from an empty resource.
    if (outResponse) *outResponse = response;
    if (error) obSetError(outError, error);
    return data;
}

std::optional<std::string> OBURLSchemeHandlerRegistry::MIMETypeForExtension(std::string_view extension) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {"css", "text/css"},          {"epub", "application/epub+zip"}, {"gif", "image/gif"},
        {"htm", "text/html"},         {"html", "text/html"},            {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},        {"js", "text/javascript"},        {"json", "application/json"},
        {"m4a", "audio/mp4"},         {"mp3", "audio/mpeg"},            {"mp4", "video/mp4"},
        {"ncx", "application/x-dtbncx+xml"}, {"otf", "font/otf"},       {"pdf", "application/pdf"},
        {"plist", "application/x-plist"}, {"png", "image/png"},         {"smil", "application/smil+xml"},
        {"svg", "image/svg+xml"},     {"ttf", "font/ttf"},              {"txt", "text/plain"},
        {"webp", "image/webp"},       {"woff", "font/woff"},            {"woff2", "font/woff2"},
        {"xhtml", "application/xhtml+xml"}, {"xml", "application/xml"}, {"zip", "application/zip"},
    };
    // The extension goes through the same helper as schemes, so keys in the table must be written
    // in the form it gives. An unlisted extension yields no type, and the file loader then falls
    // back to application/octet-stream.
    auto it = types.find(obHTTPHeaderMainValue(extension));
    return it == types.end() ? std::nullopt : std::optional(it->second);
}

// Lookup of the shared registry and removal of a handler can be called by name; adding a handler
// is done from C++.
void OBURLSchemeHandlerRegistry::obRegister(OBRegistry& r) {
    r.def<OBURLSchemeHandlerRegistry, OBObject>("OBURLSchemeHandlerRegistry")
        .classMethod("sharedRegistry", &OBURLSchemeHandlerRegistry::sharedRegistry)
        .exposed("unregisterHandlerForScheme:", &OBURLSchemeHandlerRegistry::unregisterHandlerForScheme)
        .factory({});
}
