#include "vendord/inapp/FinishMicroPaymentOperation.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIError.h"

#include <gtest/gtest.h>

TEST(FinishMicroPaymentOperation, OnlyADictionaryWithoutAFailureTypeIsAFinish) {
    struct Case {
        const char* name;
        OBValue answer;
        bool finished;
    };
    const Case cases[] = {
        {"an empty dictionary", OBValue(OBDictionary{}), true},
        {"a dictionary with other keys", OBValue(OBDictionary{{"status", 0}}), true},
        {"a failure type", OBValue(OBDictionary{{"failureType", "5002"}}), false},
        {"an array", OBValue(OBArray{OBValue(1)}), false},
        {"nothing", OBValue(), false},
    };
    for (const auto& c : cases) {
        Ref<OBError> error;
        EXPECT_EQ(FinishMicroPaymentOperation::_parseResponse_returningError(c.answer, &error), c.finished) << c.name;
        if (c.finished) {
            EXPECT_FALSE(error) << c.name;
        } else {
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->domain(), VIErrorDomain) << c.name;
            EXPECT_EQ(error->code(), 2) << c.name;
        }
    }
}
