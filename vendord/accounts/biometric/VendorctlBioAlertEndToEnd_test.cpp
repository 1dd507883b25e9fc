// `vendorctl bio-alert` against the daemon under the launcher: it takes the fingerprint alert as the
// store UI service does and answers it.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

class VendorctlBioAlert : public VendordEndToEndFixture {};

TEST_F(VendorctlBioAlert, TakesTheFingerprintAlertAndPressesItsButton) {
    // Nothing queued: the alert never comes.
    OBTestProcess::Result none = OBTestProcess::run({good, "--timeout", "1", "bio-alert", "--button", "0"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "alert: none\n");
    // The daemon's sample fingerprint alert (751) is taken and its first button pressed.
    ASSERT_NE(send(good, {"751", "--then", "134"}).find("then: {"), std::string::npos);
    OBTestProcess::Result taken = OBTestProcess::run({good, "--timeout", "10", "bio-alert", "--button", "0"});
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(taken.output, "alert Printkey\npressed 0\n");
    // An unentitled client cannot take it.
    ASSERT_NE(send(good, {"751", "--then", "134"}).find("then: {"), std::string::npos);
    EXPECT_EQ(OBTestProcess::run({evil, "--timeout", "1", "bio-alert"}).status, 1);
}

}  // namespace
