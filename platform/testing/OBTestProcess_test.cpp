/*
 * Checks that OBTestProcess::run waits out a program still open for writing, and that a missing
 * program gives status -1.
 */
#include "platform/testing/OBTestProcess.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

TEST(OBTestProcess, AProgramStillOpenForWritingStartsOnceItIsClosed) {
    OBTemporaryDeviceRoot root;
    std::string program = root.path() + "/copied-true";
    std::filesystem::copy_file("/bin/true", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // As a child of another thread may hold a freshly copied program for a moment.
    int writer = ::open(program.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // While the descriptor is open the start fails with ETXTBSY; spawn tries again every 5 ms, 200
    // times at most, so its second of patience outlasts the 50 ms.
    std::thread closer([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(writer);
    });
    OBTestProcess::Result result = OBTestProcess::run({program});
    closer.join();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(OBTestProcess::run({root.path() + "/no-such-program"}).status, -1);
}
