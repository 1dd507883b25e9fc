// A bought tone end to end: the daemon under the launcher buys a fixture ringtone for the entitled client,
// downloads it and installs it as the device's text tone, assigned to a contact.
#include "platform/system/PSActivityAlert.h"
#include "platform/system/PSContact.h"
#include "platform/system/PSContactStore.h"
#include "vendord/subscriptions/ToneStoreEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

class InstallToneOperationEndToEnd : public ToneStoreEndToEndFixture {
protected:
    static std::string tones() { return OBTestProcess::run({Bin + "vyn-devicectl", "tones"}).output; }
};

TEST_F(InstallToneOperationEndToEnd, ABoughtToneBecomesTheTextToneOfTheDeviceAndTheContact) {
    Ref<PSContact> friendly = PSContactStore::make()->addContactWithGivenName_familyName("Ada", "Byron");
    ASSERT_TRUE(friendly);
    OBTestProcess::Result bought = OBTestProcess::run({good, "--timeout", "30", "buy", "--item", "2001", "--kind", "VSDownloadKindRingtone",
                                                       "--tone", "--text-tone", "--default", "--contact", friendly->identifier()});
    ASSERT_EQ(bought.status, 0) << bought.output;
    // The file lands before the tone is registered and made the default: wait for both.
    ASSERT_TRUE(waitFor([] {
        const std::string listed = tones();
        return listed.find("Bells.m4r") != std::string::npos && listed.find("text-tone") != std::string::npos;
    })) << tones();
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
