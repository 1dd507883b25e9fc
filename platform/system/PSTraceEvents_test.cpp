#include "platform/system/PSTraceEvents.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PSTraceEvents, IdentifiersPackClassSubclassCodeAndFunction) {
    EXPECT_EQ(PSTraceEvents::debugID(0x2B, 0x3C, 0), 0x2B3C0000u);
    EXPECT_EQ(PSTraceEvents::debugID(0x2B, 0x3C, 7), 0x2B3C001Cu);
    EXPECT_EQ(PSTraceEvents::debugID(0x2B, 0x3C, 1, PSTraceEvents::FunctionEnd), 0x2B3C0006u);
    EXPECT_EQ(PSTraceEvents::debugID(0x1FF, 0x13C, 0x4001, 7), 0xFF3C0007u) << "each field stays in its bits";
}

// Events are written, one line each, to a marker that exists and can be written; a missing marker is never
// made, and events then cost nothing.
TEST(PSTraceEvents, EventsReachAWritableMarkerAndNothingElse) {
    OBTemporaryDeviceRoot dir;
    const std::string path = dir.path() + "/trace_marker";
    std::ofstream(path).close();
    PSTraceEvents::setMarkerPath(path);
    PSTraceEvents::emit(0x2B3C0000);
    PSTraceEvents::emit(0x2B3C0004, 3, 4);
    EXPECT_EQ(contents(path), "trace 0x2b3c0000 0 0\ntrace 0x2b3c0004 3 4\n");

    const std::string missing = dir.path() + "/absent";
    PSTraceEvents::setMarkerPath(missing);
    PSTraceEvents::emit(0x2B3C0000);
    EXPECT_FALSE(std::ifstream(missing).good());
    PSTraceEvents::setMarkerPath("");
    PSTraceEvents::emit(0x2B3C0000);
    PSTraceEvents::setMarkerPath(PSTraceEvents::defaultMarkerPath());
}
