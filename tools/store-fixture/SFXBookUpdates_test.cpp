// The book update routes of the loopback store: a body that is no list of local
// books answers 400; the newer books of the scenario, and their buy parameters.
#include "tools/store-fixture/SFXStore.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

// Turns a value into an XML property list body. The result is used without a check, so pass only
// values a property list can hold.
std::string plistBody(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)
        ->toString();
}

// Builds the body the routes expect from pairs of book id and installed version. A null version
// leaves its key out, which stands for a book whose installed version is unknown. Ids and versions
// are passed as OBValue so that a test can send them as numbers or as strings.
OBValue localBooks(std::initializer_list<std::pair<OBValue, OBValue>> books) {
    OBArray list;
    for (const auto& [id, version] : books) {
        OBDictionary entry{{"davu-id", id}};
        if (!version.isNull()) entry.set("installed-version-identifier", version);
        list.emplace_back(std::move(entry));
    }
    return OBValue(OBDictionary{{"local-books", OBValue(std::move(list))}});
}

TEST(SFXBookUpdates, NewerBooksAndTheirBuyParametersAndBadBodiesRefused) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the store process starts and reads it.
    std::ofstream(scenario) << R"({"services": {"bookUpdates": {"101": {"version": 5, "buyParams": "id=101&v=5"}, "102": {"version": 2}}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());

    // Three ways to be refused: an empty body, text that does not parse, and a property list whose
    // root is an array instead of a dictionary.
    for (const char* bad : {"", "not a plist", "<plist><array/></plist>"}) {
        auto r = client.Post("/store/available-book-updates", bad, "application/x-orivane-plist");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
    // One book for each outcome: 101 has 3 installed and 5 offered, so it is listed; 102 has 2 of
    // 2 and is current; 103 is not in the scenario, so it is left out although its version is
    // unknown.
    auto counted = client.Post("/store/available-book-updates",
                               plistBody(localBooks({{OBValue(int64_t(101)), OBValue(int64_t(3))},
                                                     {OBValue(int64_t(102)), OBValue(int64_t(2))},
                                                     {OBValue(int64_t(103)), OBValue()}})),
                               "application/x-orivane-plist");
    ASSERT_TRUE(counted);
    const OBValue answer = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(counted->body), 0,
                                                                                                 nullptr, nullptr);
    ASSERT_EQ(answer["items"].array().size(), 1u) << counted->body;
    EXPECT_EQ(answer["items"][0]["item-id"].longLongValue(), 101);

    // Here the id and version are strings, where the request before used integers; the store must
    // read both forms alike. Version "3" is still older than 5.
    auto params = client.Post("/store/view-book-update-params", plistBody(localBooks({{OBValue("101"), OBValue("3")}})),
                              "application/x-orivane-plist");
    ASSERT_TRUE(params);
    const OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(params->body), 0, nullptr);
    EXPECT_EQ(json["updates"]["101"]["buyParams"].stringValue(), "id=101&v=5");
    // A book that is already current is no error: the answer is still JSON, with nothing under
    // "updates".
    auto current = client.Post("/store/view-book-update-params", plistBody(localBooks({{OBValue("102"), OBValue("2")}})),
                               "application/x-orivane-plist");
    ASSERT_TRUE(current);
    EXPECT_TRUE(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(current->body), 0, nullptr)["updates"]
                    .dictionary()
                    .empty());
}

}  // namespace
