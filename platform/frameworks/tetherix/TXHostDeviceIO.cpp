/*
 * Turns file operations into request frames and matches the device's replies to them by position.
 * A start method sends and returns a ticket, the finish method trades that ticket for the reply,
 * and the plain calls do both at once. Replies are counted as they arrive, so the nth reply
 * belongs to ticket n, and those that arrive before they are wanted wait in _early. Failures leave
 * their errno in _errno. A lost link or a reply that breaks the rules sets _broken, after which
 * nothing more is sent or received.
 */
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace {

OBDictionary ioRequest(std::string_view op) {
    return OBDictionary{{std::string(TXWire::Kind), OBValue(TXWire::KindDeviceIO)},
                        {std::string(TXWire::Operation), OBValue(op)}};
}


// A batch reply's answers, one dictionary a file asked for; false when the reply is anything else.
bool batchAnswers(const OBDictionary& reply, size_t count, std::vector<const OBDictionary*>* out) {
    // The count must match exactly, because answers are paired with files by index: three paths
    // asked and two answers returned could not be paired.
    const OBValue& answers = reply[TXWire::Files];
    if (!answers.isArray() || answers.count() != count) return false;
    out->reserve(count);
    for (const OBValue& answer : answers.array()) {
        if (!answer.isDictionary()) return false;
        // These point into the reply, so the caller must keep it alive and unchanged while it uses
        // them.
        out->push_back(&answer.dictionary());
    }
    return true;
}

// The descriptor a file's answer opened, or -1 with why (EIO when the device gave no reason).
int openedDescriptor(const OBDictionary& one, int* openErrno) {
    const int fd = int(one[TXWire::Result].longLongValue());
    if (fd >= 0) return fd;
    *openErrno = one[TXWire::Errno].intValue();
    // A failed open must carry a nonzero errno, since 0 in openErrno reads as no failure.
    if (*openErrno == 0) *openErrno = EIO;
    return -1;
}

}  // namespace

TXHostDeviceIO::Ticket TXHostDeviceIO::send(const OBDictionary& request) {
    // Once broken, requests are not sent at all; ticket 0 carries the failure to take, which turns
    // it into ENOTCONN.
    if (_broken) return 0;
    if (!_channel->send(request, nullptr)) {
        _broken = true;
        return 0;
    }
    // Counted after a successful send, so the first ticket is 1 and 0 stays free to mean failure.
    // Numbering a request that never left would shift every later reply onto the wrong ticket.
    return ++_sent;
}

bool TXHostDeviceIO::receiveOne(OBDictionary* reply) {
    // Loops past frames that are not replies, and returns on the first reply or when the link is
    // unusable.
    while (!_broken && _channel->receive(reply, nullptr) == TXFrameChannel::Result::Frame) {
        const std::string& kind = (*reply)[TXWire::Kind].string();
        if (kind == TXWire::KindDeviceIOReply) {
            ++_received;
            return true;
        }
        bool servedLater = kind == TXWire::KindDriveRequest || kind == TXWire::KindProgress;
        // With 64 frames parked, the next early one ends the exchange, as does any early frame
        // when there is no queue or any frame of another kind. The limit keeps the queue from
        // growing without bound.
        if (!servedLater || !_ahead || _ahead->size() >= kMaximumFramesAhead) break;
        _ahead->push_back(std::move(*reply));
    }
    _broken = true;
    // Replies held for other tickets are dropped too, so taking those tickets later fails with
    // ENOTCONN.
    _early.clear();
    return false;
}

// Each ticket can be taken once, in any order. With tickets 1, 2 and 3 sent, take(3) stores
// replies 1 and 2 in _early and returns the third; take(1) then finds its reply there without
// touching the channel.
int64_t TXHostDeviceIO::take(Ticket ticket, OBDictionary* reply) {
    OBDictionary answer;
    if (auto early = _early.find(ticket); early != _early.end()) {
        answer = std::move(early->second);
        _early.erase(early);
    } else {
        for (;;) {
            // A ticket at or below _received that is not in _early was already taken or dropped,
            // and waiting for it would block for a reply that cannot come.
            if (ticket == 0 || ticket <= _received || !receiveOne(&answer)) {
                _errno = ENOTCONN;
                return -1;
            }
            if (_received == ticket) break;
            // The reply just counted belongs to an earlier ticket, so it is filed under its own
            // number.
            _early.emplace(_received, std::move(answer));
        }
    }
    int64_t result = answer[TXWire::Result].longLongValue();
    // A successful result leaves _errno as it was, so lastErrno means something only after a
    // failure.
    if (result < 0) _errno = answer[TXWire::Errno].intValue();
    // Handed over for negative results as well; callers check the result before they read the
    // other fields.
    if (reply) *reply = std::move(answer);
    return result;
}

