// The software library messages end to end: the daemon under the launcher and the client tool, against the
// applications registered in the device root with their stored metadata.
#include "platform/core/OBData.h"
#include "vendord/frame/VendordEndToEndFixture.h"
#include "vendord/installs/updates/SoftwareLibraryTestApps.h"

namespace {

class SoftwareLibraryLookupOperationEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        VendordEndToEndFixture::SetUp();
        ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.atlas", OBDictionary{{"itemName", "Atlas"}}, {},
                                              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(11)}}));
        ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.beacon", OBDictionary{{"itemName", "Beacon"}}, {},
                                              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(12)}}));
        ASSERT_TRUE(SoftwareLibraryTestAddApp("com.orivane.Notes", std::nullopt,
                                              OBDictionary{{"ApplicationType", "System"}, {"IsRemovable", true}, {"Version", "7"}}));
    }
    std::string tool(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "20"});
        return OBTestProcess::run(arguments).output;
    }
    static std::string bytes(const std::string& bundleID) {
        auto data = OBData::dataWithContentsOfFile(SoftwareLibraryTestMetadataPath(bundleID));
        return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
    }
};

TEST_F(SoftwareLibraryLookupOperationEndToEnd, ClientsListInstalledAndRemovableAppsAndChangeTheirStoredMetadata) {
    EXPECT_EQ(tool(good, {"library", "--bundle", "org.example.beacon", "--bundle", "org.example.none"}),
              "item org.example.beacon 1.0 - {\"itemName\":\"Beacon\"}\n");
    EXPECT_EQ(tool(good, {"library", "--item", "11"}), "item org.example.atlas 1.0 - {\"itemName\":\"Atlas\"}\n");
    EXPECT_EQ(tool(good, {"library"}),
              "item org.example.atlas 1.0 - {\"itemName\":\"Atlas\"}\nitem org.example.beacon 1.0 - {\"itemName\":\"Beacon\"}\n");
    EXPECT_EQ(tool(good, {"removable"}), "item com.orivane.Notes 7 - -\n");

    EXPECT_EQ(tool(good, {"library-set", "org.example.atlas", "a$$b=\"nested\"", "itemName=null"}), "success 1 error none\n");
    EXPECT_EQ(tool(good, {"library", "--bundle", "org.example.atlas"}), "item org.example.atlas 1.0 - {\"a\":{\"b\":\"nested\"}}\n");

    // A missing app: false, its file untouched; an unentitled client: refused, nothing changed.
    std::string before = bytes("org.example.beacon");
    EXPECT_EQ(tool(good, {"library-set", "org.example.none", "a=1"}), "success 0 error none\n");
    EXPECT_EQ(tool(evil, {"library-set", "org.example.beacon", "itemName=\"Evil\""}), "success 0 error 107\n");
    EXPECT_EQ(bytes("org.example.beacon"), before);
    EXPECT_NE(tool(evil, {"library"}).find("reply:"), std::string::npos);
}

}  // namespace
