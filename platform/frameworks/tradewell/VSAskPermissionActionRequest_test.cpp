#include "platform/frameworks/tradewell/VSAskPermissionActionRequest.h"

#include <gtest/gtest.h>

TEST(VSAskPermissionActionRequest, TakesWebURLsOnly) {
    const std::pair<const char*, bool> cases[] = {{"https://store.example/ask?x=1", true}, {"HTTP://store.example/", true},
                                                  {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"no-scheme", false}};
    for (auto [url, taken] : cases) {
        Ref<VSAskPermissionActionRequest> request = VSAskPermissionActionRequest::initWithURL(url);
        EXPECT_EQ(bool(request), taken) << url;
        if (request) {
            EXPECT_EQ(VSAskPermissionActionRequest::initWithWyreEncoding(request->copyWyreEncoding())->URL(), url);
        }
    }
}
