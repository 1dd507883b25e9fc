#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKFileHandleProxy.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects what is written to it, taking at most `take` bytes a call.
class TSink : public RKFileHandle {
public:
    explicit TSink(size_t take) : _take(take) {}
    std::string path() const override { return "sink"; }
    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>*) override {
        size_t n = std::min<size_t>(_take, length);
        collected.append(bytes, n);
        ++calls;
        return int64_t(n);
    }
    OBData collected;
    int calls = 0;
    size_t _take;
};

class RKFileHandleTest : public testing::Test {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TSink, RKFileHandle>("TSinkFileHandle").factory({});
            return true;
        }();
        (void)once;
        root.makeFolder("/var/mobile/files");
    }
    static std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKFileHandleTest, PlainHandleReadsWritesAndCloses) {
    Ref<OBError> error;
    auto h = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/files/a", O_RDWR | O_CREAT, 0600,
                                                                        &error);
    ASSERT_TRUE(h) << error->description();
    EXPECT_EQ(h->writeWithBytes_length_error("hello", 5, &error), 5);
    ::lseek(h->fd(), 0, SEEK_SET);
    char buffer[8];
    EXPECT_EQ(h->readWithBytes_length_error(buffer, sizeof buffer, &error), 5);
    struct stat st;
    ASSERT_TRUE(h->statWithBuffer_error(&st, &error));
    EXPECT_EQ(st.st_size, 5);
    EXPECT_FALSE(h->encryptionKeyWithError(&error));
    EXPECT_EQ(error->code(), 4);
    EXPECT_EQ(error->localizedDescription(), "File has no encryption key");
    EXPECT_TRUE(h->closeWithError(&error));
    EXPECT_FALSE(h->closeWithError(&error));
    EXPECT_EQ(error->localizedDescription(), "close error");

    EXPECT_FALSE(RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/files/none", O_RDONLY, 0,
                                                                            &error));
    EXPECT_EQ(error->code(), 4);
    EXPECT_EQ(error->localizedDescription(), "open error");
}

TEST_F(RKFileHandleTest, LinksOnTheWayAreNeverFollowed) {
    root.makeFolder("/elsewhere");
    ASSERT_EQ(::symlink(host("/elsewhere").c_str(), host("/var/mobile/files/link").c_str()), 0);
    Ref<OBError> error;
    EXPECT_FALSE(RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/files/link/x",
                                                                            O_WRONLY | O_CREAT, 0600, &error));
    EXPECT_NE(::access(host("/elsewhere/x").c_str(), F_OK), 0);
}

TEST_F(RKFileHandleTest, CopiesFromAFileOfferShortTakesAgain) {
    OBData contents{std::vector<uint8_t>(10000, 'x')};
    ASSERT_TRUE(contents.writeToFile_atomically(host("/var/mobile/files/in"), false));
    auto sink = make<TSink>(3000);
    Ref<OBError> error;
    ASSERT_TRUE(sink->readFromPath_error("/var/mobile/files/in", &error));
    EXPECT_EQ(sink->collected, contents);

    auto empty = make<TSink>(10);
    ASSERT_TRUE(OBData().writeToFile_atomically(host("/var/mobile/files/empty"), false));
    EXPECT_TRUE(empty->readFromPath_error("/var/mobile/files/empty", &error));
    EXPECT_EQ(empty->calls, 0);

    ASSERT_EQ(::symlink(host("/var/mobile/files/in").c_str(), host("/var/mobile/files/inlink").c_str()), 0);
    EXPECT_FALSE(sink->readFromPath_error("/var/mobile/files/inlink", &error));
    EXPECT_EQ(error->localizedDescription(), "open error");
}

TEST_F(RKFileHandleTest, CopiesToAFileAndProxiesForward) {
    ASSERT_TRUE(OBData::fromString("abc").writeToFile_atomically(host("/var/mobile/files/src"), false));
    Ref<OBError> error;
    auto inner = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/files/src", O_RDONLY, 0, &error);
    auto proxy = RKFileHandleProxy::make(RKFileHandleProxy::make(inner));
    EXPECT_EQ(proxy->fd(), inner->fd());
    EXPECT_EQ(proxy->path(), "/var/mobile/files/src");
    mode_t old = ::umask(022);
    ASSERT_TRUE(proxy->writeToPath_error("/var/mobile/files/dst", &error));
    ::umask(old);
    EXPECT_EQ(OBData::dataWithContentsOfFile(host("/var/mobile/files/dst")), OBData::fromString("abc"));
    struct stat st;
    ::stat(host("/var/mobile/files/dst").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_TRUE(proxy->writeToPath_error("/var/mobile/files/again", &error));  // already at the end
    EXPECT_EQ(OBData::dataWithContentsOfFile(host("/var/mobile/files/again")), OBData());
    EXPECT_TRUE(proxy->closeWithError(&error));

    for (RKFileHandle* h : {static_cast<RKFileHandle*>(proxy.get()), static_cast<RKFileHandle*>(inner.get())}) {
        try {
            h->validateEncryptionKey_error(OBData(), &error);
            ADD_FAILURE() << "answered";
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), OBInvalidArgumentException);
            EXPECT_NE(e.reason().find("unrecognized selector"), std::string::npos);
        }
    }
}
