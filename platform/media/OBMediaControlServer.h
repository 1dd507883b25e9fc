#pragma once
// The device's side of a process that plays media, on a socket of its own:
// "<run folder>/vyn-media-<pid>.sock", mode 0600, served only to the same
// user. One command a line, one answer a line ("ok …" or "error …"):
//   command NAME [VALUE]                    a remote command (VALUE: interval, type, rate or position)
//   command setPlaybackQueue ID…            the queue command: media-library persistent IDs, "first=ID" the start
//   session interruption-begin | interruption-end [resume] | route TYPE [NAME] | reset
//   screen connect WIDTH HEIGHT [SCALE] | disconnect     a second screen
//   car browse [I.J…] | play I.J… | queue   the car's browse tree ("ok" and the entries as JSON on the line)
//   nowplaying                              "ok" and the now-playing information as JSON
//   status                                  "ok rate R time T", then " castway NAME" on a wireless route
// Lines are bounded; unknown commands answer an error. Commands run on the main queue.
// Clients are served at once, each on a thread of its own (a few at a time), and
// each line must arrive whole within the patience, so a slow client holds only
// itself.

#include "platform/core/OBObject.h"
#include "platform/media/OBPlayer.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class OBError;
class OBPlayer;

class OBMediaControlServer : public OBObject {
public:
    static constexpr size_t MaximumLineLength = 4096;
    // A client has this long for each line, from the end of the one before (or its connection).
    static constexpr double ClientPatienceSeconds = 10;
    static constexpr size_t MaximumClients = 8;
    // The rates a person asks of a playing process ("command changePlaybackRate R", vyn-media play --rate).
    static constexpr double MinimumRate = 0.25, MaximumRate = 4;
    // Any command's value: seconds, a seek type or a rate, at most this far from 0.
    static constexpr double MaximumCommandValue = 1e9;

    // The player answers the transport commands (play, pause, stop, toggle, skips, rate, position).
    static Ref<OBMediaControlServer> make(const Ref<OBPlayer>& player);
    static std::string socketPathForProcess(int pid);
    ~OBMediaControlServer() override;

    bool start(Ref<OBError>* error);
    void stop();
    const std::string& path() const noexcept { return _path; }

    // One line in, one line out (no newline); what a connection's line gets.
    std::string answer(const std::string& line);

    static void obRegister(OBRegistry&);

private:
    struct Client {
        std::thread thread;
        int fd = -1;
        std::atomic<bool> done{false};
    };

    explicit OBMediaControlServer(Ref<OBPlayer> player) : _player(std::move(player)) {}
    void serve();
    void admit(int fd);
    void reapClients(bool all);
    void serveClient(int fd);
    // The line's answer from the main queue; none once the server stops.
    std::optional<std::string> answerOnMain(const std::string& line);
    std::string runCommand(const std::vector<std::string>& words);
    std::string runSession(const std::vector<std::string>& words);
    std::string runScreen(const std::vector<std::string>& words);
    // Car requests complete on the main queue, maybe later: the answer waits for them.
    std::string runCar(const std::vector<std::string>& words);
    void addTargets();

    Ref<OBPlayer> _player;
    std::string _path;
    int _listen = -1, _wake[2] = {-1, -1};
    std::thread _thread;
    std::vector<std::pair<std::string, Ref<OBObject>>> _targets;
    Weak<OBMediaControlServer> _self;
    std::mutex _lock;
    std::condition_variable _answered;
    bool _stopping = false;
    std::list<Client> _clients;  // the accepting thread's
};
