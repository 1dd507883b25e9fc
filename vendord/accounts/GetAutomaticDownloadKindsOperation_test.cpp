// The enabled kinds against a loopback store.
#include "vendord/accounts/GetAutomaticDownloadKindsOperation.h"

#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/accounts/AccountRequestsTestStore.h"

namespace {

using GetAutomaticDownloadKindsOperationTest = AccountRequestsTestStore;

// Each row: the store's answer; whether the run succeeds and the kinds it keeps.
TEST_F(GetAutomaticDownloadKindsOperationTest, KeepsTheKindsOfAnAnswerThatListsThem) {
    serveBag({"enabled-media-types"});
    struct Case {
        const char* name;
        OBTestHTTPResponse answer;
        bool success;
        std::optional<std::vector<std::string>> kinds;
    } cases[] = {
        {"listed", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"enabled-media-kinds", OBValue(OBArray{OBValue("books"), OBValue(3)})}}))), true,
         std::vector<std::string>{"books"}},
        {"another shape", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"enabled-media-kinds", OBValue("books")}}))), true, std::nullopt},
        {"a failing store", OBTestHTTPResponse::text("down", 500), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handle("/enabled-media-types", c.answer);
        Ref<GetAutomaticDownloadKindsOperation> operation = GetAutomaticDownloadKindsOperation::make();
        run(operation);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(bool(operation->error()), !c.success);
        EXPECT_EQ(operation->enabledDownloadKinds(), c.kinds);
        EXPECT_EQ(server.requestsForPath("/enabled-media-types").back().header(VSHTTPHeaderXToken).value_or(""), kToken);
    }
}

}  // namespace
