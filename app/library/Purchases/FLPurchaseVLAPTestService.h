#pragma once
// Tests: the loopback store program's purchase-history service under the
// test's own device root, its bag handed out by a stand-in store daemon (so the
// server reads it through the store's URL bag), the common core's account
// signed in as the store's default account, a cache store in the root, the
// network reachable, and a services host that signs in at the store and counts
// the alerts it is asked to show.

#include "app/library/Purchases/FLPurchaseVLAPServer.h"
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/cloudsync/VXCloudSyncTestAccounts.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/net/OBReachability.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class FLPurchaseVLAPTestService : public FLLibraryServicesHost {
public:
    static constexpr uint64_t kDSID = 1234567890;

    // `purchaseHistory`: the scenario's "purchaseHistory" JSON object; `signedIn`: whether the
    // device's store account holds the store's token from the start.
    explicit FLPurchaseVLAPTestService(const std::string& purchaseHistory = "{}", bool signedIn = true) {
        const std::string scenario = _root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
            "items": [{"itemId": 1001, "title": "The Reflowable Fixture", "artist": "A. Writer", "file": "book.epub"}],
            "purchaseHistory": )" << purchaseHistory << "}";
        _store = std::make_unique<OBTestProcess>(std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--scenario", scenario});
        _firstLine = _store->readLine();
        constexpr std::string_view start = "store-fixture: http://127.0.0.1:";
        const int port = _firstLine.rfind(start, 0) == 0 ? std::atoi(_firstLine.c_str() + start.size()) : 0;
        if (port <= 0) return;
        _client = std::make_unique<httplib::Client>("127.0.0.1", port);
        auto bag = _client->Get("/bag");
        OBValue dictionary = bag ? plist(bag->body) : OBValue();
        // The device's accounts are the test's own: the daemon refuses their list.
        _daemon = VSScriptedDaemon::makeServingMessages({25, 49, 72});
        if (!_daemon || !dictionary.isDictionary()) return;
        _daemon->answer(25, {{"0", dictionary}});
        _daemon->refuse(72);
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(kDSID, std::string("143441-1,29"));
        if (signedIn) signIn();
        else _accounts = std::make_unique<VXCloudSyncTestAccounts>(int64_t(kDSID), std::string());
        FLTolanoServerSource::setSharedSource(
            FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource", _root.path() + "/cache"));
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
        _artwork = FLTolanoArtworkImageCache::make();
        FLLibraryServicesHost::setSharedHost(this);
        _running = true;
    }
    ~FLPurchaseVLAPTestService() override {
        FLLibraryServicesHost::setSharedHost(nullptr);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
        if (_daemon) _daemon->stop();
    }

    bool isRunning() const { return _running; }
    const std::string& firstLine() const { return _firstLine; }
    // The fixture's own routes: a fault (JSON; false when refused), the recorded requests, the state.
    bool addFault(const std::string& json) {
        auto r = _client->Post("/_fixture/fault", json, "application/json");
        return r && r->status == 200;
    }
    OBValue fixtureJSON(const std::string& route) {
        auto r = _client->Get("/_fixture/" + route);
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    // A server of the test's own, keeping the test's own artwork cache in step (the process's shared
    // one would go on reacting to the network in later tests).
    Ref<FLPurchaseVLAPServer> makeServer() {
        Ref<FLPurchaseVLAPServer> server = FLPurchaseVLAPServer::make();
        server->setArtworkImageCache(_artwork.get());
        return server;
    }
    FLTolanoArtworkImageCache* artwork() const { return _artwork.get(); }
    const std::string& root() const { return _root.path(); }

    // The store requests to a path under the service ("server-info", "databases/1/items").
    std::vector<OBValue> requests(const std::string& route) {
        std::vector<OBValue> out;
        const OBValue all = fixtureJSON("requests");
        for (const OBValue& r : all.array())
            if (r["path"].stringValue() == "/vlap/" + route) out.push_back(r);
        return out;
    }
    size_t requestCount(const std::string& route) { return requests(route).size(); }
    size_t serviceRequestCount() {
        size_t n = 0;
        const OBValue all = fixtureJSON("requests");
        for (const OBValue& r : all.array()) n += r["path"].stringValue().rfind("/vlap/", 0) == 0;
        return n;
    }
    OBValue serviceState() { return fixtureJSON("state")["purchaseHistory"]; }

    // Signs in at the store and gives the device's account the store's token.
    bool signIn() {
        auto r = _client->Post("/store/authenticateAccount", "orivaneId=reader@example.com&password=fixture-password",
                               "application/x-www-form-urlencoded");
        std::string token = r ? plist(r->body)["token"].stringValue() : std::string();
        _accounts.reset();
        _accounts = std::make_unique<VXCloudSyncTestAccounts>(int64_t(kDSID), token);
        return !token.empty();
    }

    // The host.
    bool canUpdate = true;
    bool acceptsSignIn = true;
    std::atomic<int> alerts{0};
    std::atomic<int> signInRequests{0};
    bool canUpdateTolano() override { return canUpdate; }
    void presentAlertController_animated(UXAlertController*, bool) override { ++alerts; }
    void requestAuthenticationPolitely_completion(bool, std::function<void(bool)> completion) override {
        ++signInRequests;
        completion(acceptsSignIn && signIn());
    }

    static OBValue plist(const std::string& body) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
    }

private:
    OBTemporaryDeviceRoot _root;
    std::unique_ptr<OBTestProcess> _store;
    std::string _firstLine;
    std::unique_ptr<httplib::Client> _client;
    Ref<VSScriptedDaemon> _daemon;
    Ref<FLTolanoArtworkImageCache> _artwork;
    std::unique_ptr<VXCloudSyncTestAccounts> _accounts;
    bool _running = false;
};
