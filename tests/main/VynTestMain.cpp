// The shared main of every test executable: registers every linked library's
// classes with the runtime before any test runs, and fails the running test on
// an assertion report that no OBAssertionCapture took.
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Test programs run side by side under ctest: each gets a device root of its own unless the caller chose one,
// so no program sees another's books, settings or databases.
std::string makePrivateDeviceRoot() {
    if (const char* env = std::getenv("VYN_ROOT"); env && *env) return {};
    std::string dir = (std::filesystem::temp_directory_path() / "vyn-test-root-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return {};
    ::setenv("VYN_ROOT", dir.c_str(), 1);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef VYN_BINARY_DIR
    // Test programs sit in their folders' build folders; the libraries' resource bundles are in bin/.
    ::setenv("VYN_BUNDLES_DIR", VYN_BINARY_DIR "/bin", 0);
#endif
    OBAssertionHandler::setUncapturedSink([](const OBAssertionReport& r) {
        if (testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE_AT(r.file.c_str(), r.line) << "uncaptured assertion report from " << r.method << ": " << r.message;
        else
            std::fprintf(stderr, "*** assertion report outside a test from %s: %s\n", r.method.c_str(), r.message.c_str());
    });
    const std::string privateRoot = makePrivateDeviceRoot();
    obRegisterAllLibraries(OBRegistry::shared());
    const int result = RUN_ALL_TESTS();
    if (!privateRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(privateRoot, ignored);
    }
    return result;
}
