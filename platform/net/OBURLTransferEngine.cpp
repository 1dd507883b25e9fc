/*
 * Runs HTTP transfers on one background thread that owns a libcurl multi handle. Calls from other
 * threads become commands in a locked queue; the thread takes them in order, drives libcurl, then
 * reports finished transfers to their clients. Each transfer keeps its request, response, client
 * and libcurl handle in one heap object whose address is given to the libcurl callbacks, so it
 * must neither move nor die before the handle is cleaned up. Cookie jars are libcurl share objects
 * with their own mutexes, attached to a transfer when its handle is configured. Libcurl's result
 * codes are turned into URL error codes just before completion.
 */
#include "platform/net/OBURLTransferEngine.h"

#include "platform/net/OBTLSTrustStore.h"
#include "platform/net/OBURLError.h"

#include "platform/core/OBSharedLibrary.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>

namespace {

// libcurl is opened on first use: a program that links the network layer but starts no
// transfer (a tool that only talks to a daemon) loads none of curl's TLS, LDAP and Kerberos
// libraries. A missing library fails each transfer with the loader's reason.
#define OB_CURL_FUNCTIONS(F, P) F(P, easy_cleanup) F(P, easy_getinfo) F(P, easy_init) F(P, easy_pause) F(P, easy_setopt) F(P, easy_strerror) F(P, free) F(P, global_init) F(P, multi_add_handle) F(P, multi_info_read) F(P, multi_init) F(P, multi_perform) F(P, multi_poll) F(P, multi_remove_handle) F(P, multi_wakeup) F(P, share_cleanup) F(P, share_init) F(P, share_setopt) F(P, slist_append) F(P, slist_free_all) F(P, url) F(P, url_cleanup) F(P, url_get) F(P, url_set)

OB_SHARED_FUNCTIONS(Curl, "libcurl.so.4", curl_, OB_CURL_FUNCTIONS);

const Curl& curl() {
    // The static is filled once, on the first call from whichever thread comes first. A failed
    // load is kept too, so later calls see the same failure and do not try again.
    static const Curl functions = Curl::load();
    return functions;
}

// The TLS library of curl's own contexts, the one loaded with curl, whose store takes the device's
// certificates.
#define OB_SSL_FUNCTIONS(F, P) F(P, get_cert_store)

OB_SHARED_FUNCTIONS(SSLContext, "libssl.so.3", SSL_CTX_, OB_SSL_FUNCTIONS);

const SSLContext& sslContext() {
    static const SSLContext functions = SSLContext::load();
    return functions;
}

}  // namespace

// --- Cookie jars --------------------------------------------------------------

struct OBURLCookieJar::Locks {
    // One mutex for each kind of shared data, indexed by libcurl's own enum value.
    std::mutex locks[CURL_LOCK_DATA_LAST];
};

namespace {

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    // The access kind is ignored: a read takes the mutex exclusively, just as a write does.
    static_cast<std::mutex*>(user)[data].lock();
}

void unlockShare(CURL*, curl_lock_data data, void* user) { static_cast<std::mutex*>(user)[data].unlock(); }

}  // namespace

