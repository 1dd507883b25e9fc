#pragma once
// The loop of a root's small line servers (the notification hub, the push
// service): one thread polls a listening Unix-domain socket and its clients,
// splits what each sends into lines and writes answers without blocking. It
// ends when its root is removed or when no client has been connected for the
// idle time. A client whose line breaks the protocol, or runs past the limit
// without ending, is dropped.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>

class PSLineServer {
public:
    PSLineServer(int listener, size_t maximumLine) : _listener(listener), _maximumLine(maximumLine) {}
    virtual ~PSLineServer() = default;
    PSLineServer(const PSLineServer&) = delete;
    PSLineServer& operator=(const PSLineServer&) = delete;

    void run(const std::string& root, double idleSeconds);

protected:
    // False drops the client.
    virtual bool handle(int fd, std::string_view line) = 0;
    // After a client's connection ended (it hung up or was dropped).
    virtual void clientDidEnd(int) {}
    // Queues the text for the client and writes what the socket takes; nothing when it is gone.
    void send(int fd, const std::string& text);
    bool hasClient(int fd) const { return _clients.count(fd) != 0; }
    // The user the client connected as, from its socket's peer credentials.
    uid_t clientUser(int fd) const;

private:
    struct Buffers {
        std::string input;
        std::string output;
        uid_t user = uid_t(-1);
    };
    void accept();
    void drop(int fd);
    void readFrom(int fd);
    void flush(int fd);

    int _listener;
    size_t _maximumLine;
    std::map<int, Buffers> _clients;
};
