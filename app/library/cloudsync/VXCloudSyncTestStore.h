/*
 * Starts the store program, learns its port from the first line it prints, signs in over HTTP and
 * installs an active account with the token it was given. Tests check isRunning() first, then
 * point a controller at the service and use the remaining calls to inject faults, plant values and
 * inspect what the service holds. The process, the client and the installed account share this
 * object's lifetime.
 */
#pragma once
// Tests: the loopback store program under the test's own device root, signed in
// as its default account (the device's active account holds the store's token),
// with the fixture's routes for faults, state and raw posts.

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncTestAccounts.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class VXCloudSyncTestStore {
public:
    static constexpr int64_t kDSID = 1234567890;
    static constexpr const char* kDomain = "com.orivane.folians";

    explicit VXCloudSyncTestStore(std::vector<std::string> arguments = {}) {
        // The program's path has to come first, ahead of the arguments the test passes to it.
        arguments.insert(arguments.begin(), std::string(VYN_BINARY_DIR) + "/bin/store-fixture");
        _process = std::make_unique<OBTestProcess>(arguments);
        std::string line = _process->readLine();
        constexpr std::string_view start = "store-fixture: http://127.0.0.1:";
        if (line.rfind(start, 0) == 0) _port = std::atoi(line.c_str() + start.size());
        // Stopping here leaves the client null and the default account store untouched. The calls
        // that use the client don't test it, so a test must not make them unless isRunning() is
        // true.
        if (_port <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", _port);
        auto signIn = client->Post("/store/authenticateAccount", "orivaneId=reader@example.com&password=fixture-password",
                                   "application/x-www-form-urlencoded");
        // A post that got no response leaves the token empty, and isRunning() then answers false
        // even though the port is known.
        _token = signIn ? plist(signIn->body)["token"].stringValue() : std::string();
        _accounts = std::make_unique<VXCloudSyncTestAccounts>(kDSID, _token);
    }

    bool isRunning() const { return _port > 0 && !_token.empty(); }
    const std::string& token() const { return _token; }
    Ref<OBURL> URL(const std::string& path) const { return OBURL::URLWithString("http://127.0.0.1:" + std::to_string(_port) + path); }
    Ref<OBURL> getURL() const { return URL("/store/kvs-getall"); }
    Ref<OBURL> setURL() const { return URL("/store/kvs-putall"); }

    // A controller of the service in the domain, its account accepted.
    void point(VXCloudSyncController* controller, const std::string& domain = kDomain) const {
        controller->setDefaultDomain(domain);
        controller->setDefaultGetURL(getURL());
        controller->setDefaultSetURL(setURL());
        // Comes after the constructor has installed the active account, because the reset accepts
        // whichever account is active at that moment.
        controller->authenticationController()->resetAcceptedCredentials();
    }
    // What the service keeps under the key for the account: {"version", "bytes", "value"}, or null.
    OBValue stored(const std::string& key, const std::string& domain = kDomain) {
        // The service's state is nested by account id as text, then domain, then key. Each call
        // fetches it afresh, so the answer reflects the moment of the call.
        return state()["keyValues"]["accounts"][std::to_string(kDSID)][domain][key];
    }

    bool fault(const std::string& json) {
        auto r = client->Post("/_fixture/fault", json, "application/json");
        // The result converts to false when no response arrived, so the status is read only from a
        // real response.
        return r && r->status == 200;
    }
    OBValue state() {
        auto r = client->Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    // The store requests it served to a path.
    size_t requestCount(const std::string& path) {
        auto r = client->Get("/_fixture/requests");
        OBValue all = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        size_t n = 0;
        // The comparison adds 1 or 0. The whole path must be equal: "/store/kvs-getall" doesn't
        // count a request to "/store/kvs-putall". If the request list couldn't be fetched, the
        // count is 0.
        for (const OBValue& request : all.array()) n += request["path"].stringValue() == path;
        return n;
    }
    // A value stored as another device would: the bytes as given, compressed or not.
    OBValue putRaw(const std::string& domain, const std::string& key, const OBData& bytes, const std::string& since = "1") {
        // Builds a put of a single key by hand, so neither the controller nor a processor has a
        // say in the bytes or the version sent.
        OBValue body(OBDictionary{{"domain", OBValue(domain)},
                                  {"keys", OBValue(OBArray{OBValue(OBDictionary{{"key", OBValue(key)}, {"since-version", OBValue(since)}, {"value", OBValue(bytes)}})})}});
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(body, OBPropertyListXMLFormat_v1_0, 0, nullptr);
        auto r = client->Post("/store/kvs-putall", {{"VSHTTPHeaderXToken", _token}}, data->toString(), "text/xml");
        // Null means that no response arrived; a refusal by the service still comes back as its
        // parsed body.
        return r ? plist(r->body) : OBValue();
    }

    static OBValue plist(const std::string& body) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
    }

    std::unique_ptr<httplib::Client> client;

private:
    std::unique_ptr<OBTestProcess> _process;
    int _port = 0;
    std::string _token;
    // Declared last and so destroyed first: the former default account store is back before the
    // process that issued the token goes away.
    std::unique_ptr<VXCloudSyncTestAccounts> _accounts;
};
