#include "vendord/accounts/AccountPasswordSetting.h"

#include <gtest/gtest.h>

TEST(AccountPasswordSetting, MapsTheServersTextsBothWays) {
    const std::pair<OBValue, int64_t> cases[] = {{OBValue("always"), 1}, {OBValue("sometimes"), 2}, {OBValue("never"), 3},
                                                 {OBValue("Always"), 0}, {OBValue(2), 0},            {OBValue(), 0}};
    for (const auto& [server, setting] : cases) EXPECT_EQ(AccountPasswordSettingValueForServerValue(server), setting);
    EXPECT_EQ(ServerValueForAccountPasswordSettingValue(2, "x"), "sometimes");
    EXPECT_EQ(ServerValueForAccountPasswordSettingValue(4, "x"), "x");
    OBDictionary settings = NewAccountPasswordSettingsDictionary(3, 0);
    EXPECT_EQ(settings.find("free")->string(), "never");
    EXPECT_EQ(settings.find("paid")->string(), "always");
}
