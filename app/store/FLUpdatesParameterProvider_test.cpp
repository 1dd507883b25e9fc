// A book update's buy parameters from the loopback store: the body (identifier
// and version as text, the device's store identifier when it has one, in gzip),
// the parameters of a newer book, none for a current one, and the errors of a
// missing version, an answer that is no JSON object and a failing store.
#include "FLUpdatesParameterProvider.h"

#include "FLLoadSoftwareUpdatesOperation.h"
#include "FLUpdatesDataProvider.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// What the completion delivered, with done telling an empty answer from one that has not come yet.
struct Answer {
    bool done = false;
    std::string parameters;
    Ref<OBError> error;
};

Answer fetch(const std::string& id, const std::string& version) {
    Answer a;
    FLUpdatesParameterProvider::fetchUpdateParametersForDavuId_version_completion(id, version, [&](const std::string& p, OBError* e) {
        a.parameters = p;
        // The reference takes a share in the error, which is handed over as a bare pointer and may
        // not outlive the callback.
        a.error = e;
        // Set last, since the pump stops waiting as soon as it is true.
        a.done = true;
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return a.done; }));
    return a;
}

// Checks the request from the inside out without a store: the property list, its compressed bytes,
// the request around them, then how replies are decoded.
TEST(FLUpdatesParameterProvider, BodiesCarryTextsAndTheDevicesIdentifierOnlyWhenItHasOne) {
    const OBDictionary with = FLLoadSoftwareUpdatesOperation::bodyPlistWithDavuId_version_guid("101", "3", "ABC");
    EXPECT_EQ(with["local-books"][0]["davu-id"].string(), "101");
    EXPECT_EQ(with["local-books"][0]["installed-version-identifier"].string(), "3");
    EXPECT_EQ(with["guid"].string(), "ABC");
    // An empty identifier leaves the key out, rather than sending an empty text.
    EXPECT_TRUE(FLLoadSoftwareUpdatesOperation::bodyPlistWithDavuId_version_guid("101", "3", "")["guid"].isNull());
    std::optional<OBData> body = FLLoadSoftwareUpdatesOperation::_newBodyDataWithBodyPlist_error(with, nullptr);
    ASSERT_TRUE(body);
    // The body is unpacked again, with a ceiling of 1 << 20 or 1,048,576 bytes, to prove that
    // compression kept the content.
    std::optional<OBData> plain = VICopyGunzippedDataForData(*body, 1 << 20);
    ASSERT_TRUE(plain);
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithData_options_format_error(*plain, 0, nullptr, nullptr)["guid"].stringValue(), "ABC");
    Ref<VSURLRequestProperties> request = FLLoadSoftwareUpdatesOperation::_newRequestPropertiesWithBodyData(*body);
    EXPECT_EQ(request->URLBagKey(), "view-book-update-params");
    EXPECT_EQ(request->allowedRetryCount(), 0);
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Encoding"), "gzip");

    // [1] is valid JSON but no object, and nonsense does not parse; both roads must end in null
    // and an error.
    for (const char* reply : {"[1]", "nonsense", "\"text\""}) {
        Ref<OBError> error;
        EXPECT_TRUE(FLUpdatesDataProvider::_newUpdatesWithResponseData_error(OBData::fromString(reply), &error).isNull()) << reply;
        EXPECT_TRUE(error) << reply;
    }
    // An "updates" of the wrong type gives an empty dictionary, and a null error pointer is
    // accepted.
    EXPECT_TRUE(FLUpdatesDataProvider::_newUpdatesWithResponseData_error(OBData::fromString(R"({"updates": 3})"), nullptr).isDictionary());
}

// Runs the whole path against a fixture server, a new one for each case, so the bag can point the
// same key at a different route.
TEST(FLUpdatesParameterProvider, TheStoreGivesANewerBooksParametersAndNoneForACurrentOne) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    // Book 101 is at version 5 and 102 at 2, so an installed 3 is outdated and an installed 2 is
    // current; 103 has a number where the text belongs. The temporary stream closes at the end of
    // the statement, so the file is complete before a server reads it.
    std::ofstream(scenario) << R"({"services": {"bookUpdates": {"101": {"version": 5, "buyParams": "productType=E&id=101&v=5"},
                                                              "102": {"version": 2}, "103": {"version": 9, "buyParams": 7}}}})";
    struct Case {
        const char* what;
        const char* route;
        const char* id;
        const char* version;
        const char* parameters;
        bool error;
    };
    // Missing parameters are no error: the flag is true just for an empty version, an unknown
    // route and a reply of the wrong shape.
    const Case cases[] = {
        {"a newer book", "/store/view-book-update-params", "101", "3", "productType=E&id=101&v=5", false},
        {"a current book", "/store/view-book-update-params", "102", "2", "", false},
        {"parameters that are no text", "/store/view-book-update-params", "103", "1", "", false},
        {"no version", "/store/view-book-update-params", "101", "", "", true},
        {"a store that fails", "/store/no-such-service", "101", "3", "", true},
        {"an answer that is no JSON object", "/store/available-book-updates", "101", "3", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VSTestStoreBag bag(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                           OBDictionary{{"view-book-update-params", OBValue(c.route)}, {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}},
                           {"--scenario", scenario});
        ASSERT_TRUE(bag.isRunning()) << bag.firstLine();
        Answer a = fetch(c.id, c.version);
        EXPECT_EQ(a.parameters, c.parameters);
        EXPECT_EQ(bool(a.error), c.error);
    }
}

}  // namespace
