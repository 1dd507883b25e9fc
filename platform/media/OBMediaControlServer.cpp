/*
 * Opens a Unix socket on which processes of the same user drive this process's playback, audio
 * session, second screen and car browsing by text lines. start() listens, ties the player to the
 * shared remote commands and starts an accepting thread, which gives each admitted client its own
 * thread. Client threads run no command themselves: answerOnMain() queues the line to the main
 * queue, where answer() picks a run method by the first word, and waits for the text. _clients
 * needs no lock, since stop() joins the accepting thread before touching it.
 */
#include "OBMediaControlServer.h"
#include "OBMediaQueryPlaybackQueue.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBNowPlayingInfoCenter.h"
#include "platform/media/OBPlayableContentManager.h"
#include "platform/ui/UXScreen.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBRemoteCommandCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBMediaControlServer);

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A finite number written wholly in decimal.
bool number(const std::string& text, double* out) {
    // "0x2" stops after the 0, short of the end, and is refused; "inf" parses whole and is refused
    // by isfinite. *out may be written even when the result is false, so callers must test the
    // result first.
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, *out);
    return !text.empty() && error == std::errc() && stop == end && std::isfinite(*out);
}

// The accepting thread waits for no client: one that does not read hears nothing.
void refuse(int fd, std::string_view answer) {
    // A full send buffer then makes send() fail at once instead of holding up accepts.
    // MSG_NOSIGNAL turns a peer that has gone into an error rather than a SIGPIPE.
    PSUnixSocket::setNonBlocking(fd, true);
    (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
}

bool sameUser(int fd) {
    // The kernel supplies these credentials, not the client. A failed lookup counts as another
    // user, and so does root unless this process runs as root.
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

}  // namespace

Ref<OBMediaControlServer> OBMediaControlServer::make(const Ref<OBPlayer>& player) {
    return adopt(new OBMediaControlServer(player));
}

std::string OBMediaControlServer::socketPathForProcess(int pid) {
    return OBDeviceRoot::hostPath("/var/run") + "/vyn-media-" + std::to_string(pid) + ".sock";
}

OBMediaControlServer::~OBMediaControlServer() { stop(); }

void OBMediaControlServer::addTargets() {
    if (!_player) return;
    // The shared command center holds these handlers, so they keep only a weak player and report
    // that there is nothing to act on once it is gone.
    Weak<OBPlayer> weak(_player);
    auto target = [&](const char* name, std::function<void(OBPlayer*, OBRemoteCommandEvent*)> act) {
        OBRemoteCommand* c = OBRemoteCommandCenter::sharedCommandCenter()->commandNamed(name);
        c->setEnabled(true);
        _targets.emplace_back(name, c->addTargetWithHandler([weak, act](OBRemoteCommandEvent* e) {
            Ref<OBPlayer> p = weak.lock();
            if (!p) return OBRemoteCommandHandlerStatusNoActionableNowPlayingItem;
            act(p.get(), e);
            return OBRemoteCommandHandlerStatusSuccess;
        }));
    };
    // Held at 0: at 5 seconds, a skip back of 15 gives max(0, -10) and seeks to the start.
    auto seekBy = [](OBPlayer* p, double delta) { p->seekToTime(OBMediaTime::makeWithSeconds(std::max(0.0, p->currentTime().seconds() + delta))); };
    target("play", [](OBPlayer* p, OBRemoteCommandEvent*) { p->play(); });
    target("pause", [](OBPlayer* p, OBRemoteCommandEvent*) { p->pause(); });
    target("stop", [](OBPlayer* p, OBRemoteCommandEvent*) { p->pause(); });
    target("togglePlayPause", [](OBPlayer* p, OBRemoteCommandEvent*) { p->rate() != 0 ? p->pause() : p->play(); });
    target("skipForward", [seekBy](OBPlayer* p, OBRemoteCommandEvent* e) { seekBy(p, e->interval); });
    target("skipBackward", [seekBy](OBPlayer* p, OBRemoteCommandEvent* e) { seekBy(p, -e->interval); });
    target("changePlaybackRate", [](OBPlayer* p, OBRemoteCommandEvent* e) { p->setRate(e->playbackRate); });
    target("changePlaybackPosition",
           [](OBPlayer* p, OBRemoteCommandEvent* e) { p->seekToTime(OBMediaTime::makeWithSeconds(e->positionTime)); });
}

bool OBMediaControlServer::start(Ref<OBError>* error) {
    _path = socketPathForProcess(getpid());
    _listen = PSUnixSocket::listenAt(_path, 8);
    if (_listen < 0 || ::chmod(_path.c_str(), 0600) != 0 || ::pipe2(_wake, O_CLOEXEC) != 0) {
        // The error takes errno before stop() runs, whose own system calls may overwrite it.
        // stop() passes over descriptors still at -1 and a thread never started.
        if (error) *error = OBError::make("OBPOSIXErrorDomain", errno, "cannot listen on " + _path);
        stop();
        return false;
    }
    addTargets();
    // Set before the thread starts, so that serve() and its clients see these writes without the
    // lock. The thread's bare this stays valid because the destructor joins it through stop().
    _self = Weak<OBMediaControlServer>(this);
    _stopping = false;
    _thread = std::thread([this] { serve(); });
    return true;
}

void OBMediaControlServer::stop() {
    {
        // Setting the flag under _lock keeps a client thread from testing it and then missing the
        // notification. It must precede the joins: when stop() runs on the main thread, the queued
        // answers cannot run, and only the flag ends the clients' wait.
        std::lock_guard g(_lock);
        _stopping = true;
    }
    _answered.notify_all();
    if (_wake[1] >= 0) (void)::write(_wake[1], "x", 1);
    if (_thread.joinable()) _thread.join();
    // Only after the join, since until then the accepting thread may be changing _clients.
    reapClients(true);
    for (int* fd : {&_listen, &_wake[0], &_wake[1]})
        if (*fd >= 0) ::close(std::exchange(*fd, -1));
    if (!_path.empty()) ::unlink(_path.c_str());
    for (const auto& [name, token] : _targets) OBRemoteCommandCenter::sharedCommandCenter()->commandNamed(name)->removeTarget(token);
    _targets.clear();
}

void OBMediaControlServer::serve() {
    for (;;) {
        pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Reaping first frees the places of clients that have ended, so they do not count against
        // the limit below.
        reapClients(false);
        if (!sameUser(fd)) refuse(fd, "error not the owner\n");
        else if (_clients.size() >= MaximumClients) refuse(fd, "error too many clients\n");
        else admit(fd);
    }
}

void OBMediaControlServer::admit(int fd) {
    // A list keeps each Client at one address while others come and go, which the thread's
    // reference relies on. The socket is closed in reapClients() after the join, so its number
    // cannot be reused while this thread still uses it.
    Client& client = _clients.emplace_back();
    client.fd = fd;
    client.thread = std::thread([this, &client] {
        serveClient(client.fd);
        client.done = true;
    });
}

// Joins the clients that ended; all of them when stopping, woken by shutting their sockets.
void OBMediaControlServer::reapClients(bool all) {
    for (auto it = _clients.begin(); it != _clients.end();) {
        if (!all && !it->done) {
            ++it;
            continue;
        }
        // Makes a client blocked in poll() or recv() see the end of the stream and return. One
        // waiting in answerOnMain() is released by _stopping, which stop() sets earlier.
        if (all) ::shutdown(it->fd, SHUT_RDWR);
        it->thread.join();
        ::close(it->fd);
        it = _clients.erase(it);
    }
}

// A line longer than the bound, or one not whole within the patience, ends the client.
void OBMediaControlServer::serveClient(int fd) {
    using Clock = std::chrono::steady_clock;
    const auto patience = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ClientPatienceSeconds));
    std::string buffer;
    char chunk[1024];
    // The deadline moves only after an answer, not with each byte. A client that sends one letter
    // after 4 seconds and another after 8 has 2 of its 10 seconds left to finish the line.
    for (auto deadline = Clock::now() + patience;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) return;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, size_t(n));
        // One read may bring several lines or part of one: "status", a newline and "nowp" give one
        // answer and leave "nowp" for the next read.
        for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            std::optional<std::string> reply = answerOnMain(line);
            if (!reply || !PSUnixSocket::writeAll(fd, *reply + "\n")) return;
            deadline = Clock::now() + patience;
        }
        // Measures only the unfinished tail, as whole lines are already taken out. A read adds at
        // most 1024 bytes to a tail of at most 4096, so the buffer does not pass 5120.
        if (buffer.size() > MaximumLineLength) {
            PSUnixSocket::writeAll(fd, "error line too long\n");
            return;
        }
    }
}

