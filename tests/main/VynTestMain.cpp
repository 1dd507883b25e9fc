// The shared main of every test executable: registers every linked library's
// classes with the runtime before any test runs, and fails the running test on
// an assertion report that no OBAssertionCapture took.
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

namespace fs = std::filesystem;

// Folders a test program names after its process ("vyn-test-<pid>-…" here, "vyn-<pid>-…" for a test's
// device root): those of a program no longer running (it crashed or was killed) are removed, so no run
// leaves them behind for good.
void sweepLeftovers(const fs::path& temporary) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temporary, ec)) {
        const std::string name = entry.path().filename().string();
        for (const char* prefix : {"vyn-test-", "vyn-"}) {
            if (!name.starts_with(prefix)) continue;
            const char* digits = name.c_str() + std::strlen(prefix);
            char* end = nullptr;
            const long pid = std::strtol(digits, &end, 10);
            if (end != digits && *end == '-' && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                fs::remove_all(entry.path(), ignored);
            }
            break;
        }
    }
}

// Test programs run side by side under ctest: each gets a device root of its own unless the caller chose one,
// so no program sees another's books, settings or databases, and a temporary folder of its own beside it, so
// what it makes there for the process (a store, a font file) goes with it. Both are in one folder, removed at
// the end.
std::string makePrivateFolder() {
    const fs::path temporary = fs::temp_directory_path();
    sweepLeftovers(temporary);
    std::string dir = (temporary / ("vyn-test-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(dir.data())) return {};
    std::error_code ec;
    if (fs::create_directory(dir + "/tmp", ec)) ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    const char* chosen = std::getenv("VYN_ROOT");
    if (!(chosen && *chosen) && fs::create_directory(dir + "/root", ec)) ::setenv("VYN_ROOT", (dir + "/root").c_str(), 1);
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
    const std::string privateFolder = makePrivateFolder();
    obRegisterAllLibraries(OBRegistry::shared());
    const int result = RUN_ALL_TESTS();
    if (!privateFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(privateFolder, ignored);
    }
    return result;
}