// May be used while started requests are outstanding: their replies arrive first and are kept in
// _early.
int64_t TXHostDeviceIO::roundTrip(OBDictionary request, OBDictionary* reply) { return take(send(request), reply); }

void TXHostDeviceIO::drain() {
    // With five requests sent and three replies received, this reads two more and stops, or stops
    // sooner if the link breaks. Drive requests met on the way are still parked for the
    // connection.
    for (OBDictionary ignored; _received < _sent && receiveOne(&ignored);) {
    }
    // Tickets not taken by now are void and yield ENOTCONN.
    _early.clear();
}

OBDictionary TXHostDeviceIO::openRequest(const std::string& devicePath, int flags, mode_t mode) {
    OBDictionary r = ioRequest(TXWire::OperationOpen);
    r.set(std::string(TXWire::Path), OBValue(devicePath));
    r.set(std::string(TXWire::Flags), OBValue(flags));
    r.set(std::string(TXWire::Mode), OBValue(int(mode)));
    return r;
}

bool TXHostDeviceIO::takeBytes(const OBDictionary& reply, size_t length, OBData* data) {
    // Fewer bytes than asked for, or none, is a valid answer. A null data skips the copy but not
    // the length check.
    const OBData& bytes = reply[TXWire::Data].data();
    // A device that sends more than was asked for has broken the exchange.
    if (bytes.length() > length) return breakExchange();
    if (data) *data = bytes;
    return true;
}

int TXHostDeviceIO::open(const std::string& devicePath, int flags, mode_t mode) {
    return int(roundTrip(openRequest(devicePath, flags, mode), nullptr));
}

TXHostDeviceIO::Ticket TXHostDeviceIO::startOpenReading(const std::string& devicePath, size_t length) {
    OBDictionary r = openRequest(devicePath, O_RDONLY, 0);
    // The length makes this an open with a read attached; finishOpenReading must be given the same
    // value, as it is the limit the reply is checked against.
    r.set(std::string(TXWire::Length), OBValue(uint64_t(length)));
    return send(r);
}

bool TXHostDeviceIO::takeReadAhead(const OBDictionary& reply, size_t length, ReadAhead* ahead) {
    ahead->readErrno = reply[TXWire::ReadErrno].intValue();
    // A failed read cannot also report the end of the file: with a nonzero readErrno, end stays
    // false whatever the device says.
    ahead->end = ahead->readErrno == 0 && reply[TXWire::End].boolValue();
    return takeBytes(reply, length, &ahead->data);
}

int TXHostDeviceIO::finishOpenReading(Ticket ticket, size_t length, ReadAhead* ahead) {
    OBDictionary reply;
    int fd = int(take(ticket, &reply));
    // When the open failed, ahead is left untouched.
    if (fd < 0) return fd;
    if (!takeReadAhead(reply, length, ahead)) return -1;
    return fd;
}

TXHostDeviceIO::Ticket TXHostDeviceIO::startReadFiles(const std::vector<std::string>& devicePaths, size_t length) {
    OBDictionary r = ioRequest(TXWire::OperationReadFiles);
    OBArray paths;
    paths.reserve(devicePaths.size());
    for (const std::string& path : devicePaths) paths.push_back(OBValue(path));
    r.set(std::string(TXWire::Paths), OBValue(std::move(paths)));
    r.set(std::string(TXWire::Length), OBValue(uint64_t(length)));
    // The whole batch shares one ticket, and length applies to each file rather than to their sum.
    return send(r);
}

// Returns false in every case, so that a check can fail, mark the link broken and leave in a
// single return statement.
bool TXHostDeviceIO::breakExchange() {
    _broken = true;
    _errno = EPROTO;
    return false;
}

