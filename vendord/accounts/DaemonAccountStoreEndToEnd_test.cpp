// The account messages of the store daemon under the launcher, through vendorctl as a client.
#include "vendord/accounts/AccountsEndToEndFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DaemonAccountStoreEndToEnd : public AccountsEndToEndFixture {
protected:
    // The client's vendorctl command, its output.
    static std::string run(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "10"});
        return OBTestProcess::run(arguments).output;
    }
};

TEST_F(DaemonAccountStoreEndToEnd, AnAccountStaysSignedInAcrossARestartAndSigningOutRemovesItsToken) {
    const std::string account =
        R"(1={"uniqueIdentifier":1234567890,"accountName":"reader@example.com","secureToken":"tok-e2e-s3cret","authenticated":true})";
    EXPECT_NE(send(good, {"71", account, "2=true"}).find("1234567890"), std::string::npos);
    EXPECT_EQ(run(good, {"accounts"}), "account 1234567890 reader@example.com active signed-in\n");
    EXPECT_TRUE(tokenItemExists("reader@example.com"));
    EXPECT_FALSE(daemonFilesHold("tok-e2e-s3cret"));

    letTheDaemonExit();
    EXPECT_NE(send(good, {"79"}).find("0 = 1;"), std::string::npos) << "a restarted daemon still counts it signed in";

    // An unentitled client is answered empty and changes nothing.
    EXPECT_EQ(OBTestProcess::run({evil, "--timeout", "10", "sign-out"}).status, 1);
    EXPECT_TRUE(tokenItemExists("reader@example.com"));

    EXPECT_EQ(run(good, {"sign-out"}), "account 1234567890 reader@example.com inactive signed-out\n");
    EXPECT_FALSE(tokenItemExists("reader@example.com"));
    EXPECT_EQ(run(good, {"accounts"}), "account 1234567890 reader@example.com inactive signed-out\n");
}

}  // namespace
