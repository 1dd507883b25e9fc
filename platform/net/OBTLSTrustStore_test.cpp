// The device's trusted certificates against a real TLS server: a certificate
// made here with the openssl command, served by a loopback HTTPS server, is
// refused until it is in the device root's trust folder, and then only while
// the folder and the file are the system's own.
#include "platform/net/OBTLSTrustStore.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class OBTLSTrustStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = root.path() + "/made";
        fs::create_directories(folder);
        certificate = folder + "/server.pem";
        key = folder + "/server.key";
        auto made = OBTestProcess::run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                        "-keyout", key, "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                        "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        ASSERT_EQ(made.status, 0) << made.output;
        server = std::make_unique<OBTestHTTPServer>(certificate, key);
        server->handle("/hello", OBTestHTTPResponse::text("hello over TLS"));
    }

    // The error code of a load of the server's page; 0 when it loaded.
    int64_t load() {
        std::atomic<bool> done{false};
        int64_t code = 0;
        std::string body;
        auto session = OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration());
        session
            ->dataTaskWithRequest_completionHandler(OBURLRequest::requestWithURL(server->URL("/hello")),
                                                    [&](const OBData& data, OBURLResponse*, OBError* error) {
                                                        code = error ? error->code() : 0;
                                                        body = data.toString();
                                                        done = true;
                                                    })
            ->resume();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        session->finishTasksAndInvalidate();
        if (code == 0) {
            EXPECT_EQ(body, "hello over TLS");
        }
        return code;
    }
    std::string trusted(const std::string& name) const { return OBTLSTrustStore::folderPath() + "/" + name + ".pem"; }

    OBTemporaryDeviceRoot root;
    std::string folder, certificate, key;
    std::unique_ptr<OBTestHTTPServer> server;
};

}  // namespace

TEST_F(OBTLSTrustStoreTest, ACertificateInTheTrustFolderIsTrustedAndOneTakenOutIsNot) {
    EXPECT_EQ(load(), OBURLErrorServerCertificateUntrusted) << "a certificate of nobody the device trusts";
    ASSERT_TRUE(OBTLSTrustStore::installCertificateFile(certificate, "fixture"));
    EXPECT_EQ(OBTLSTrustStore::shared()->certificateCount(), 1u);
    EXPECT_EQ(load(), 0);
    fs::remove(trusted("fixture"));
    EXPECT_EQ(load(), OBURLErrorServerCertificateUntrusted) << "trust ends with the file";
}

TEST_F(OBTLSTrustStoreTest, OnlyTheSystemsOwnFilesAreBelieved) {
    struct Case {
        const char* what;
        std::function<void()> spoil;  // after a good install
        bool needsRoot;
    };
    const Case cases[] = {
        {"a file others may write", [&] { fs::permissions(trusted("c"), fs::perms::others_write, fs::perm_options::add); }, false},
        {"a file its group may write", [&] { fs::permissions(trusted("c"), fs::perms::group_write, fs::perm_options::add); }, false},
        {"a folder others may write",
         [&] { fs::permissions(OBTLSTrustStore::folderPath(), fs::perms::others_write, fs::perm_options::add); }, false},
        {"the folder above writable by others",
         [&] { fs::permissions(fs::path(OBTLSTrustStore::folderPath()).parent_path(), fs::perms::others_write, fs::perm_options::add); }, false},
        {"a link to the certificate",
         [&] {
             fs::rename(trusted("c"), folder + "/kept.pem");
             fs::create_symlink(folder + "/kept.pem", trusted("c"));
         },
         false},
        {"a file of another user", [&] { ASSERT_EQ(::chown(trusted("c").c_str(), 4242, 4242), 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a file away
        fs::remove_all(OBTLSTrustStore::folderPath());
        ASSERT_TRUE(OBTLSTrustStore::installCertificateFile(certificate, "c"));
        ASSERT_EQ(load(), 0);
        c.spoil();
        // A change of the file alone leaves the folder as it was: touch it so the store looks again.
        fs::rename(trusted("c"), trusted("c2"));
        EXPECT_EQ(OBTLSTrustStore::shared()->certificateCount(), 0u);
        EXPECT_EQ(load(), OBURLErrorServerCertificateUntrusted);
        fs::permissions(fs::path(OBTLSTrustStore::folderPath()).parent_path(), fs::perms::others_write, fs::perm_options::remove);
    }
}

TEST_F(OBTLSTrustStoreTest, WhatIsNoCertificateIsIgnoredAndAnInstallWantsOne) {
    ASSERT_TRUE(OBTLSTrustStore::installCertificateFile(certificate, "good"));
    ASSERT_TRUE(OBData::fromString("not a certificate").writeToFile_atomically(OBTLSTrustStore::folderPath() + "/junk.pem", true));
    ASSERT_TRUE(OBData::fromString("ignored: not .pem").writeToFile_atomically(OBTLSTrustStore::folderPath() + "/notes.txt", true));
    EXPECT_EQ(OBTLSTrustStore::shared()->certificateCount(), 1u);
    EXPECT_EQ(load(), 0);

    Ref<OBError> error;
    EXPECT_FALSE(OBTLSTrustStore::installCertificateFile(key, "key", &error)) << "a key is no certificate";
    EXPECT_TRUE(error);
    EXPECT_FALSE(OBTLSTrustStore::installCertificateFile(certificate, "../escape"));
    EXPECT_FALSE(fs::exists(trusted("key")));
}
