#pragma once
// The loopback store on the wire: an HTTP server on 127.0.0.1 only (and, when
// asked, an HTTPS one beside it), answering
// with the store's answers, recording every store request and applying the
// faults a test set. Its own routes, under "/_fixture/", are neither recorded
// nor faulted: "fault" (POST, JSON), "requests", "state" (GET, JSON) and
// "reset" (POST).

#include "platform/core/OBObject.h"

#include <memory>
#include <string>

class OBRegistry;
class SFXStore;

class SFXServer : public OBObject {
public:
    // Listening at the port (0: one the system picks); null, with why, when it cannot.
    static Ref<SFXServer> make(Ref<SFXStore> store, int port, std::string* why);
    ~SFXServer() override;

    int port() const noexcept { return _port; }
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;
    // Also serves the store over HTTPS at the port (0: one the system picks), under a key and a
    // certificate for 127.0.0.1 and "localhost" made now and signed by themselves.
    bool listenSecurely(int port, std::string* why);
    int securePort() const noexcept { return _securePort; }
    // "https://127.0.0.1:<port>"
    std::string secureBaseURL() const;
    // The certificate's PEM, which a client trusts to reach the HTTPS listener; empty without one.
    std::string certificatePEM() const;
    // Stops listening and cuts every delayed or slowed answer short; the destructor stops too.
    void stop();

    static void obRegister(OBRegistry&);

private:
    struct Impl;
    SFXServer();
    std::unique_ptr<Impl> _impl;
    int _port = 0;
    int _securePort = 0;
};
