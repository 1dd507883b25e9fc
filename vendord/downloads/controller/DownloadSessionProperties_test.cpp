#include "vendord/downloads/controller/DownloadSessionProperties.h"

#include <gtest/gtest.h>

namespace {

Ref<DownloadSessionProperties> session(int64_t download, int64_t asset, int64_t handler, std::optional<std::string> phase,
                                       std::string client = "com.orivane.reader") {
    auto properties = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(std::move(client), handler);
    properties->setDownloadIdentifier(download);
    properties->setAssetIdentifier(asset);
    properties->setDownloadPhase(std::move(phase));
    return properties;
}

TEST(DownloadSessionProperties, EqualByDownloadAssetHandlerPhaseAndChallengeOnly) {
    auto base = session(1, 2, 3, "VSDownloadPhaseProcessing");
    base->setQuenbyBudget(5);
    struct Case {
        const char* what;
        Ref<DownloadSessionProperties> other;
        bool equal;
    };
    auto otherBudget = session(1, 2, 3, "VSDownloadPhaseProcessing", "another.client");
    otherBudget->setQuenbyBudget(9);
    auto challenged = session(1, 2, 3, "VSDownloadPhaseProcessing");
    challenged->setAuthenticationChallenge(adopt(new OBObject()));
    const Case cases[] = {
        {"a copy", base->copy(), true},
        {"another client and budget", otherBudget, true},
        {"another download", session(9, 2, 3, "VSDownloadPhaseProcessing"), false},
        {"another asset", session(1, 9, 3, "VSDownloadPhaseProcessing"), false},
        {"another handler", session(1, 2, 9, "VSDownloadPhaseProcessing"), false},
        {"another phase", session(1, 2, 3, "VSDownloadPhaseInstalling"), false},
        {"no phase", session(1, 2, 3, std::nullopt), false},
        {"a challenge", challenged, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base->isEqual(c.other.get()), c.equal) << c.what;
        EXPECT_EQ(c.other->isEqual(base.get()), c.equal) << c.what;
    }
    EXPECT_TRUE(session(1, 2, 3, std::nullopt)->isEqual(session(1, 2, 3, std::nullopt).get())) << "two absent phases";
    EXPECT_EQ(base->hash(), 1u);
    EXPECT_EQ(base->copy()->quenbyBudget(), OBValue(5));
}

}  // namespace