OBURLCookieJar::OBURLCookieJar() : _share(curl().available() ? curl().share_init() : nullptr), _locks(std::make_unique<Locks>()) {
    // Without libcurl no transfer starts, so a jar has nothing to share.
    if (!_share) return;
    curl().share_setopt(_share, CURLSHOPT_LOCKFUNC, lockShare);
    curl().share_setopt(_share, CURLSHOPT_UNLOCKFUNC, unlockShare);
    // Libcurl hands this pointer back to lockShare and unlockShare, which index it as an array.
    // The array lives on the heap, so its address holds for the jar's whole life.
    curl().share_setopt(_share, CURLSHOPT_USERDATA, _locks->locks);
    curl().share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

OBURLCookieJar::~OBURLCookieJar() {
    // Share cleanup calls the lock callbacks, so it has to run here, before the member holding the
    // mutexes is destroyed.
    if (_share) curl().share_cleanup(_share);
}

std::shared_ptr<OBURLCookieJar> OBURLCookieJar::make() {
    // Global set-up has to come before the constructor's share_init. A jar may be made before the
    // engine exists; libcurl counts repeated calls, so the engine's own call does no harm.
    if (curl().available()) curl().global_init(CURL_GLOBAL_ALL);
    return std::shared_ptr<OBURLCookieJar>(new OBURLCookieJar());
}

// --- The engine ----------------------------------------------------------------

namespace {


// The state of one transfer. Libcurl holds raw pointers to this object and to its error buffer,
// body bytes and header list, which is why it is passed around by unique_ptr and not by value.
struct Transfer {
    OBURLTransferEngine::TransferID id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    OBURLTransferRequest request;
    std::shared_ptr<OBURLTransferClient> client;
    OBURLTransferResponse response;
    bool inHeaders = false;
    // Set by onWrite when the client refuses data; finishDone then leaves the error code at 0 in
    // place of reporting a write error.
    bool clientStopped = false;
    bool bodyStreamFailed = false;
    // Starts at a value no count can have; onProgress compares against it to skip repeated
    // reports.
    int64_t lastSent = -1;
    int64_t streamed = 0;  // body bytes a stream has given
    char error[CURL_ERROR_SIZE] = {};
    std::optional<OBURLCellularRoute> cellular;  // a cellular-only transfer's way out
    std::string interface;                       // libcurl's form of it, "" any
    bool cellularLost = false;                   // the cellular interface could not be bound

    ~Transfer() {
        // The handle goes first because it still refers to the header list, and to members such as
        // the body and the cookie jar, which are destroyed after this destructor's body has run.
        if (easy) curl().easy_cleanup(easy);
        curl().slist_free_all(headerList);
    }
};

// Returns a view into libcurl's buffer, good only during the callback. A bare "\r\n" becomes an
// empty line, which is how onHeader recognises the end of a header block.
std::string_view withoutLineEnd(const char* bytes, size_t length) {
    std::string_view line(bytes, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Libcurl calls this once for each header line. A status line opens a block, an empty line closes
// it, and lines outside a block are passed over.
size_t onHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    std::string_view line = withoutLineEnd(bytes, length);
    if (line.starts_with("HTTP/")) {
        // Each status line starts afresh, so fields of an interim response do not leak into the
        // next one. With a 100 followed by a 200, the 100 block is closed unreported, this reset
        // drops its fields, and the client hears only of the 200.
        t->response = {};
        // Keeps the text up to the first space: "HTTP/1.1 200 OK" gives "HTTP/1.1". Without a
        // space, find returns npos and the whole line is kept.
        t->response.HTTPVersion = std::string(line.substr(0, line.find(' ')));
        t->inHeaders = true;
    } else if (!t->inHeaders) {
        // Trailers and the like: not part of the response.
    } else if (line.empty()) {
        long status = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->inHeaders = false;
        if (status >= 200) {
            t->response.statusCode = status;
            t->client->transferDidReceiveResponse(t->response);
        }
    } else if (line.front() == ' ' || line.front() == '\t') {
        // A line that opens with a space or tab is a folded continuation of the previous field, so
        // it must be tested before the search for a colon.
        t->response.headers.continueLast(line);
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon only, so a value such as "12:30" keeps its own. A line with no
        // colon is dropped.
        t->response.headers.append(std::string(trimmedView(line.substr(0, colon))),
                                   std::string(trimmedView(line.substr(colon + 1))));
    }
    // Any count other than the one received would make libcurl abort the transfer, so ignored
    // lines are reported as consumed too.
    return length;
}

size_t onWrite(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    // Asked before the bytes are handed over: on a pause libcurl keeps this block and delivers it
    // again once a Resume command continues the handle, so nothing is lost or given twice.
    if (!t->client->transferWantsData()) return CURL_WRITEFUNC_PAUSE;
    if (!t->client->transferDidReceiveData(reinterpret_cast<const uint8_t*>(bytes), length)) {
        t->clientStopped = true;
        // Taking fewer bytes than offered ends the transfer with a write error; the flag set above
        // keeps that error from reaching the client.
        return 0;
    }
    return length;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // The stream fills at most size * count bytes. A return of 0 ends the body, and a negative one
    // aborts the transfer.
    int64_t got = t->request.bodyStream(reinterpret_cast<uint8_t*>(buffer), size * count);
    if (got < 0) {
        t->bodyStreamFailed = true;
        return CURL_READFUNC_ABORT;
    }
    t->streamed += got;
    return size_t(got);
}

// Body bytes only: a chunked stream's framing is not part of the body.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(user);
    bool streaming = bool(t->request.bodyStream);
    int64_t sent = streaming ? t->streamed : int64_t(uploaded);
    // The expected total is -1 when it is unknown: a stream without a declared length, or a body
    // for which libcurl has no total yet.
    int64_t expected = streaming ? t->request.bodyStreamLength : (uploadTotal > 0 ? int64_t(uploadTotal) : -1);
    // Libcurl calls this often, also when nothing has moved. Only a new, positive count is passed
    // on, so a request without a body causes no calls.
    if (sent != t->lastSent && sent > 0) {
        t->lastSent = sent;
        t->client->transferDidSendBodyData(sent, expected);
    }
    return 0;
}

// Splits libcurl's single verification failure by the TLS library's verify result. A failure
// outside the listed chain results, such as a host name that does not match, ends in the default.
int64_t certificateError(CURL* easy) {
    long verify = 0;
    curl().easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
    switch (verify) {
    case 9: return OBURLErrorServerCertificateNotYetValid;      // not yet valid
    case 10: return OBURLErrorServerCertificateHasBadDate;      // expired
    case 2:                                                     // unable to get the issuer
    case 20:                                                    // unable to get the local issuer
    case 21: return OBURLErrorServerCertificateHasUnknownRoot;  // unable to verify the leaf
    default: return OBURLErrorServerCertificateUntrusted;
    }
}

// Needs the transfer's easy handle to be alive still, since two of the cases query it for details.
int64_t urlErrorFor(CURLcode code, const Transfer& t) {
    switch (code) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return OBURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT: return OBURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return OBURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl().easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError);
        // Having no route to any network is told apart from a host that refuses or does not
        // answer: ENETUNREACH means the former, any other system error the latter.
        return osError == ENETUNREACH ? OBURLErrorNotConnectedToInternet : OBURLErrorCannotConnectToHost;
    }
    case CURLE_OPERATION_TIMEDOUT: return OBURLErrorTimedOut;
    case CURLE_WEIRD_SERVER_REPLY: return OBURLErrorCannotParseResponse;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return OBURLErrorNetworkConnectionLost;
    case CURLE_BAD_CONTENT_ENCODING: return OBURLErrorCannotDecodeRawData;
    case CURLE_PEER_FAILED_VERIFICATION: return certificateError(t.easy);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED: return OBURLErrorSecureConnectionFailed;
    case CURLE_READ_ERROR: return OBURLErrorRequestBodyStreamExhausted;
    // Only a cellular transfer sets an interface, so for one of those this failure means that the
    // cellular network has gone.
    case CURLE_INTERFACE_FAILED: return t.cellular ? OBURLErrorNotConnectedToInternet : OBURLErrorUnknown;
    case CURLE_ABORTED_BY_CALLBACK:
        // Several callbacks can abort a transfer, and libcurl's code does not say which one did.
        // The flags they set decide: first the lost interface, then the failed body stream, else a
        // plain cancellation.
        if (t.cellularLost) return OBURLErrorNotConnectedToInternet;
        return t.bodyStreamFailed ? OBURLErrorRequestBodyStreamExhausted : OBURLErrorCancelled;
    case CURLE_WRITE_ERROR: return OBURLErrorCannotWriteToFile;
    case CURLE_FILESIZE_EXCEEDED: return OBURLErrorDataLengthExceedsMaximum;
    default: return OBURLErrorUnknown;
    }
}