bool TXHostDeviceIO::finishReadFiles(Ticket ticket, size_t count, size_t length, std::vector<BatchFile>* files) {
    OBDictionary reply;
    // Covers a batch refused as a whole, where the link still works and lastErrno tells why.
    // Single failed opens are reported per file further down.
    if (take(ticket, &reply) < 0) return false;
    // One answer per file asked, each a dictionary: anything else has broken the exchange.
    std::vector<const OBDictionary*> answers;
    if (!batchAnswers(reply, count, &answers)) return breakExchange();
    // Old contents are replaced, so a file whose open failed keeps the defaults: no bytes, not
    // closed.
    files->assign(count, BatchFile());
    for (size_t i = 0; i < count; ++i) {
        const OBDictionary& one = *answers[i];
        BatchFile& file = (*files)[i];
        if ((file.fd = openedDescriptor(one, &file.openErrno)) < 0) continue;
        // One oversized answer fails the whole batch, and files may then be partly filled, so its
        // contents count only after a true return.
        if (!takeReadAhead(one, length, &file.ahead)) return false;
        // Kept apart from closed: a file read to its end whose close failed with errno 5 gets
        // closed false and closeErrno 5.
        file.closeErrno = one[TXWire::CloseErrno].intValue();
        // Only a file read to its end is closed by the device.
        file.closed = file.ahead.end && file.closeErrno == 0 && one[TXWire::Closed].boolValue();
    }
    return true;
}

TXHostDeviceIO::Ticket TXHostDeviceIO::startWriteFiles(const std::vector<FileToWrite>& files) {
    OBDictionary r = ioRequest(TXWire::OperationWriteFiles);
    OBArray entries;
    entries.reserve(files.size());
    for (const FileToWrite& file : files)
        entries.push_back(OBValue(OBDictionary{{std::string(TXWire::Path), OBValue(file.devicePath)},
                                               {std::string(TXWire::Flags), OBValue(file.flags)},
                                               {std::string(TXWire::Mode), OBValue(int(file.mode))},
                                               {std::string(TXWire::Data), OBValue(file.bytes)}}));
    r.set(std::string(TXWire::Files), OBValue(std::move(entries)));
    // Set once for the batch, since every entry carries the full contents of its file.
    r.set(std::string(TXWire::End), OBValue(true));
    return send(r);
}

bool TXHostDeviceIO::finishWriteFiles(Ticket ticket, const std::vector<size_t>& offered,
                                      std::vector<WrittenFile>* files) {
    OBDictionary reply;
    if (take(ticket, &reply) < 0) return false;
    std::vector<const OBDictionary*> answers;
    // The offered lengths must be in the order of the files passed to startWriteFiles, since index
    // i is all that links an answer to its file.
    if (!batchAnswers(reply, offered.size(), &answers)) return breakExchange();
    files->assign(offered.size(), WrittenFile());
    for (size_t i = 0; i < offered.size(); ++i) {
        const OBDictionary& one = *answers[i];
        WrittenFile& file = (*files)[i];
        if ((file.fd = openedDescriptor(one, &file.openErrno)) < 0) continue;
        uint64_t taken = one[TXWire::Written].unsignedLongLongValue();
        // A CloseErrno entry counts as shut even without Closed, as it shows the device tried to
        // close the file. So closed can be true together with a nonzero closeErrno, which callers
        // must check too. For 100 bytes offered, 60 taken and still open is a partial write to
        // continue, while 60 taken and shut, or 101 taken, breaks the exchange.
        bool shut = one[TXWire::Closed].boolValue() || one.contains(TXWire::CloseErrno);
        // A device closes only a file it took whole.
        if (taken > offered[i] || (shut && taken != offered[i])) return breakExchange();
        file.written = size_t(taken);
        file.writeErrno = one[TXWire::WriteErrno].intValue();
        file.closed = shut;
        file.closeErrno = one[TXWire::CloseErrno].intValue();
    }
    return true;
}

int TXHostDeviceIO::openReading(const std::string& devicePath, size_t length, ReadAhead* ahead) {
    return finishOpenReading(startOpenReading(devicePath, length), length, ahead);
}

TXHostDeviceIO::Ticket TXHostDeviceIO::startOpenWriting(const std::string& devicePath, int flags, mode_t mode,
                                                        const OBData& bytes, bool whole) {
    OBDictionary r = openRequest(devicePath, flags, mode);
    r.set(std::string(TXWire::Data), OBValue(bytes));
    // The key is left out altogether for a partial file, so the device is not told that the bytes
    // are complete.
    if (whole) r.set(std::string(TXWire::End), OBValue(true));
    return send(r);
}

