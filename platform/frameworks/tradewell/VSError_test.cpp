#include "platform/frameworks/tradewell/VSError.h"

#include "platform/net/OBURLError.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(VSError, NetworkErrorsAreThoseOfReachingTheNetworkInAnyDomainOrUnderneath) {
    auto wrapping = [](Ref<OBError> inner, int depth) {
        for (int i = 0; i < depth; ++i)
            inner = OBError::make("SomeFrameworkDomain", 7, {{std::string(OBUnderlyingErrorKey), OBValue(Ref<OBObject>(inner))}});
        return inner;
    };
    struct Case {
        Ref<OBError> error;
        bool network;
    };
    const Case cases[] = {
        {obURLError(OBURLErrorNotConnectedToInternet), true},
        {obURLError(OBURLErrorTimedOut), true},
        {obURLError(OBURLErrorCannotFindHost), true},
        {obURLError(OBURLErrorNetworkConnectionLost), true},
        {obURLError(OBURLErrorBadServerResponse), false},   // the server answered
        {obURLError(OBURLErrorCancelled), false},
        {OBError::make(std::string(OBPOSIXErrorDomain), ECONNRESET), true},
        {OBError::make(std::string(OBPOSIXErrorDomain), ENOENT), false},
        {VSError(VSErrorConnectionInvalid), false},         // the daemon, not the network
        {wrapping(obURLError(OBURLErrorTimedOut), 1), true},
        {wrapping(obURLError(OBURLErrorTimedOut), 8), true},
        {wrapping(obURLError(OBURLErrorTimedOut), 9), false},  // looked through only so deep
        {wrapping(VSError(VSErrorUnknown), 2), false},
        {nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(VSErrorIsNetworkError(cases[i].error.get()), cases[i].network) << i;
}