// Not a synchronous dispatch: the main thread may itself be stopping the server, waiting for this thread.
std::optional<std::string> OBMediaControlServer::answerOnMain(const std::string& line) {
    // Shared with the queued block, which may run after this call has given up because of a stop.
    // The weak _self keeps a waiting block from prolonging the server's life.
    auto reply = std::make_shared<std::optional<std::string>>();
    obDispatchAsync(obDispatchGetMainQueue(), [self = _self, reply, line] {
        Ref<OBMediaControlServer> server = self.lock();
        if (!server) return;
        {
            std::lock_guard g(server->_lock);
            if (server->_stopping) return;
        }
        // Run without _lock: the command may turn the run loop, as runCar() does, or lead to
        // stop(), which takes the same non-recursive mutex.
        std::string text = server->answer(line);
        {
            std::lock_guard g(server->_lock);
            *reply = std::move(text);
        }
        // Client threads share one condition but wait for different replies, so waking a single
        // one might wake the wrong one.
        server->_answered.notify_all();
    });
    std::unique_lock lock(_lock);
    _answered.wait(lock, [&] { return reply->has_value() || _stopping; });
    return *reply;
}

std::string OBMediaControlServer::answer(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return "error empty command";
    if (w[0] == "command") return runCommand(w);
    if (w[0] == "session") return runSession(w);
    if (w[0] == "screen") return runScreen(w);
    if (w[0] == "car") return runCar(w);
    if (w[0] == "nowplaying" && w.size() == 1) return "ok " + OBNowPlayingInfoCenter::defaultCenter()->descriptionForDevice();
    if (w[0] == "status" && w.size() == 1) {
        char text[96];
        std::snprintf(text, sizeof text, "ok rate %g time %.3f", _player ? _player->rate() : 0.f,
                      _player ? _player->currentTime().seconds() : 0.0);
        const bool castway = _player && _player->castwayVideoActive();
        return text + (castway ? " castway " + _player->castwayRouteName() : std::string());
    }
    return "error unknown command " + w[0].substr(0, 64);
}

