// Enabling every allowed kind against a loopback store; the store download queue's calls are recorded.
#include "vendord/accounts/EnableAllAutomaticDownloadKindsOperation.h"

#include "vendord/accounts/AccountRequestsTestStore.h"

namespace {

using EnableAllAutomaticDownloadKindsOperationTest = AccountRequestsTestStore;

constexpr const char* kCommit = "-[StoreDownloadQueue commitAutomaticDownloadKinds:markAsDirty:]";
constexpr const char* kSet = "+[SetAutomaticDownloadKindsOperation runWithDownloadKinds:authenticationContext:]";

OBValue configurations(OBArray kinds) {
    return OBValue(OBDictionary{{"configurations", OBValue(OBArray{OBValue(OBDictionary{{"media-types", OBValue(std::move(kinds))}})})}});
}

// Each row: what the bag allows, what the account has on; whether the store was asked, what was set and committed.
TEST_F(EnableAllAutomaticDownloadKindsOperationTest, KeepsKindsAlreadyOnAndElseSetsEveryAllowedKind) {
    struct Case {
        const char* name;
        OBDictionary bagValues;
        OBArray enabled;
        size_t fetches;
        OBValue set;
        OBValue committed;
        bool success;
    } cases[] = {
        {"the bag allows nothing", {}, {}, 0, OBValue(), OBValue(), true},
        {"kinds on already", {{"automatic-downloads2", configurations({OBValue("books"), OBValue("media")})}}, {OBValue("books")}, 1, OBValue(),
         OBValue(OBArray{OBValue("books")}), true},
        // Setting the kinds is the store download queue's operation, not part of this program yet.
        {"none on", {{"automatic-downloads", configurations({OBValue("media"), OBValue("books")})}}, {}, 1,
         OBValue(OBArray{OBValue("books"), OBValue("media")}), OBValue(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        seams->clearCalls();
        serveBag({"enabled-media-types"}, c.bagValues);
        server.handle("/enabled-media-types", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"enabled-media-kinds", OBValue(c.enabled)}}))));
        size_t before = server.requestsForPath("/enabled-media-types").size();
        Ref<EnableAllAutomaticDownloadKindsOperation> operation = EnableAllAutomaticDownloadKindsOperation::make();
        run(operation);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(server.requestsForPath("/enabled-media-types").size() - before, c.fetches);
        auto set = seams->callsNamed(kSet);
        EXPECT_EQ(set.empty() ? OBValue() : set[0].arguments[0], c.set);
        auto committed = seams->callsNamed(kCommit);
        EXPECT_EQ(committed.empty() ? OBValue() : committed[0].arguments[0], c.committed);
        for (const auto& commit : committed) EXPECT_FALSE(commit.arguments[1].boolValue()) << "not marked dirty";
    }
}

}  // namespace