int TXHostDeviceIO::finishOpenWriting(Ticket ticket, size_t offered, size_t* written, int* writeErrno, bool* closed,
                                      int* closeErrno) {
    OBDictionary reply;
    int fd = int(take(ticket, &reply));
    // None of the output values are written when the open fails or the exchange breaks, so callers
    // look at the descriptor first.
    if (fd < 0) return fd;
    uint64_t taken = reply[TXWire::Written].unsignedLongLongValue();
    bool shut = reply[TXWire::Closed].boolValue() || reply.contains(TXWire::CloseErrno);
    // A device closes only a file it took whole.
    if (taken > offered || (shut && taken != offered)) {
        _broken = true;
        _errno = EPROTO;
        return -1;
    }
    *written = size_t(taken);
    *writeErrno = reply[TXWire::WriteErrno].intValue();
    // These two are optional, unlike written and writeErrno, which must not be null.
    if (closed) *closed = shut;
    if (closeErrno) *closeErrno = reply[TXWire::CloseErrno].intValue();
    return fd;
}

int TXHostDeviceIO::openWriting(const std::string& devicePath, int flags, mode_t mode, const OBData& bytes,
                                size_t* written, int* writeErrno) {
    // Leaves whole at false, so the caller goes on writing through the descriptor and closes it.
    return finishOpenWriting(startOpenWriting(devicePath, flags, mode, bytes), bytes.length(), written, writeErrno);
}

TXHostDeviceIO::Ticket TXHostDeviceIO::startClose(int fd) {
    OBDictionary r = ioRequest(TXWire::OperationClose);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    // Sending the close without waiting lets further requests follow at once; its result is
    // collected by finishClose or discarded by drain.
    return send(r);
}

int TXHostDeviceIO::finishClose(Ticket ticket) { return int(take(ticket, nullptr)); }

int TXHostDeviceIO::close(int fd) { return finishClose(startClose(fd)); }

int TXHostDeviceIO::stat(int fd, TXHostFileStat* out) {
    OBDictionary r = ioRequest(TXWire::OperationStat);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    OBDictionary reply;
    int result = int(roundTrip(std::move(r), &reply));
    // The output keeps its old values on failure, and a null out still tells whether the call
    // succeeds.
    if (result == 0 && out) {
        const OBValue& s = reply[TXWire::Stat];
        out->size = s[TXWire::StatSize].longLongValue();
        out->mode = s[TXWire::StatMode].longLongValue();
        out->modificationDate = s[TXWire::StatModificationDate].date();
    }
    return result;
}

ssize_t TXHostDeviceIO::read(int fd, size_t length, OBData* data, bool* end) {
    OBDictionary r = ioRequest(TXWire::OperationRead);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    r.set(std::string(TXWire::Length), OBValue(uint64_t(length)));
    OBDictionary reply;
    ssize_t result = ssize_t(roundTrip(std::move(r), &reply));
    if (result < 0) return result;
    // A device that claims more than it sent has broken the exchange.
    if (reply[TXWire::Data].data().length() != size_t(result)) {
        _broken = true;
        _errno = EPROTO;
        return -1;
    }
    if (!takeBytes(reply, length, data)) return -1;
    // A result of 0 means the end by itself; with bytes present, the device's flag spares the
    // caller one more read that would return nothing.
    if (end) *end = result == 0 || reply[TXWire::End].boolValue();
    return result;
}

ssize_t TXHostDeviceIO::write(int fd, const void* bytes, size_t length) {
    OBDictionary r = ioRequest(TXWire::OperationWrite);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    r.set(std::string(TXWire::Data), OBValue(OBData(bytes, length)));
    ssize_t result = ssize_t(roundTrip(std::move(r), nullptr));
    // A smaller count is a short write, returned as it is for the caller to send the rest; a
    // larger one is impossible for an honest count and becomes a failure.
    if (result > ssize_t(length)) {
        _errno = EPROTO;
        return -1;
    }
    return result;
}

OB_REGISTERS(TXHostDeviceIO);

void TXHostDeviceIO::obRegister(OBRegistry& r) { r.def<TXHostDeviceIO, OBObject>("TXHostDeviceIO").factory(nullptr); }
