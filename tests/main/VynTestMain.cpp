// The shared main of every test executable: registers every linked library's
// classes with the runtime before any test runs.
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    obRegisterAllLibraries(OBRegistry::shared());
    return RUN_ALL_TESTS();
}
