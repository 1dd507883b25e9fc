#include "platform/system/PSContentCacheLocator.h"

#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <future>

#include <gtest/gtest.h>

namespace {

struct Answer {
    std::string url;
    int64_t code = 0;
};

Answer locate(const char* address, double timeout = 30) {
    std::promise<Answer> promise;
    Ref<OBURL> url = OBURL::URLWithString(address);
    PSContentCacheLocator::shared()->locateCacheForURL_timeout_completion(url.get(), timeout, [&](const Ref<OBURL>& cached, const Ref<OBError>& error) {
        promise.set_value({cached ? cached->absoluteString() : "", error ? error->code() : 0});
    });
    return promise.get_future().get();
}

}  // namespace

TEST(PSContentCacheLocator, NoServerUnlessTheDeviceStateNamesOneThenAddressesGoThroughIt) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(locate("http://assets.example/a/b.m4a").code, PSContentCacheLocatorErrorNoServer);
    Ref<OBURL> server = OBURL::URLWithString("http://127.0.0.1:8123");
    ASSERT_TRUE(PSContentCacheLocator::setServer(server.get()));
    struct Case {
        const char* asked;
        const char* cached;
        int64_t code;
    };
    const Case cases[] = {
        {"http://assets.example/a/b.m4a", "http://127.0.0.1:8123/a/b.m4a?source=assets.example", 0},
        {"https://assets.example:8443/a?x=1", "http://127.0.0.1:8123/a?x=1&source=assets.example%3A8443", 0},
        {"file:///var/mobile/a.m4a", "", PSContentCacheLocatorErrorUnusableURL},
    };
    for (const Case& c : cases) {
        Answer answer = locate(c.asked);
        EXPECT_EQ(answer.url, c.cached) << c.asked;
        EXPECT_EQ(answer.code, c.code) << c.asked;
    }
    ASSERT_TRUE(PSContentCacheLocator::setServer(nullptr));
    EXPECT_EQ(locate("http://assets.example/a").code, PSContentCacheLocatorErrorNoServer);
}
