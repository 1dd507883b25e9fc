/*
 * Checks the quota answer of one fetcher while its device goes from signed out to signed in and
 * then to a set number of free bytes. A helper turns the asynchronous fetch into a blocking one,
 * so the test reads as plain steps.
 */
#include "VXUbiquityQuotaFetcher.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <mutex>

namespace {

struct Quota {
    // Starts at -1 so that a fetch that was never answered differs from the signed-out answer,
    // which carries 0.
    int64_t free = -1;
    Ref<OBError> error;
};

Quota fetch(VXUbiquityQuotaFetcher* fetcher) {
    // The completion writes on a global queue while the wait below polls from the test's thread,
    // so both take the lock.
    std::mutex lock;
    std::optional<Quota> answer;
    fetcher->fetchUserQuotaWithCompletion([&](int64_t free, const Ref<OBError>& error) {
        std::lock_guard guard(lock);
        answer = Quota{free, error};
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] { std::lock_guard guard(lock); return answer.has_value(); }));
    return answer.value_or(Quota{});
}

TEST(VXUbiquityQuotaFetcher, AnswersTheAccountsFreeBytesOrNotSignedIn) {
    OBTemporaryDeviceRoot root;
    auto device = PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud");
    auto fetcher = VXUbiquityQuotaFetcher::make(device);
    Quota signedOut = fetch(fetcher.get());
    ASSERT_TRUE(signedOut.error);
    EXPECT_EQ(signedOut.error->domain(), VXUbiquityQuotaFetcherErrorDomain);
    EXPECT_EQ(signedOut.error->code(), VXUbiquityQuotaFetcherErrorNotSignedIn);

    device->setAccount(std::string("reader"));
    EXPECT_EQ(fetch(fetcher.get()).free, PSSkyvaultDevice::kDefaultFreeBytes);
    device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(1234)}});
    // The same fetcher gives the new number because it asks the device on every fetch.
    Quota set = fetch(fetcher.get());
    EXPECT_FALSE(set.error);
    EXPECT_EQ(set.free, 1234);
}

}  // namespace