// The comparison is exact and case-sensitive: "get" is not "GET" and would go out as a custom
// method.
bool isMethod(const std::string& method, const char* name) { return method == name; }

void setBody(Transfer& t) {
    CURL* e = t.easy;
    const auto& r = t.request;
    // GET and HEAD return early, so a body or stream set on such a request is not sent.
    if (isMethod(r.method, "GET")) {
        curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (isMethod(r.method, "HEAD")) {
        // Changing only the method name to HEAD would leave libcurl waiting for a body that never
        // comes; this option tells it to expect none.
        curl().easy_setopt(e, CURLOPT_NOBODY, 1L);
        return;
    }
    // This replaces only the word in the request line; the options below decide whether a body
    // follows. A PUT with a body is a libcurl POST renamed, while a DELETE without one gets no
    // body options at all.
    if (!isMethod(r.method, "POST")) curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.bodyStream) {
        curl().easy_setopt(e, CURLOPT_POST, 1L);
        curl().easy_setopt(e, CURLOPT_READFUNCTION, onRead);
        curl().easy_setopt(e, CURLOPT_READDATA, &t);
        // A length of -1 tells libcurl that the size is unknown.
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.bodyStreamLength));
    } else if (r.body || isMethod(r.method, "POST")) {
        static const uint8_t nothing = 0;
        // Libcurl does not copy these bytes, so they must stay in place until the handle is
        // cleaned up; the request inside the Transfer sees to that. An empty body needs a non-null
        // pointer, since null would make libcurl ask a read callback for data. The static byte
        // serves for that and, with size 0, is never sent.
        curl().easy_setopt(e, CURLOPT_POSTFIELDS, r.body && !r.body->empty() ? r.body->bytes() : &nothing);
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body ? r.body->length() : 0));
    }
}

