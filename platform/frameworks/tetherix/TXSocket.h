#pragma once
// The few socket operations both ends of the link need. Errors come back as text.

#include <cstdint>
#include <string>

class TXSocket {
public:
    // A listening TCP socket on 127.0.0.1 only: whoever can reach the device's port can ask
    // it to erase or restore, so it never listens beyond this machine. Port 0 picks one.
    static int listenOnLoopback(int port, std::string* error);
    static int boundPort(int fd);
    // The first connection of a listening socket (waits for it).
    static int acceptOne(int listener, std::string* error);
    static bool isListening(int fd);
    // Sends wait for room and reads are made non-blocking one by one, so the socket itself blocks.
    static void setBlocking(int fd);
    static int connectTCP(const std::string& host, int port, std::string* error);
};
