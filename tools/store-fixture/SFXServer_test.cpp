// The loopback store's HTTPS listener, run as the program it is: a client that
// trusts the certificate the store put into the device root reaches it by
// address and by name; one that does not is refused.
#include "tools/store-fixture/SFXServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statOf(const std::string& path) {
    struct stat info{};
    ::lstat(path.c_str(), &info);
    return info;
}

std::string trustedPEM() { return OBDeviceRoot::hostPath("/etc/vyn/trust/store-fixture.pem"); }

}  // namespace

TEST(SFXServerTLS, ATrustingClientReachesTheStoreOverHTTPSByAddressAndByName) {
    OBTemporaryDeviceRoot root;
    SFXStoreProcess store({"--tls", "--trust-in-root"});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    ASSERT_GT(store.securePort(), 0);
    EXPECT_NE(store.securePort(), store.port());

    // The certificate sits where the device trusts certificates from, under the registry's rule.
    for (const std::string& folder : {OBDeviceRoot::hostPath("/etc/vyn"), OBDeviceRoot::hostPath("/etc/vyn/trust")}) {
        struct stat info = statOf(folder);
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        EXPECT_EQ(info.st_uid, ::geteuid()) << folder;
        EXPECT_EQ(info.st_mode & 022, 0u) << folder;
    }
    struct stat file = statOf(trustedPEM());
    ASSERT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0644u);

    for (const char* host : {"127.0.0.1", "localhost"}) {
        httplib::SSLClient client(host, store.securePort());
        client.set_ca_cert_path(trustedPEM().c_str());
        client.enable_server_certificate_verification(true);
        auto bag = client.Get("/bag");
        ASSERT_TRUE(bag) << host << ": " << httplib::to_string(bag.error());
        EXPECT_EQ(bag->status, 200);
        // The bag still points at the plain listener; HTTPS is there for the pages that need it.
        OBValue keys = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(bag->body), 0, nullptr, nullptr);
        EXPECT_EQ(keys["buyProduct"].stringValue(), store.URLString("/store/buyProduct"));
        EXPECT_EQ(client.Get("/ping/secure")->status, 200);
    }
    EXPECT_EQ(store.state()["pings"].count(), 2u);

    httplib::SSLClient untrusting("127.0.0.1", store.securePort());
    untrusting.enable_server_certificate_verification(true);
    EXPECT_FALSE(untrusting.Get("/bag"));
    EXPECT_EQ(store.stop(), 0);
}

TEST(SFXServerTLS, TheCertificateIsNotPutWhereOthersMayWrite) {
    OBTemporaryDeviceRoot root;
    std::filesystem::create_directories(OBDeviceRoot::hostPath("/etc/vyn/trust"));
    ::chmod(OBDeviceRoot::hostPath("/etc/vyn/trust").c_str(), 0777);
    SFXStoreProcess store({"--tls", "--trust-in-root"});
    EXPECT_FALSE(store.isRunning());
    EXPECT_EQ(store.stop(), 1);
    EXPECT_FALSE(std::filesystem::exists(trustedPEM()));
}

TEST(SFXServerTLS, WithoutTrustInRootTheCertificateStaysOutOfTheRoot) {
    OBTemporaryDeviceRoot root;
    SFXStoreProcess store({"--tls"});
    ASSERT_GT(store.securePort(), 0);
    EXPECT_FALSE(std::filesystem::exists(trustedPEM()));
    httplib::SSLClient unchecked("127.0.0.1", store.securePort());
    unchecked.enable_server_certificate_verification(false);
    EXPECT_EQ(unchecked.Get("/bag")->status, 200);
}

TEST(SFXServerTLS, BuyAnswersNameTheHTTPSListenerForThePagesThatNeedIt) {
    OBTemporaryDeviceRoot root;
    std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"signInRequired": [], "accounts": [{"dsid": 3, "orivaneId": "a@example.com"}], "items": [{"itemId": 5, "file": "book.epub",
        "buyAnswers": [{"dialog": {"kind": 0, "buttons": [{"actionType": 9, "parameter": "{tls-base}/ping/ask?id=1"}]}}]}]})";
    SFXStoreProcess store({"--scenario", scenario, "--tls"});
    ASSERT_GT(store.securePort(), 0) << store.firstLine();
    auto bought = httplib::Client("127.0.0.1", store.port()).Post("/store/buyProduct", "product=5", "application/x-www-form-urlencoded");
    ASSERT_TRUE(bought);
    OBValue answer = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(bought->body), 0, nullptr, nullptr);
    std::string page = answer["dialog"]["buttons"][0]["parameter"].stringValue();
    EXPECT_EQ(page, store.secureURLString("/ping/ask?id=1"));
    httplib::SSLClient client("127.0.0.1", store.securePort());
    client.enable_server_certificate_verification(false);
    EXPECT_EQ(client.Get("/ping/ask?id=1")->status, 200);
    EXPECT_EQ(store.state()["pings"][0]["query"].stringValue(), "id=1");
}