void setHeaders(Transfer& t) {
    const auto& fields = t.request.headers;
    for (const auto& [name, value] : fields.fields()) {
        // libcurl states the body's length itself, from the body or the declared stream length.
        if (obHTTPHeaderNameEquals(name, "Content-Length")) continue;
        // libcurl sends a line as it is given: a field with a line break in it would add lines to the request.
        if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
        // libcurl sends a field without a value only in the "Name;" form.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // The text is copied into the list, so the local string may go. The list itself is not
        // copied by libcurl and is freed only in ~Transfer.
        t.headerList = curl().slist_append(t.headerList, line.c_str());
    }
    // Bodies go at once, without waiting for a "100 Continue".
    if (!fields.contains("Expect")) t.headerList = curl().slist_append(t.headerList, "Expect:");
    curl().easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
}

// Adds the device's own trusted certificates to the system's for each new TLS context.
CURLcode addTrustedCertificates(CURL*, void* context, void*) {
    // Without the library's functions the handshake goes on with the system's certificates alone.
    if (!sslContext().available()) return CURLE_OK;
    // The store stays owned by the TLS context, so it is not freed here.
    OBTLSTrustStore::shared()->addCertificatesToStore(sslContext().get_cert_store(static_cast<SSL_CTX*>(context)));
    return CURLE_OK;
}

// The URL without its user and password: those answer a server's challenge, never go unasked.
std::string withoutCredentials(const std::string& url) {
    CURLU* parts = curl().url();
    // Starts as the text given, which is returned unchanged if any step below fails. Otherwise
    // "user:pw@host/a" comes back as "host/a", with its scheme kept.
    std::string bare = url;
    char* text = nullptr;
    if (parts && curl().url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl().url_set(parts, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
        curl().url_set(parts, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
        curl().url_get(parts, CURLUPART_URL, &text, 0) == CURLUE_OK)
        bare = text;
    // Both calls accept null, so the failure paths need no cleanup of their own.
    curl().free(text);
    curl().url_cleanup(parts);
    return bare;
}

// A cellular route with an address of its own: the socket is bound to the interface here and to
// the address by libcurl. Where binding to a device needs a privilege this process lacks, the
// address alone keeps the route (as libcurl's own interface binding does).
int bindToCellularInterface(void* user, curl_socket_t socket, curlsocktype purpose) {
    auto* t = static_cast<Transfer*>(user);
    // Libcurl calls this after creating a socket and before connecting it. Only sockets for
    // outgoing connections are bound.
    if (purpose != CURLSOCKTYPE_IPCXN || !t->cellular) return CURL_SOCKOPT_OK;
    const std::string& name = t->cellular->interface;
    // The length passed counts the terminating null: a five-letter name gives 6.
    if (setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, name.c_str(), socklen_t(name.size() + 1)) == 0 || errno == EPERM)
        return CURL_SOCKOPT_OK;
    // Remembered so that urlErrorFor can report a missing network in place of a cancellation.
    t->cellularLost = true;
    return CURL_SOCKOPT_ERROR;
}

void setCellularRoute(Transfer& t) {
    if (!t.cellular) return;
    CURL* e = t.easy;
    const OBURLCellularRoute& route = *t.cellular;
    if (route.sourceAddress.empty()) {
        // The prefix makes libcurl take the rest strictly as an interface name; "host!" below does
        // the same for an address. Without a prefix it would have to work out which was meant.
        t.interface = "if!" + route.interface;
    } else {
        t.interface = "host!" + route.sourceAddress;
        // A colon occurs in IPv6 addresses and not in IPv4 ones. The host is then looked up in
        // that family only, because a socket bound to an address of one family cannot connect to
        // the other.
        bool v6 = route.sourceAddress.find(':') != std::string::npos;
        curl().easy_setopt(e, CURLOPT_IPRESOLVE, v6 ? CURL_IPRESOLVE_V6 : CURL_IPRESOLVE_V4);
        curl().easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, bindToCellularInterface);
        curl().easy_setopt(e, CURLOPT_SOCKOPTDATA, &t);
    }
    curl().easy_setopt(e, CURLOPT_INTERFACE, t.interface.c_str());
}

