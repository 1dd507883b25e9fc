/*
 * Exercises the drive context on real files below a temporary device root, partly through the
 * callback record as the host link would use it and partly through the methods directly. Opens go
 * to a test factory, which either refuses with a preset error or wraps a real handle in one that
 * can refuse its first closes. The tests then follow what each outcome becomes for the caller: a
 * count, 0 or -1 with errno, and a log record. The test classes are registered before a context is
 * made, because adoption of the factory protocol is declared there.
 */
#include "arkivo/drive/RKDeviceLinkDriveContext.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace {


class TFactory : public OBObject, public RKFileHandleFactory {
public:
    // While set, every open is refused with this error before the file system is touched, so the
    // path need not exist.
    Ref<OBError> failure;
    // Copied into each handle when it is opened, so a change affects later opens only.
    int closesToRefuse = 0;
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* error) override;
};

class TRefusingHandle : public RKFileHandle {
public:
    TRefusingHandle(Ref<RKFileHandle> inner, int refusals) : _inner(std::move(inner)), _refusals(refusals) {}
    std::string path() const override { return _inner->path(); }
    int fd() const override { return _inner->fd(); }
    bool closeWithError(Ref<OBError>* e) override {
        // The count is tested before it drops: with 1, the first close sees 1 and is refused, the
        // second sees 0 and reaches the real handle. A refused close leaves the inner handle open.
        if (_refusals-- > 0) return obSetError(e, RKError::errorWithCode_format(100, "close refused"));
        return _inner->closeWithError(e);
    }
    int64_t readWithBytes_length_error(void* b, uint64_t n, Ref<OBError>* e) override {
        return _inner->readWithBytes_length_error(b, n, e);
    }
    bool statWithBuffer_error(struct stat* st, Ref<OBError>* e) override { return _inner->statWithBuffer_error(st, e); }

private:
    Ref<RKFileHandle> _inner;
    int _refusals;
};

Ref<RKFileHandle> TFactory::fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                                Ref<OBError>* error) {
    if (failure) {
        obSetError(error, failure);
        return nullptr;
    }
    Ref<RKFileHandle> h = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, error);
    return h ? adopt(new TRefusingHandle(h, closesToRefuse)) : nullptr;
}

void registerTestClasses() {
    // The static's initialiser runs once per process, so every test can call this without
    // registering a class twice.
    static bool once = [] {
        OBRegistry::shared().def<TFactory, OBObject>("TContextFactory").factory(nullptr).adopts("RKFileHandleFactory");
        OBRegistry::shared().def<TRefusingHandle, RKFileHandle>("TRefusingHandle").factory(nullptr);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(RKDeviceLinkDriveContext, DescriptorsNeverOpenedOrAlreadyClosedAreBad) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var"), true);
    OBData::fromString("abc").writeToFile_atomically(OBDeviceRoot::hostPath("/var/f"), false);
    auto factory = adopt(new TFactory);
    auto context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(factory);
    const TXDeviceIOCallbacks* io = context->callbacks();

    // The callback takes the device path, while the file was written at that path's place on the
    // host.
    int fd = io->open(io->context, "/var/f", O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    char buffer[8];
    struct stat st;
    EXPECT_EQ(io->stat(io->context, fd, &st), 0);
    EXPECT_EQ(st.st_size, 3);
    EXPECT_EQ(io->read(io->context, fd, buffer, sizeof buffer), 3);
    EXPECT_EQ(io->close(io->context, fd), 0);

    // The first number was valid until the close above, the second was never returned by an open,
    // and the third cannot index a table. No open may come between that close and this loop, as
    // the system could hand out the same number again.
    for (int bad : {fd, fd + 50, -1}) {
        // Cleared before each call so that EBADF can only come from the call under test.
        errno = 0;
        EXPECT_EQ(io->read(io->context, bad, buffer, 1), -1);
        EXPECT_EQ(errno, EBADF);
        errno = 0;
        EXPECT_EQ(io->write(io->context, bad, buffer, 1), -1);
        EXPECT_EQ(errno, EBADF);
        errno = 0;
        EXPECT_EQ(io->stat(io->context, bad, &st), -1);
        EXPECT_EQ(errno, EBADF);
        errno = 0;
        EXPECT_EQ(io->close(io->context, bad), -1);
        EXPECT_EQ(errno, EBADF);
    }
}

TEST(RKDeviceLinkDriveContext, AFailedCloseKeepsTheHandleForAnotherTry) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var"), true);
    OBData::fromString("abc").writeToFile_atomically(OBDeviceRoot::hostPath("/var/f"), false);
    auto factory = adopt(new TFactory);
    factory->closesToRefuse = 1;
    auto context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(factory);
    OBLogCapture log;
    int fd = context->openWithPath_flags_mode("/var/f", O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(context->closeWithFD(fd), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(log.contains("close refused"));
    char b;
    // A successful read shows that the refused close neither closed the file nor dropped the
    // descriptor's slot.
    EXPECT_EQ(context->readWithFD_bytes_length(fd, &b, 1), 1) << "still open";
    EXPECT_EQ(context->closeWithFD(fd), 0);
}

TEST(RKDeviceLinkDriveContext, AnOpenTheFactoryRefusesSetsErrnoFromItsError) {
    registerTestClasses();
    struct Case {
        int64_t code;
        int expectedErrno;
        OBLogLevel level;
    };
    const Case cases[] = {{4, ENOENT, OBLogLevel::Info},
                          {7, EACCES, OBLogLevel::Info},
                          {9, EAGAIN, OBLogLevel::Info},
                          {105, ENOSPC, OBLogLevel::Error},
                          {1, EIO, OBLogLevel::Error}};
    auto factory = adopt(new TFactory);
    auto context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(factory);
    for (const Case& c : cases) {
        factory->failure = RKError::errorWithCode_format(c.code, "refused %d", int(c.code));
        // A new capture for each case matters because a search for "refused 1" would also match
        // "refused 105".
        OBLogCapture log;
        errno = 0;
        EXPECT_EQ(context->openWithPath_flags_mode("/var/f", O_RDONLY, 0), -1);
        EXPECT_EQ(errno, c.expectedErrno) << c.code;
        // If several records match, the last one decides, and no match at all counts as a failure.
        bool found = false;
        for (const OBLogRecord& r : log.records())
            if (r.message.find("refused " + std::to_string(c.code)) != std::string::npos) found = r.level == c.level;
        EXPECT_TRUE(found) << c.code;
    }
}

TEST(RKDeviceLinkDriveContext, ACallbackNeverRaises) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var"), true);
    OBData::fromString("abc").writeToFile_atomically(OBDeviceRoot::hostPath("/var/f"), false);
    auto context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(adopt(new TFactory));
    const TXDeviceIOCallbacks* io = context->callbacks();
    int fd = io->open(io->context, "/var/f", O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    errno = 0;
    // The handle answers no writes: the operation is unrecognised, which the callback reports.
    EXPECT_EQ(io->write(io->context, fd, "x", 1), -1);
    EXPECT_EQ(errno, EIO);
    // The failed write leaves the handle in place, so it can still be closed.
    EXPECT_EQ(io->close(io->context, fd), 0);
}
