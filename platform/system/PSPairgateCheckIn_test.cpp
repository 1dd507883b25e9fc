#include "platform/system/PSPairgateCheckIn.h"

#include "platform/system/PSPairgateService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

TEST(PSPairgateCheckIn, TheServiceHandsTheConnectionOnlyToTheAgentItWaitsFor) {
    OBTemporaryDeviceRoot root;
    int fd = -1;
    std::string error;
    EXPECT_EQ(PSPairgateCheckIn::checkIn("com.orivane.arkivo", &fd, &error), PSPairgateCheckIn::NoService);
    EXPECT_NE(error.find("No pairing service"), std::string::npos);

    Ref<PSPairgateService> service = PSPairgateService::make(&error);
    ASSERT_TRUE(service) << error;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::thread refusing([&] { service->serveOneCheckIn("com.orivane.arkivo", pair[1], nullptr); });
    EXPECT_EQ(PSPairgateCheckIn::checkIn("com.orivane.other", &fd, &error), PSPairgateCheckIn::Refused);
    refusing.join();

    std::thread handing([&] { service->serveOneCheckIn("com.orivane.arkivo", pair[1], nullptr); });
    ASSERT_EQ(PSPairgateCheckIn::checkIn("com.orivane.arkivo", &fd, &error), PSPairgateCheckIn::Success) << error;
    handing.join();
    EXPECT_EQ(::write(pair[0], "x", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(fd, &c, 1), 1) << "the descriptor handed over is the connection";
    EXPECT_EQ(c, 'x');
    ::close(fd);
    ::close(pair[0]);
    ::close(pair[1]);
}
