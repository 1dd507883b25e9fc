#pragma once
// One session of the host tool with the agent: each message is sent, the
// agent's drive requests are served while its answer is awaited, and both are
// printed. The session remembers whether every answer was a success.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdio>
#include <optional>
#include <string>

class AHFolderDrive;
class OBRegistry;
class TXHostConnection;

class AHSession : public OBObject {
public:
    static Ref<AHSession> make(Ref<TXHostConnection> connection, Ref<AHFolderDrive> drive, std::FILE* out);

    // The agent's answer, or none when the session ended first.
    std::optional<OBDictionary> sendMessage(const OBDictionary& message);
    // Serves the drive until the agent disconnects; false when the link broke instead.
    bool serveUntilDisconnect();
    // Ends the session (unless the agent already did).
    void finish(const std::optional<std::string>& reason);

    bool allSucceeded() const noexcept { return _allSucceeded; }
    bool isOver() const noexcept { return _over; }

    // "Name key=value key=value" on one line.
    static std::string describeMessage(const OBDictionary& message);

    static void obRegister(OBRegistry&);

private:
    AHSession(Ref<TXHostConnection> connection, Ref<AHFolderDrive> drive, std::FILE* out);
    std::optional<OBDictionary> awaitMessage();
    void print(const std::string& line);
    void printContent(const std::string& content);

    Ref<TXHostConnection> _connection;
    Ref<AHFolderDrive> _drive;
    std::FILE* _out;
    bool _allSucceeded = true;
    bool _over = false;
    bool _linkFailed = false;
};