std::string OBMediaControlServer::runCommand(const std::vector<std::string>& w) {
    if (w.size() < 2) return "error usage: command NAME [VALUE]";
    OBRemoteCommand* command = OBRemoteCommandCenter::sharedCommandCenter()->commandNamed(w[1]);
    if (!command) return "error unknown remote command " + w[1].substr(0, 64);
    if (w[1] == "setPlaybackQueue") {
        // The queue's identifiers follow the name.
        Ref<OBRemoteCommandEvent> event = OBRemoteCommandEvent::make(w[1]);
        event->queue.assign(w.begin() + 2, w.end());
        event->playbackQueue = OBMediaQueryPlaybackQueue::makeWithIdentifiers(event->queue);
        return "ok " + std::to_string(int64_t(command->sendEvent(event.get())));
    }
    if (w.size() > 3) return "error usage: command NAME [VALUE]";
    double value = 0;
    if (w.size() == 3 && !number(w[2], &value)) return "error not a number: " + w[2].substr(0, 64);
    // Bounded so that every field below holds it (a seek type is a whole number).
    if (std::fabs(value) > MaximumCommandValue) return "error out of range: " + w[2].substr(0, 64);
    if (w[1] == "changePlaybackRate" && w.size() == 3 && !(value >= MinimumRate && value <= MaximumRate)) {
        char text[64];
        std::snprintf(text, sizeof text, "error a rate is from %g to %g, not ", MinimumRate, MaximumRate);
        return text + w[2].substr(0, 64);
    }
    Ref<OBRemoteCommandEvent> event = OBRemoteCommandEvent::make(w[1]);
    // Each field gets the value, and the command's handler reads the one it needs: "command
    // skipForward 15" uses interval. Without VALUE they are 0 and the rate is 1, so a bare
    // changePlaybackPosition seeks to the start.
    event->interval = value;
    event->type = int64_t(value);
    event->playbackRate = float(w.size() == 3 ? value : 1);
    event->positionTime = value;
    return "ok " + std::to_string(int64_t(command->sendEvent(event.get())));
}

