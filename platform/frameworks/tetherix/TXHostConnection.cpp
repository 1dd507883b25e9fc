/*
 * Runs the host side of the link over one socket: a handshake first, then outgoing messages and a
 * wait loop that sorts incoming frames by kind. The wait loop answers drive requests and progress
 * itself and returns to its caller for a message, a disconnect or a failure. While a drive request
 * is being served, device I/O reads from the same channel and parks frames that arrive early in
 * _ahead, which the wait loop empties before it reads the channel again. The link has to be opened
 * before anything else is sent, so both factories hand out a connection after openLink has
 * succeeded and null otherwise.
 */
#include "platform/frameworks/tetherix/TXHostConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "platform/frameworks/tetherix/TXHostDriveHandler.h"
#include "platform/frameworks/tetherix/TXSocket.h"
#include "platform/frameworks/tetherix/TXWire.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

OBDictionary frameOfKind(std::string_view kind) { return OBDictionary{{std::string(TXWire::Kind), OBValue(kind)}}; }

}  // namespace

TXHostConnection::TXHostConnection(int fd) : _fd(fd), _channel(TXFrameChannel::make(fd)) {}

TXHostConnection::~TXHostConnection() {
    // The connection owns the descriptor until here; disconnect shuts down the sending side but
    // leaves the closing to this destructor.
    if (_fd >= 0) ::close(_fd);
}

Ref<TXHostConnection> TXHostConnection::connectToDevice(const std::string& host, int port, std::string* error) {
    int fd = TXSocket::connectTCP(host, port, error);
    return fd < 0 ? nullptr : makeWithSocket(fd, error);
}

Ref<TXHostConnection> TXHostConnection::makeWithSocket(int fd, std::string* error) {
    // Ownership of fd passes to the object at once, so when openLink fails, dropping the last
    // reference closes the socket. The caller must not close fd itself, whatever the outcome.
    Ref<TXHostConnection> c = adopt(new TXHostConnection(fd));
    return c->openLink(error) ? c : nullptr;
}

bool TXHostConnection::openLink(std::string* error) {
    OBDictionary connect = frameOfKind(TXWire::KindConnect);
    connect.set(std::string(TXWire::LinkVersion), OBValue(TXDeviceLinkVersion));
    if (!_channel->send(connect, error)) return false;
    OBDictionary answer;
    // Anything but a whole frame ends the handshake, with the error text left to the channel.
    if (_channel->receive(&answer, error) != TXFrameChannel::Result::Frame) return false;
    const std::string& kind = answer[TXWire::Kind].string();
    if (kind == TXWire::KindConnected) return true;
    if (error)
        *error = kind == TXWire::KindRefused ? "The device refused the link: " + answer[TXWire::Reason].stringValue()
                                             : "The device did not open the link (got " + kind + ")";
    return false;
}

bool TXHostConnection::sendMessage(const OBDictionary& message, std::string* error) {
    OBDictionary frame = frameOfKind(TXWire::KindMessage);
    frame.set(std::string(TXWire::Message), OBValue(message));
    return _channel->send(frame, error);
}

TXHostConnection::Event TXHostConnection::waitForMessage(TXHostDriveHandler* handler) {
    // A new Event has kind Failed, so the error paths below set just the text and return; success
    // paths must set kind.
    Event event;
    for (;;) {
        OBDictionary frame;
        // Preset to Frame so that a frame taken from _ahead, which involves no receive, passes the
        // check below.
        TXFrameChannel::Result r = TXFrameChannel::Result::Frame;
        // Parked frames arrived before anything still unread on the channel, so they go first to
        // keep the device's order.
        if (!_ahead.empty()) {
            frame = std::move(_ahead.front());
            _ahead.pop_front();
        } else {
            r = _channel->receive(&frame, &event.error);
        }
        if (r != TXFrameChannel::Result::Frame) {
            if (r == TXFrameChannel::Result::Closed) event.error = "The device closed the connection without disconnecting";
            return event;
        }
        const std::string& kind = frame[TXWire::Kind].string();
        if (kind == TXWire::KindMessage) {
            if (!frame[TXWire::Message].isDictionary()) {
                event.error = "The device sent a message that is not a dictionary";
                return event;
            }
            event.kind = Event::Kind::Message;
            event.message = frame[TXWire::Message].dictionary();
            return event;
        }
        if (kind == TXWire::KindDisconnect) {
            event.kind = Event::Kind::Disconnected;
            if (frame[TXWire::Reason].isString()) event.reason = frame[TXWire::Reason].string();
            return event;
        }
        if (kind == TXWire::KindProgress) {
            // Without a handler the progress frame is consumed and dropped, and the wait goes on.
            if (handler)
                handler->progressUpdated(frame[TXWire::Percentage].doubleValue(),
                                         frame[TXWire::Size].unsignedLongLongValue());
            continue;
        }
        if (kind == TXWire::KindDriveRequest) {
            // The frame was moved out of _ahead, so the request stays valid while serving it
            // appends further frames to that queue.
            if (!serveDriveRequest(frame, handler, &event.error)) return event;
            continue;
        }
        event.error = "Unexpected frame from the device: " + kind;
        return event;
    }
}

bool TXHostConnection::serveDriveRequest(const OBDictionary& request, TXHostDriveHandler* handler, std::string* error) {
    // A new I/O object per request restarts the ticket count at 1, which works because the
    // previous request's replies were all drained or the link was given up.
    Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(_channel.get(), &_ahead);
    OBDictionary reply;
    if (handler) {
        reply = handler->handleDriveRequest(request, *io);
        // Replies the handler started but never took must be read before the drive reply goes out.
        // One left on the channel would reach waitForMessage, which fails on that kind as an
        // unexpected frame.
        io->drain();
    } else {
        reply.set(std::string(TXWire::Status), OBValue(int(TXStatusUnsupported)));
        reply.set(std::string(TXWire::ErrorString), OBValue("This host has no drive"));
    }
    // Checked after the drain, since draining can itself discover a broken link; no drive reply is
    // sent then.
    if (io->isBroken()) {
        if (error) *error = "The device stopped answering device I/O";
        return false;
    }
    reply.set(std::string(TXWire::Kind), OBValue(TXWire::KindDriveReply));
    // Kind and request ID are set last, over whatever the handler returned, and the ID is echoed
    // from the request.
    reply.set(std::string(TXWire::RequestID), request[TXWire::RequestID]);
    return _channel->send(reply, error);
}

bool TXHostConnection::disconnect(const std::optional<std::string>& reason, std::string* error) {
    OBDictionary frame = frameOfKind(TXWire::KindDisconnect);
    if (reason) frame.set(std::string(TXWire::Reason), OBValue(*reason));
    // The write side is shut down even when this send fails, and the result reports the send
    // alone. Reading from the socket remains possible afterwards.
    bool sent = _channel->send(frame, error);
    ::shutdown(_fd, SHUT_WR);
    return sent;
}

OB_REGISTERS(TXHostConnection);

void TXHostConnection::obRegister(OBRegistry& r) {
    r.def<TXHostConnection, OBObject>("TXHostConnection").factory(nullptr);
}
