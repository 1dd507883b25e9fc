#include "vendord/accounts/DaemonBiometricStore.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(DaemonBiometricStore, StartsNotSetUpAndRegistersNothing) {
    Ref<OBObject> made = obClassNamed("DaemonBiometricStore")->makeInstance();
    Ref<DaemonBiometricStore> store = obCast<DaemonBiometricStore>(made);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->biometricState(), 0);
    EXPECT_TRUE(store->identityMap().empty());
    Ref<OBError> error;
    EXPECT_FALSE(store->registerToken_error(OBData::fromString("token"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "VSErrorDomain");
    EXPECT_EQ(error->code(), 100);
    store->setBiometricState(2);
    EXPECT_EQ(store->biometricState(), 2);
}