std::string OBMediaControlServer::runSession(const std::vector<std::string>& w) {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    const std::string verb = w.size() > 1 ? w[1] : "";
    if (verb == "interruption-begin" && w.size() == 2) session->beginInterruption();
    else if (verb == "interruption-end" && w.size() <= 3) session->endInterruption(w.size() == 3 && w[2] == "resume");
    else if (verb == "reset" && w.size() == 2) session->resetMediaServices();
    else if (verb == "route" && (w.size() == 3 || w.size() == 4)) {
        // A route to the built-in speaker is reported as the old device having left, any other as
        // a new device having come. Without NAME the port is named after its TYPE.
        const bool leaving = w[2] == std::string(OBAudioSessionPortBuiltInSpeaker);
        session->changeRoute({OBAudioSessionPortDescription::make(w[2], w.size() == 4 ? w[3] : w[2])},
                             leaving ? OBAudioSessionRouteChangeReasonOldDeviceUnavailable : OBAudioSessionRouteChangeReasonNewDeviceAvailable);
    } else return "error usage: session interruption-begin | interruption-end [resume] | route TYPE [NAME] | reset";
    return "ok";
}

std::string OBMediaControlServer::runScreen(const std::vector<std::string>& w) {
    double width = 0, height = 0, scale = 1;
    if (w.size() == 2 && w[1] == "disconnect") {
        UXScreen::disconnectExternalScreen();
        return "ok";
    }
    const bool sized = (w.size() == 4 || w.size() == 5) && w[1] == "connect" && number(w[2], &width) && number(w[3], &height) &&
                       (w.size() == 4 || number(w[4], &scale));
    // sized is tested first, as the numbers may be only partly read when it is false.
    if (!sized || width < 1 || height < 1 || width > 16384 || height > 16384 || scale < 1 || scale > 4)
        return "error usage: screen connect WIDTH HEIGHT [SCALE] | disconnect";
    UXScreen::connectExternalScreen({width, height}, scale);
    return "ok";
}

namespace {

// "0.2.1" becomes {0, 2, 1}, while the empty part in "1..2" fails in number(). On false the path
// may already hold the earlier parts, so the caller must drop it.
bool indexPath(const std::string& text, std::vector<uint64_t>* path) {
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '.');) {
        double v = 0;
        if (!number(part, &v) || v < 0 || v != std::floor(v) || v > 1e6) return false;
        path->push_back(uint64_t(v));
    }
    return true;
}

std::string entriesJSON(const std::vector<Ref<OBContentItem>>& items) {
    OBArray list;
    for (const auto& i : items)
        list.push_back(OBValue::dictionary({{"identifier", i->identifier()},
                                            {"title", i->title},
                                            {"subtitle", i->subtitle},
                                            {"container", i->isContainer},
                                            {"playable", i->isPlayable},
                                            {"playbackProgress", double(i->playbackProgress)}}));
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(list), 2, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : "[]";
}

}  // namespace

std::string OBMediaControlServer::runCar(const std::vector<std::string>& w) {
    OBPlayableContentManager* car = OBPlayableContentManager::sharedContentManager();
    std::vector<uint64_t> path;
    const std::string verb = w.size() > 1 ? w[1] : "";
    if (w.size() > 3 || (w.size() == 3 && !indexPath(w[2], &path))) return "error usage: car browse [I.J…] | play I.J… | queue";
    if (verb == "browse") return "ok " + entriesJSON(car->browse(path));
    if (verb != "play" && verb != "queue") return "error usage: car browse [I.J…] | play I.J… | queue";
    // The answer is the completion's; it may come later on the main queue, which this call must not block.
    auto result = std::make_shared<std::string>();
    // On the heap, like the result, because a completion that comes after the loop below has given
    // up still writes to both.
    auto settled = std::make_shared<bool>(false);
    auto done = [result, settled](Ref<OBError> error) {
        *result = error ? "error " + error->localizedDescription() : "ok";
        *settled = true;
    };
    if (verb == "play") car->play(path, done);
    else car->preparePlaybackQueue(done);
    // Turning the run loop lets the main queue deliver the completion before this call returns;
    // other queued work may run in between. The wait ends after 1000 turns of 0.01, about 10
    // seconds, if the app never completes.
    for (int turns = 0; !*settled && turns < 1000; ++turns) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.01, true);
    return *settled ? *result : "error the app did not answer";
}

void OBMediaControlServer::obRegister(OBRegistry& r) { r.def<OBMediaControlServer, OBObject>("OBMediaControlServer").factory(nullptr); }
