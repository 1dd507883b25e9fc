// A bought tone end to end: the daemon under the launcher buys a fixture ringtone for the entitled client,
// downloads it and installs it as the device's text tone, assigned to a contact.
#include "platform/system/PSActivityAlert.h"
#include "platform/system/PSContact.h"
#include "platform/system/PSContactStore.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class InstallToneOperationEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string file = root.path() + "/bells.m4r";
        std::ofstream(file) << "the sound of bells";
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
                                       "items": [{"itemId": 2001, "title": "Bells", "kind": "VSDownloadKindRingtone", "file": "bells.m4r"}],
                                       "files": {"bells.m4r": ")"
                                << file << R"("}, "signInRequired": []})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        VendordEndToEndFixture::SetUp();
    }
    static std::string tones() { return OBTestProcess::run({Bin + "vyn-devicectl", "tones"}).output; }

    std::unique_ptr<OBTestProcess> store;
};

TEST_F(InstallToneOperationEndToEnd, ABoughtToneBecomesTheTextToneOfTheDeviceAndTheContact) {
    Ref<PSContact> friendly = PSContactStore::make()->addContactWithGivenName_familyName("Ada", "Byron");
    ASSERT_TRUE(friendly);
    OBTestProcess::Result bought = OBTestProcess::run({good, "--timeout", "30", "buy", "--item", "2001", "--kind", "VSDownloadKindRingtone",
                                                       "--tone", "--text-tone", "--default", "--contact", friendly->identifier()});
    ASSERT_EQ(bought.status, 0) << bought.output;
    ASSERT_TRUE(waitFor([] { return tones().find("Bells.m4r") != std::string::npos; })) << tones();
    std::string listed = tones();
    EXPECT_NE(listed.find("melodex:"), std::string::npos) << listed;
    EXPECT_NE(listed.find("text-tone"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("\tringtone"), std::string::npos) << listed;
    std::string sound = listed.substr(0, listed.find('\t'));
    ASSERT_TRUE(waitFor([&] {
        std::string contacts = OBTestProcess::run({Bin + "vyn-devicectl", "contacts", "list"}).output;
        return contacts.find("text " + sound) != std::string::npos;
    })) << OBTestProcess::run({Bin + "vyn-devicectl", "contacts", "list"}).output;
}

}  // namespace
