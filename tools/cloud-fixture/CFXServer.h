#pragma once
// The loopback cloud backup service: an HTTP server on 127.0.0.1 answering
//   GET /configuration                       the scenario's configuration (XML property list)
//   GET /backups/<udid>                      the backup with its snapshots ("X-Last-Modified": seconds), else 404
//   GET /backups/<udid>/snapshots/<n>/files?offset=&limit=   at most `limit` file records after `offset`
// and its own routes under "/_fixture/", which are neither recorded nor faulted:
//   GET state, GET requests, POST scenario (change a snapshot or a time, drop one), POST/DELETE faults.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <memory>
#include <string>

class CFXScenario;
class OBRegistry;

// One scripted misbehaviour of a path, taken by the next `times` requests of it (-1: all of them).
struct CFXFault {
    std::string path;
    int status = 0;                // answer this status with `body`
    std::string body;
    std::string contentType = "text/plain";
    bool html = false;             // an HTML error page
    int64_t bodyLength = -1;       // a body of this many bytes
    bool stall = false;            // never answer (until the server stops)
    bool tokenChallenge = false;   // 401 asking for the account's token
    bool overfill = false;         // a file list page with one record more than asked
    int64_t skip = 0;              // requests of the path answered normally before the fault takes one
    int64_t times = 1;

    // From `POST /_fixture/faults` JSON; nothing, with why, when it names no path or no misbehaviour.
    static std::optional<CFXFault> faultWithJSON(const OBValue& json, std::string* why);
};

class CFXServer : public OBObject {
public:
    static Ref<CFXServer> make(Ref<CFXScenario> scenario);
    ~CFXServer() override;

    int port() const noexcept;
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;
    void addFault(CFXFault fault);
    // The recorded service requests (never the fixture's own), as JSON-ready values.
    OBArray requests() const;
    void stop();

    static void obRegister(OBRegistry&);

private:
    struct Impl;
    CFXServer();
    std::unique_ptr<Impl> _impl;
};
