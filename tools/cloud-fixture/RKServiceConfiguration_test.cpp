// Fetching the configuration from a running cloud-fixture: any status with a property list is a
// configuration, a page that is none fails with code 1, a transport failure with its own message, and the
// preference moves the endpoint.
#include "arkivo/cloud/RKServiceConfiguration.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXOffMain.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The fetch waits for the main thread's deliveries, so it runs on a worker while the test pumps.
Ref<RKServiceConfiguration> fetch(const Ref<OBURL>& URL, Ref<OBError>* error) {
    Ref<RKServiceConfiguration> configuration;
    EXPECT_TRUE(cfxRunOffMain([&] { configuration = RKServiceConfiguration::configurationWithURL_error(URL, error); }));
    return configuration;
}

}  // namespace

TEST(RKServiceConfiguration, FetchedFromTheServiceWhateverTheStatus) {
    OBTemporaryDeviceRoot root;
    std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"configuration": {"listFilesCount": 250}})";
    CFXCloudProcess fixture({"--scenario", scenario, "--set-configuration-url"});
    ASSERT_TRUE(fixture.isRunning()) << fixture.firstLine();

    // The preference written by the fixture moves the fetch to it.
    Ref<OBURL> URL = RKServiceConfigurationURL();
    EXPECT_EQ(URL->absoluteString(), fixture.URLString("/configuration"));
    Ref<OBError> error;
    Ref<RKServiceConfiguration> configuration = fetch(URL, &error);
    ASSERT_TRUE(configuration) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(configuration->listFilesCount(), 250u);

}

TEST(RKServiceConfiguration, APageThatIsNoConfigurationAndATransportFailure) {
    OBTemporaryDeviceRoot root;
    CFXCloudProcess fixture;
    ASSERT_TRUE(fixture.isRunning()) << fixture.firstLine();
    Ref<OBURL> URL = OBURL::URLWithString(fixture.URLString("/configuration"));
    struct Case {
        const char* name;
        const char* fault;
    };
    const Case cases[] = {
        {"an HTML page", R"({"path": "/configuration", "html": true})"},
        {"an array", R"({"path": "/configuration", "status": 200, "body": "<plist version=\"1.0\"><array/></plist>"})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fixture.addFault(c.fault)) << c.name;
        Ref<OBError> error;
        EXPECT_FALSE(fetch(URL, &error)) << c.name;
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->domain(), RKErrorDomain) << c.name;
        EXPECT_EQ(error->code(), 1) << c.name;
        EXPECT_EQ(error->localizedDescription(), "Error deserializing configuration") << c.name;
    }
    ASSERT_TRUE(fixture.addFault(R"({"path": "/configuration", "status": 500, "body": "<plist version=\"1.0\"><dict><key>getFilesCount</key><integer>7</integer></dict></plist>"})"));
    Ref<OBError> error;
    Ref<RKServiceConfiguration> served = fetch(URL, &error);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->getFilesCount(), 7u);

    // A port nothing listens on any more.
    int port = 0;
    {
        CFXCloudProcess gone;
        port = gone.port();
    }
    EXPECT_FALSE(fetch(OBURL::URLWithString("http://127.0.0.1:" + std::to_string(port) + "/configuration"), &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), "Error getting configuration");
    EXPECT_TRUE(error->underlyingError());
}
