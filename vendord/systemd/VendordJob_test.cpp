// vendord's shipped job under the real launcher: a post it matches starts vendord, which takes the event.
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

}  // namespace

TEST(VendordJob, AMatchingPostStartsVendordWhichTakesTheEvent) {
    OBTemporaryDeviceRoot root;
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(
        std::string(VYN_SOURCE_DIR) + "/vendord/systemd/com.orivane.vendord.plist", 0, nullptr, nullptr);
    ASSERT_TRUE(job.isDictionary());
    ASSERT_EQ(job["ProgramArguments"][0].string(), "/usr/local/bin/vendord");
    job.set("ProgramArguments", OBArray{Bin + "vendord"});
    OBTestServiceLauncher launcher(Bin, {job});
    ASSERT_TRUE(launcher.isReady());
    ASSERT_EQ(launcher.control({"post", "com.orivane.vendord.invalidatebags"}).status, 0);
    // Started, and the event taken: vendord asked for the stream and nothing waits for it.
    EXPECT_TRUE(OBTestPump::runUntil(
        [&] {
            auto status = words(launcher.control({"status", "com.orivane.vendord"}).output);
            return status.size() == 6 && status[1] == "1" && launcher.control({"waiting", "com.orivane.vendord"}).output == "[]\n";
        },
        60));
    EXPECT_EQ(words(launcher.control({"status", "com.orivane.vendord"}).output)[4], "1");
}