// Runs on the engine thread and returns false only when no easy handle can be made. The handle
// stays in the Transfer in either case, so ~Transfer cleans it up.
bool configure(Transfer& t) {
    t.easy = curl().easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    // Libcurl copies string options, so the temporary may die at the end of this statement. The
    // pointers to the Transfer set below are not copied in that way.
    curl().easy_setopt(e, CURLOPT_URL, withoutCredentials(t.request.URL).c_str());
    // Other schemes that libcurl knows, such as file, fail as an unsupported protocol.
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which does not suit a process with
    // several threads.
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host asked for.
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A shared, cached certificate store would keep a certificate trusted after it left the folder.
    curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, addTrustedCertificates);
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    setCellularRoute(t);
    if (t.request.maxBytesPerSecond > 0) curl().easy_setopt(e, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(t.request.maxBytesPerSecond));
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    // The way back from a finished easy handle to its Transfer, read in finishDone.
    curl().easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without this line onProgress would never run.
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    if (t.request.cookies) {
        // The request's shared pointer keeps the jar alive until ~Transfer has cleaned up the
        // handle.
        curl().easy_setopt(e, CURLOPT_SHARE, t.request.cookies->handle());
        curl().easy_setopt(e, CURLOPT_COOKIEFILE, "");
    }
    setBody(t);
    setHeaders(t);
    return true;
}

enum class CommandKind { Start, Cancel, Suspend, Resume };

// A Start owns its Transfer until runCommand moves it into the map; the other kinds carry only an
// ID.
struct Command {
    CommandKind kind;
    OBURLTransferEngine::TransferID id;
    std::unique_ptr<Transfer> transfer;  // Start
};

}  // namespace

// The lock guards the command list alone. The map and the easy handles belong to the engine
// thread, so they need none, but no other thread may touch them.
struct OBURLTransferEngine::Impl {
    CURLM* multi = nullptr;
    std::mutex lock;
    std::vector<Command> commands;
    std::atomic<TransferID> nextID{1};
    std::unordered_map<TransferID, std::unique_ptr<Transfer>> transfers;  // the engine thread's own

    void post(Command command) {
        {
            std::lock_guard g(lock);
            commands.push_back(std::move(command));
        }
        // Libcurl allows this call from any thread. A wake-up sent before the poll begins is
        // remembered and makes that poll return at once, so a command posted just after
        // runCommands does not wait out the second.
        if (multi) curl().multi_wakeup(multi);
    }

