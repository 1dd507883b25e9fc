#pragma once
// The loop of a root's small line servers (the notification hub, the push
// service): one thread polls a listening Unix-domain socket and its clients,
// splits what each sends into lines and writes answers without blocking. It
// ends when its root is removed or when no client has been connected for the
// idle time. A client whose line breaks the protocol, or runs past the limit,
// is dropped; so is one whose unsent answers pass the output limit, since it
// does not read what it is sent.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>

class PSLineServer {
public:
    PSLineServer(int listener, size_t maximumLine, size_t maximumOutput)
        : _listener(listener), _maximumLine(maximumLine), _maximumOutput(maximumOutput) {}
    virtual ~PSLineServer() = default;
    PSLineServer(const PSLineServer&) = delete;
    PSLineServer& operator=(const PSLineServer&) = delete;

    void run(const std::string& root, double idleSeconds);

protected:
    // False drops the client.
    virtual bool handle(int fd, std::string_view line) = 0;
    // After a client's connection ended (it hung up or was dropped).
    virtual void clientDidEnd(int) {}
    // Everything queued for the client has gone out: room for the rest of a long answer.
    virtual void clientDidDrain(int) {}
    // Queues the text for the client and writes what the socket takes; false when the client is gone,
    // or is dropped now because the text would take its unsent output past the limit.
    bool send(int fd, const std::string& text);
    bool hasClient(int fd) const { return _clients.count(fd) != 0; }
    // Bytes queued for the client that its socket has not taken yet.
    size_t queuedOutput(int fd) const;
    // The user the client connected as, from its socket's peer credentials.
    uid_t clientUser(int fd) const;
    // While held, the client's further lines wait unread (its answer is still being written).
    void holdInput(int fd, bool held);

private:
    struct Buffers {
        std::string input;
        std::string output;
        uid_t user = uid_t(-1);
        bool inputHeld = false;
    };
    void accept();
    void drop(int fd);
    void readFrom(int fd);
    void handleLines(int fd);
    void handleWaitingLines();
    void flush(int fd);

    int _listener;
    size_t _maximumLine;
    size_t _maximumOutput;
    std::map<int, Buffers> _clients;
    std::set<int> _released;  // clients whose input was let go with lines waiting in it
};
