#include "DVFrameworkBundle.h"

#include "platform/core/OBBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DVFrameworkBundle, HoldsTheDefaultDictationMode) {
    setenv("VYN_FRAMEWORKS_PATH", VYN_BINARY_DIR "/bin", 1);
    OBBundle* bundle = DVFrameworkBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle, DVFrameworkBundle());
    EXPECT_EQ(bundle->bundleIdentifier(), DVParlorinaBundleIdentifier);
    EXPECT_EQ(bundle->localizedStringForKey("DEFAULT_DICTATION_MODE", "", DVParlorinaStringsTable), "0");
}
