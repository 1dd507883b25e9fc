#pragma once
// One end of the host link's byte stream, framed: each frame a 4-byte
// big-endian length and a binary property list holding a dictionary with a
// "TXKind". Sending is whole frames under a lock; receiving is incremental
// (bytes fed as they arrive) or blocking. A frame that is too long, does not
// parse, expands past MaximumDecodedSize, or is not such a dictionary is
// malformed, and nothing after it is read.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class TXFrameChannel : public OBObject {
public:
    static constexpr size_t MaximumFrameLength = size_t(64) << 20;
    // The most a frame's value may expand to (OBValue::expandedSize): a frame whose objects share
    // one another level after level stands for more than any memory holds, and whatever walks it
    // whole (a description, a copy) would run without end.
    static constexpr uint64_t MaximumDecodedSize = uint64_t(4) * MaximumFrameLength;

    enum class Result { Frame, NeedMore, Closed, Malformed, Failed };

    // The channel does not own the descriptor.
    static Ref<TXFrameChannel> make(int fd) { return adopt(new TXFrameChannel(fd)); }
    int descriptor() const noexcept { return _fd; }

    bool send(const OBDictionary& frame, std::string* error);
    // Bytes already encoded (a frame made on another thread), or raw ones for peers that must test
    // what a damaged stream does.
    bool sendBytes(const void* bytes, size_t length, std::string* error);
    static OBData encode(const OBDictionary& frame, std::string* error);

    // What arrived, then the frames it completes.
    void feed(const uint8_t* bytes, size_t length);
    Result next(OBDictionary* frame, std::string* error);
    // Reads what the socket holds now without waiting: Closed at the end of the stream,
    // Failed on an error, otherwise NeedMore (frames are then taken with next()).
    Result readAvailable(std::string* error);
    // Waits until a whole frame has arrived.
    Result receive(OBDictionary* frame, std::string* error);

    static void obRegister(OBRegistry&);

private:
    explicit TXFrameChannel(int fd) : _fd(fd) {}
    Result malformed(std::string* error, std::string text);

    int _fd;
    std::mutex _sendLock;
    std::vector<uint8_t> _buffer;
    size_t _start = 0;
    bool _broken = false;
};
