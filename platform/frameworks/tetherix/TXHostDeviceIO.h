#pragma once
// The host's reach into device files while a drive request waits: each
// operation is one DeviceIO frame and the device's reply, in the system-call
// convention (-1 and an errno on failure). The device decides what is allowed.
// Opens can be sent ahead of their replies (a ticket each), so the device works
// on the next files while the host writes this one; the device answers in order,
// and replies that come before the one waited for are kept for their tickets.
// The device may send its next drive requests (and progress) before this one is
// answered: those frames are kept, in order, for the connection to serve next.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class OBRegistry;
class TXFrameChannel;

struct TXHostFileStat {
    int64_t size = 0;
    int64_t mode = 0;
    OBDate modificationDate;
};

class TXHostDeviceIO : public OBObject {
public:
    // `ahead` keeps the device's frames that come before their turn (none kept when null).
    static Ref<TXHostDeviceIO> make(TXFrameChannel* channel, std::deque<OBDictionary>* ahead = nullptr) {
        return adopt(new TXHostDeviceIO(channel, ahead));
    }
    // How many frames may wait their turn: more is a device flooding the link.
    static constexpr size_t kMaximumFramesAhead = 64;

    int open(const std::string& devicePath, int flags, mode_t mode);
    // What an open for reading fetched with it: the bytes, whether the device reached the end, and
    // the errno of a read that failed (0 when none did).
    struct ReadAhead {
        OBData data;
        bool end = false;
        int readErrno = 0;
    };
    // Opens read-only and reads up to `length` bytes in the same exchange. A device that does not
    // read ahead answers no bytes and no end, and the reads go on as usual.
    int openReading(const std::string& devicePath, size_t length, ReadAhead* ahead);
    // Opens for writing and offers `bytes` in the same exchange: *written is how many the device
    // took (0 from a device that does not write ahead), *writeErrno why it took no more.
    int openWriting(const std::string& devicePath, int flags, mode_t mode, const OBData& bytes, size_t* written,
                    int* writeErrno);
    // The two halves of each: the request goes now, its answer is taken later (0: the link is broken).
    using Ticket = uint64_t;
    Ticket startOpenReading(const std::string& devicePath, size_t length);
    int finishOpenReading(Ticket ticket, size_t length, ReadAhead* ahead);
    // With `whole`, the bytes are all of the file: a device that takes them all closes the file
    // itself, and *closed (when given) says so, with the close's errno in *closeErrno.
    Ticket startOpenWriting(const std::string& devicePath, int flags, mode_t mode, const OBData& bytes,
                            bool whole = false);
    int finishOpenWriting(Ticket ticket, size_t offered, size_t* written, int* writeErrno, bool* closed = nullptr,
                          int* closeErrno = nullptr);
    // Many files of an upload opened and read ahead in one exchange (at most TXWire::MaximumBatchFiles).
    // Each file's answer: *fd its descriptor (-1 when the open failed, with *openErrno), the bytes
    // read with it, and whether the device closed it itself (a file read to its end), or why that
    // close failed. A file the device did not close is read on and closed as usual.
    struct BatchFile {
        int fd = -1;
        int openErrno = 0;
        bool closed = false;
        int closeErrno = 0;
        ReadAhead ahead;
    };
    Ticket startReadFiles(const std::vector<std::string>& devicePaths, size_t length);
    // False when the device refused the batch whole (lastErrno ENOSYS from a device that does not
    // know batches: serve the files one by one) or the link broke.
    bool finishReadFiles(Ticket ticket, size_t count, size_t length, std::vector<BatchFile>* files);
    // Many whole files of a download opened and written in one exchange (at most
    // TXWire::MaximumBatchFiles). Each file's answer: *fd its descriptor (-1 when the open failed, with
    // *openErrno), how many bytes the device took and why it took no more, and whether it closed the
    // file itself, or why that close failed. A file the device left open is written on and closed as usual.
    struct FileToWrite {
        std::string devicePath;
        int flags = 0;
        mode_t mode = 0;
        OBData bytes;
    };
    struct WrittenFile {
        int fd = -1;
        int openErrno = 0;
        size_t written = 0;
        int writeErrno = 0;
        bool closed = false;
        int closeErrno = 0;
    };
    Ticket startWriteFiles(const std::vector<FileToWrite>& files);
    // False when the device refused the batch whole (lastErrno ENOSYS from a device that does not
    // know it: serve the files one by one) or the link broke. `offered` is each file's length.
    bool finishWriteFiles(Ticket ticket, const std::vector<size_t>& offered, std::vector<WrittenFile>* files);
    Ticket startClose(int fd);
    int finishClose(Ticket ticket);
    // Takes every reply still owed, so none is left on the link when the request is answered.
    void drain();
    int close(int fd);
    int stat(int fd, TXHostFileStat* stat);
    // At most `length` bytes into *data; 0 at the end of the file. *end tells when the device saw the
    // end already, so no read need ask for it.
    ssize_t read(int fd, size_t length, OBData* data, bool* end = nullptr);
    ssize_t write(int fd, const void* bytes, size_t length);

    // The device's errno of the last failure (ENOTCONN when the link broke).
    int lastErrno() const noexcept { return _errno; }
    bool isBroken() const noexcept { return _broken; }

    static void obRegister(OBRegistry&);

private:
    TXHostDeviceIO(TXFrameChannel* channel, std::deque<OBDictionary>* ahead) : _channel(channel), _ahead(ahead) {}
    int64_t roundTrip(OBDictionary request, OBDictionary* reply);
    Ticket send(const OBDictionary& request);
    // The result of the ticket's reply, waiting for it (and keeping those before it).
    int64_t take(Ticket ticket, OBDictionary* reply);
    bool receiveOne(OBDictionary* reply);
    OBDictionary openRequest(const std::string& devicePath, int flags, mode_t mode);
    // A reply's bytes, when they are no more than asked for (else the exchange is broken).
    bool takeBytes(const OBDictionary& reply, size_t length, OBData* data);
    // What an open's reply read ahead; false when it broke the exchange.
    bool takeReadAhead(const OBDictionary& reply, size_t length, ReadAhead* ahead);
    bool breakExchange();

    TXFrameChannel* _channel;
    std::deque<OBDictionary>* _ahead;
    int _errno = 0;
    bool _broken = false;
    Ticket _sent = 0;
    Ticket _received = 0;
    std::map<Ticket, OBDictionary> _early;
};
