#include "vendord/inapp/VKClientErrorFromStoreError.h"

#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <gtest/gtest.h>

TEST(VKClientErrorFromStoreError, MapsStoreErrorsAndPassesOthers) {
    struct Case { Ref<OBError> error; std::string domain; int64_t code; };
    const Case cases[] = {
        {OBError::make(std::string(VIErrorDomain), 16, OBDictionary{{"why", "x"}}), std::string(VKErrorDomain), 2},
        {OBError::make(std::string(VIErrorDomain), 3), std::string(VKErrorDomain), 0},
        {nullptr, std::string(VKErrorDomain), 0},
        {VSError(VSErrorUnknown), std::string(VSErrorDomain), VSErrorUnknown},
    };
    for (const auto& c : cases) {
        auto mapped = VKClientErrorFromStoreError(c.error.get());
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->domain(), c.domain);
        EXPECT_EQ(mapped->code(), c.code);
        if (c.error && c.error->domain() == VIErrorDomain) {
            EXPECT_TRUE(mapped->userInfo().empty());
        }
        if (c.error && c.error->domain() != VIErrorDomain) {
            EXPECT_EQ(mapped.get(), c.error.get());
        }
    }
}
