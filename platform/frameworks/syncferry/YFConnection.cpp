#include "YFConnection.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSUnixSocket.h"

#include <sys/socket.h>
#include <unistd.h>

OB_REGISTERS(YFConnection);

// Reads the desktop's lines on a thread of its own and hands each to the queue.
struct YFConnection::Reader {
    std::thread thread;
};

namespace {

OBValue parseJSON(std::string_view text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr);
}

bool validWord(const std::string& s) {
    return !s.empty() && s.size() < 1024 && s.find_first_of(" \r\n") == std::string::npos;
}

}  // namespace

Ref<YFConnection> YFConnection::make() { return adopt(new YFConnection); }

YFConnection::YFConnection() : _queue(obDispatchQueueCreate("com.orivane.syncferry.connection", OBDispatchQueueSerial)) {}

YFConnection::~YFConnection() {
    if (_fd >= 0) ::shutdown(_fd, SHUT_RDWR);
    if (_reader && _reader->thread.joinable()) _reader->thread.join();
    if (_fd >= 0) ::close(_fd);
}

std::string YFConnection::socketPath() { return OBDeviceRoot::runFolder() + "/syncferry.sock"; }

bool YFConnection::connect() {
    if (_fd >= 0) return true;
    _fd = PSUnixSocket::connectTo(socketPath());
    if (_fd < 0) return false;
    _reader = std::make_shared<Reader>();
    Weak<YFConnection> weak(this);
    Ref<OBDispatchQueue> queue = _queue;
    const int fd = _fd;
    _reader->thread = std::thread([weak, queue, fd] {
        std::string buffer;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0 || buffer.size() + size_t(n) > kMaximumLineBytes) break;
            buffer.append(chunk, size_t(n));
            for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                obDispatchAsync(queue.get(), [weak, line] {
                    if (auto self = weak.lock()) self->received(line);
                });
            }
        }
        obDispatchAsync(queue.get(), [weak] {
            if (auto self = weak.lock()) self->interrupted();
        });
    });
    return true;
}

bool YFConnection::send(const std::string& line) {
    std::lock_guard guard(_mutex);
    return connect() && PSUnixSocket::writeAll(_fd, line + "\n");
}

bool YFConnection::registerForAssetProgressForDataclass(const std::string& dataclass) {
    return validWord(dataclass) && send("REGISTER " + dataclass);
}

bool YFConnection::prioritizeAsset_forDataclass(const std::string& identifier, const std::string& dataclass) {
    return validWord(identifier) && validWord(dataclass) && send("PRIORITIZE " + dataclass + " " + identifier);
}

void YFConnection::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_delegateMutex);
    _delegate.set(delegate);
}

OBWeakDelegate<YFConnectionDelegate> YFConnection::delegate() {
    std::lock_guard guard(_delegateMutex);
    return _delegate;
}

void YFConnection::received(const std::string& line) {
    const auto weakDelegate = this->delegate();
    auto delegate = weakDelegate.lock();
    if (!delegate) return;
    if (line.rfind("PROGRESS ", 0) == 0) {
        const OBValue v = parseJSON(std::string_view(line).substr(9));
        if (v.isDictionary() && weakDelegate.respondsToSelector(obSel("connection:updatedProgress:")))
            delegate->connection_updatedProgress(this, v.dictionary());
    } else if (line.rfind("ASSETS ", 0) == 0) {
        const OBValue v = parseJSON(std::string_view(line).substr(7));
        std::vector<Ref<YFAsset>> assets;
        for (const auto& item : v.array()) {
            if (assets.size() >= kMaximumAssets) break;
            if (auto asset = YFAsset::makeWithDictionary(item.dictionary())) assets.push_back(asset);
        }
        if (v.isArray() && weakDelegate.respondsToSelector(obSel("connection:updatedAssets:")))
            delegate->connection_updatedAssets(this, assets);
    }
}

void YFConnection::interrupted() {
    const auto weakDelegate = this->delegate();
    auto delegate = weakDelegate.lock();
    if (delegate && weakDelegate.respondsToSelector(obSel("connectionWasInterrupted:"))) delegate->connectionWasInterrupted(this);
}

void YFConnection::obRegister(OBRegistry& r) {
    r.protocol("YFConnectionDelegate")
        .optional<void(YFConnection*, OBDictionary)>("connection:updatedProgress:")
        .optional<void(YFConnection*, std::vector<Ref<YFAsset>>)>("connection:updatedAssets:")
        .optional<void(YFConnection*)>("connectionWasInterrupted:");
    r.def<YFConnection, OBObject>("YFConnection")
        .exposed("registerForAssetProgressForDataclass:", &YFConnection::registerForAssetProgressForDataclass)
        .exposed("prioritizeAsset:forDataclass:", &YFConnection::prioritizeAsset_forDataclass);
}