    // Loops for the life of the process. Client callbacks are made from inside these steps, so a
    // client that blocks holds up all transfers.
    void run() {
        pthread_setname_np(pthread_self(), "ob.net.transfers");
        for (;;) {
            runCommands();
            int running = 0;
            curl().multi_perform(multi, &running);
            finishDone();
            // Waits at most 1000 ms, less when a socket is ready, a libcurl timer is due or post
            // sends a wake-up.
            curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void runCommands() {
        std::vector<Command> batch;
        {
            std::lock_guard g(lock);
            // The batch is taken out and run without the lock, so a client called from runCommand
            // can start or cancel transfers without a deadlock. Such commands wait for the next
            // round.
            batch.swap(commands);
        }
        for (auto& c : batch) runCommand(c);
    }

    void runCommand(Command& c) {
        if (c.kind == CommandKind::Start) {
            Transfer& t = *c.transfer;
            if (t.request.requiresCellularNetwork) {
                t.cellular = OBURLRequest::cellularRoute();
                if (!t.cellular || t.cellular->interface.empty()) {
                    t.client->transferDidComplete({OBURLErrorNotConnectedToInternet, "no cellular data network"});
                    return;
                }
            }
            // On failure the Transfer stays in the command and is destroyed with the batch, after
            // its client has been told.
            if (!configure(t) || curl().multi_add_handle(multi, t.easy) != CURLM_OK) {
                t.client->transferDidComplete({OBURLErrorUnknown, "the transfer could not be set up"});
                return;
            }
            // No callback has run yet, since adding a handle moves no data, so the map entry is
            // there before the transfer can finish.
            transfers.emplace(c.id, std::move(c.transfer));
            return;
        }
        auto it = transfers.find(c.id);
        // The transfer has ended or never began. IDs come from a rising counter, so a late command
        // does not hit a newer transfer.
        if (it == transfers.end()) return;
        CURL* easy = it->second->easy;
        switch (c.kind) {
        case CommandKind::Cancel:
            // The handle must leave the multi handle before the erase destroys the Transfer and
            // cleans it up.
            curl().multi_remove_handle(multi, easy);
            transfers.erase(it);
            break;
        case CommandKind::Suspend: curl().easy_pause(easy, CURLPAUSE_ALL); break;
        // Continuing may deliver held data at once, calling onWrite from inside this call.
        case CommandKind::Resume: curl().easy_pause(easy, CURLPAUSE_CONT); break;
        case CommandKind::Start: break;
        }
    }

    void finishDone() {
        int left = 0;
        while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Read now, because removing the handle below makes msg invalid.
            CURLcode code = msg->data.result;
            curl().multi_remove_handle(multi, msg->easy_handle);
            auto it = transfers.find(raw->id);
            if (it == transfers.end()) continue;
            // Taken out of the map first, so later commands for this ID find nothing. The local
            // pointer keeps the easy handle alive for urlErrorFor and frees it at the end of the
            // round.
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers.erase(it);
            // A client that stopped the transfer reports its own failure.
            OBURLTransferResult result;
            if (!t->clientStopped) {
                result.errorCode = urlErrorFor(code, *t);
                // The error buffer has the more exact text but may be empty; the general text for
                // the code then takes its place.
                if (code != CURLE_OK) result.detail = t->error[0] ? t->error : curl().easy_strerror(code);
            }
            t->client->transferDidComplete(result);
        }
    }
};

OBURLTransferEngine::OBURLTransferEngine() : _impl(new Impl) {
    if (!curl().available()) return;
    curl().global_init(CURL_GLOBAL_ALL);
    _impl->multi = curl().multi_init();
    // Started last, so the thread sees a finished multi handle. It captures the Impl pointer, not
    // the engine object.
    std::thread([impl = _impl] { impl->run(); }).detach();
}

OBURLTransferEngine& OBURLTransferEngine::shared() {
    // Made once and never destroyed: transfers may still run while the process exits.
    static OBURLTransferEngine* engine = new OBURLTransferEngine();
    return *engine;
}

OBURLTransferEngine::TransferID OBURLTransferEngine::start(OBURLTransferRequest request,
                                                            std::shared_ptr<OBURLTransferClient> client) {
    auto t = std::make_unique<Transfer>();
    // The counter is atomic because start may be called from several threads at once. The first ID
    // is 1, which leaves 0 unused.
    t->id = _impl->nextID++;
    if (!curl().available()) {
        // As a transfer that could not be set up, told on another thread as the engine's are.
        obDispatchAsync(obDispatchGetGlobalQueue(), [client = std::move(client)] {
            client->transferDidComplete({OBURLErrorUnknown, curl().failure});
        });
        return t->id;
    }
    t->request = std::move(request);
    t->client = std::move(client);
    // Copied out first, as the Transfer is moved into the command below and may be gone by the
    // time this returns.
    TransferID id = t->id;
    _impl->post({CommandKind::Start, id, std::move(t)});
    return id;
}

// This and the next two calls only queue a command and return before it takes effect. As all share
// one queue, a cancel posted after start has returned cannot overtake it.
void OBURLTransferEngine::cancel(TransferID transfer) { _impl->post({CommandKind::Cancel, transfer, nullptr}); }
void OBURLTransferEngine::suspend(TransferID transfer) { _impl->post({CommandKind::Suspend, transfer, nullptr}); }
void OBURLTransferEngine::resume(TransferID transfer) { _impl->post({CommandKind::Resume, transfer, nullptr}); }
