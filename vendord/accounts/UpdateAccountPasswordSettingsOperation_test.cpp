// The password settings against a loopback store, and the settings' texts.
#include "vendord/accounts/UpdateAccountPasswordSettingsOperation.h"

#include "vendord/accounts/AccountRequestsTestStore.h"

namespace {

using UpdateAccountPasswordSettingsOperationTest = AccountRequestsTestStore;

TEST(UpdateAccountPasswordSettingsOperation, MapsTheServersTextsBothWays) {
    using Operation = UpdateAccountPasswordSettingsOperation;
    const std::pair<OBValue, int64_t> cases[] = {{OBValue("always"), 1}, {OBValue("sometimes"), 2}, {OBValue("never"), 3},
                                                 {OBValue("Always"), 0}, {OBValue(2), 0},            {OBValue(), 0}};
    for (const auto& [server, setting] : cases) EXPECT_EQ(Operation::_accountPasswordSettingValueForServerValue(server), setting);
    EXPECT_EQ(Operation::_serverValueForAccountPasswordSettingValue_defaultValue(2, "x"), "sometimes");
    EXPECT_EQ(Operation::_serverValueForAccountPasswordSettingValue_defaultValue(4, "x"), "x");
    OBDictionary settings = Operation::initWithFreeDownloadsPasswordSetting_paidPurchasesPasswordSetting(3, 0)->_newAccountPasswordSettingsDictionary();
    EXPECT_EQ(settings.find("free")->string(), "never");
    EXPECT_EQ(settings.find("paid")->string(), "always");
}

// Each row: the store's answer, the caller's parameters; the outcome and the "settings" sent.
TEST_F(UpdateAccountPasswordSettingsOperationTest, SucceedsOnlyOnTheStoresSuccessAndTheCallersParametersWin) {
    serveBag({"update-password-settings"});
    struct Case {
        const char* name;
        OBDictionary answer;
        OBDictionary parameters;
        bool success;
        std::string sentFree;
    } cases[] = {
        {"success", {{"chimroDocType", OBValue("success")}}, {}, true, "sometimes"},
        {"no success", {{"chimroDocType", OBValue("failure")}}, {}, false, "sometimes"},
        {"a failure message", {{"customerMessage", OBValue("No.")}}, {}, false, "sometimes"},
        {"the caller's settings", {{"chimroDocType", OBValue("success")}},
         {{"settings", OBValue(OBDictionary{{"free", OBValue("never")}})}, {"extra", OBValue("1")}}, true, "never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handle("/update-password-settings", OBTestHTTPResponse::text(plist(OBValue(c.answer))));
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
        if (!c.parameters.empty()) properties->setRequestParameters(OBValue(c.parameters));
        auto operation = UpdateAccountPasswordSettingsOperation::initWithFreeDownloadsPasswordSetting_paidPurchasesPasswordSetting(
            2, 3, properties.get());
        // A later change of the caller's properties does not reach the request.
        properties->setRequestParameters(OBValue(OBDictionary{{"settings", OBValue("late")}}));
        run(operation);
        EXPECT_EQ(operation->success(), c.success);
        OBTestHTTPRequest sent = server.requestsForPath("/update-password-settings").back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.header(VSHTTPHeaderXToken).value_or(""), kToken);
        OBValue body = parsed(sent.body);
        EXPECT_EQ(body["settings"]["free"].stringValue(), c.sentFree);
        EXPECT_FALSE(body["guid"].stringValue().empty());
        EXPECT_EQ(body["extra"].stringValue(), c.parameters.empty() ? "" : "1");
    }
}

}  // namespace
