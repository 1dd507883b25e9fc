/*
 * Answers two services in one process: the link, where peers ask for the device list and send
 * records, files and sync notices, and the control service, which changes the simulator and reads
 * it back. A link message is checked against the sender's entitlements, turned into log lines by
 * record() where it reports something, and answered; a send also passes acceptSend(), and a file
 * passes keepFile() before it is logged. The handlers share the devices, counters and log under
 * _lock. That mutex is not recursive, so a method that takes it must not be called by one that
 * holds it.
 */
#include "WristSimulator.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

OB_REGISTERS(WristSimulator);

namespace {

// What the simulator keeps in memory of its log, and of received files on disk in all.
constexpr size_t MaximumLogLines = 10000;
constexpr uint64_t MaximumStoredBytes = 256u << 20;

// A line that cannot be serialised becomes "{}", so the arrival still takes its place in the log.
std::string jsonLine(const OBDictionary& line) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(line), 2 | 8, nullptr);
    return data ? data->toString() : std::string("{}");
}

// Values that JSON cannot carry (data, dates) are written as their description.
OBValue loggable(const OBValue& value) {
    return OBJSONSerialization::isValidJSONObject(OBValue(OBArray{value})) ? value : OBValue(value.description());
}

// The last component of a name a peer gave; none for one that names no file.
std::optional<std::string> fileNameOf(const std::string& peerName) {
    // "../../etc/evil.txt" gives "evil.txt", and "folder/" gives an empty name, which the next
    // line turns down.
    std::string name = peerName.substr(peerName.find_last_of('/') == std::string::npos ? 0 : peerName.find_last_of('/') + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

// write() may take fewer bytes than it is given, so the loop goes on from done. An interrupted
// call is repeated; a result of 0 counts as failure, as the loop might otherwise never end. Empty
// contents succeed without a call.
bool writeAll(int fd, const OBData& contents) {
    size_t done = 0;
    while (done < contents.length()) {
        ssize_t n = ::write(fd, contents.bytes() + done, contents.length() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

WristSimulator::WristSimulator() { _devices.push_back({"Wrist", "W" + std::to_string(++_deviceNumbers), true}); }

WristSimulator::~WristSimulator() { stop(); }

Ref<WristSimulator> WristSimulator::make() { return adopt(new WristSimulator()); }

bool WristSimulator::start(Ref<OBError>* outError) {
    // keepFile() opens this folder but does not make it, and record() writes its log in the
    // folder's parent, so both need this step first.
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath(WristSimulatorFilesFolder), true);
    struct Handler {
        const char* selector;
        int64_t number;
    };
    Ref<VSWyreServer> link = VSWyreServer::makeWithServiceName(std::string(PeerlinkLinkServiceName));
    for (auto [selector, number] : {Handler{"devicesWithMessage:connection:", PeerlinkLinkMessageDevices},
                                    Handler{"sendProtobufWithMessage:connection:", PeerlinkLinkMessageSendProtobuf},
                                    Handler{"sendResourceWithMessage:connection:", PeerlinkLinkMessageSendResource},
                                    Handler{"syncDidCompleteWithMessage:connection:", PeerlinkLinkMessageSyncDidComplete},
                                    Handler{"syncPreferencesWithMessage:connection:", PeerlinkLinkMessageSyncPreferences}})
        link->addObserver_selector_forMessage(this, obSel(selector), number);
    Ref<VSWyreServer> control = VSWyreServer::makeWithServiceName(std::string(WristSimulatorControlServiceName));
    // This counts from the first control number to the last, so a new order needs a value between
    // them to be heard.
    for (int64_t number = WristSimulatorControlStatus; number <= WristSimulatorControlStop; ++number)
        control->addObserver_selector_forMessage(this, obSel("controlWithMessage:connection:"), number);
    if (!link->start(outError) || !control->start(outError)) return false;
    std::lock_guard guard(_lock);
    _servers = {Ref<OBObject>(link), Ref<OBObject>(control)};
    return true;
}

// The servers are taken out under the lock but stopped outside it: a handler still at work may
// want _lock, and waiting for it here while holding the lock would be a deadlock. A second call
// finds an empty list and does nothing.
void WristSimulator::stop() {
    std::vector<Ref<OBObject>> servers;
    {
        std::lock_guard guard(_lock);
        servers.swap(_servers);
    }
    for (const auto& server : servers) obCast<VSWyreServer>(server)->stop();
}

void WristSimulator::setStopHandler(std::function<void()> handler) {
    std::lock_guard guard(_lock);
    _stopHandler = std::move(handler);
}

std::vector<std::string> WristSimulator::logLines() const {
    std::lock_guard guard(_lock);
    return _log;
}

// The sender may use the service only when the registry lists it for that executable.
Ref<OBError> WristSimulator::refusalOfSender(const VSWyreMessage* message, const VSWyreChannel* connection) const {
    // An empty result means the sender is accepted; the other checks in this class use the same
    // convention. The granted services are looked up through the connection, not read from the
    // message.
    OBValue service = message->valueForKey(PeerlinkLinkServiceKey);
    if (!service.isString()) return PeerlinkService::errorWithCode(PeerlinkErrorBadRequest);
    OBValue services = VSWyreConnectionCopyValueForEntitlement(connection, PeerlinkServicesEntitlement);
    for (const auto& granted : services.array())
        if (granted.isString() && granted.string() == service.string()) return nullptr;
    return PeerlinkService::errorWithCode(PeerlinkErrorNotEntitled);
}

// One unknown name refuses the whole send. Names found before it may then already be in
// outResolved, so that list counts only when no error comes back.
Ref<OBError> WristSimulator::resolveDestinations(const OBValue& wanted, std::vector<std::string>* outResolved) {
    std::lock_guard guard(_lock);
    for (const auto& destination : wanted.array()) {
        const std::string& name = destination.string();
        if (name == PeerlinkDefaultPairedDevice) {
            // The default name needs some active device and is passed on as it is, not replaced by
            // that device's identifier.
            auto found = std::find_if(_devices.begin(), _devices.end(), [](const Device& d) { return d.active; });
            if (found == _devices.end()) return PeerlinkService::errorWithCode(PeerlinkErrorNoPairedDevice);
            outResolved->push_back(name);
            continue;
        }
        // A device named by its identifier need not be active.
        bool known = std::any_of(_devices.begin(), _devices.end(), [&](const Device& d) {
            return name == std::string(PeerlinkDeviceDestinationPrefix) + d.identifier;
        });
        if (!known) return PeerlinkService::errorWithCode(PeerlinkErrorNoPairedDevice);
        outResolved->push_back(name);
    }
    return nullptr;
}

bool WristSimulator::reserveStorage(uint64_t length) {
    std::lock_guard guard(_lock);
    // Test and addition share one lock, so two files that arrive together cannot both claim the
    // last space. With 250 MiB taken, 6 MiB still fit and 7 MiB do not.
    if (_storedBytes + length > MaximumStoredBytes) return false;
    _storedBytes += length;
    return true;
}

// Counts a send; the one `fail-next-send` named fails.
Ref<OBError> WristSimulator::takeSend() {
    std::lock_guard guard(_lock);
    // Zero means no failure is planned, and && keeps it from going below. From 2, the first send
    // counts down to 1 and passes, the second reaches 0 and fails, and later ones pass.
    if (_failCountdown > 0 && --_failCountdown == 0) return PeerlinkService::errorWithCode(PeerlinkErrorSendFailed);
    return nullptr;
}

std::string WristSimulator::nextIdentifier() {
    std::lock_guard guard(_lock);
    // Kept files and sends draw on the same counter: a first file is stored under M1 and its send
    // is then answered with M2.
    return "M" + std::to_string(++_messages);
}

void WristSimulator::answer(VSWyreMessage* message, VSWyreChannel* connection, const OBValue& value,
                            const Ref<OBError>& error) {
    // A message that yields no reply object goes unanswered. Otherwise an error takes precedence
    // over a value, and a reply with neither tells the sender that the request was done.
    Ref<VSWyreMessage> reply = message->createReply();
    if (!reply) return;
    if (error) VSWyreDictionarySetObject(reply.get(), std::string(PeerlinkLinkErrorKey), OBValue(error));
    else if (!value.isNull()) reply->setValue(std::string(PeerlinkLinkAnswerKey), value);
    connection->sendMessage(reply.get());
}

void WristSimulator::record(OBDictionary line) {
    std::string text = jsonLine(line);
    std::lock_guard guard(_lock);
    // File and memory are written under the same lock, so their lines keep the same order. The
    // stream is closed at the end of the statement, so a line is flushed before the next is taken.
    // The file is not trimmed here; memory drops its oldest line at 10000.
    std::ofstream(OBDeviceRoot::hostPath(WristSimulatorLogPath), std::ios::app) << text << "\n";
    if (_log.size() >= MaximumLogLines) _log.erase(_log.begin());
    _log.push_back(std::move(text));
}

void WristSimulator::devicesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<OBError> error = refusalOfSender(message, connection);
    answer(message, connection, error ? OBValue() : deviceList(), error);
}

OBValue WristSimulator::deviceList() const {
    std::lock_guard guard(_lock);
    OBArray list;
    for (const auto& d : _devices)
        list.push_back(OBValue::dictionary({{"Name", d.name}, {"Identifier", d.identifier}, {"Active", d.active}}));
    return OBValue(list);
}

// The checks every send passes: the sender's right to the service, destinations the device knows,
// and the failure `fail-next-send` asked for.
Ref<OBError> WristSimulator::acceptSend(const VSWyreMessage* message, const VSWyreChannel* connection,
                                        std::vector<std::string>* outDestinations) {
    Ref<OBError> error = refusalOfSender(message, connection);
    if (!error) error = resolveDestinations(message->valueForKey(PeerlinkLinkDestinationsKey), outDestinations);
    // Comes last, so that a send refused for its sender or destination does not use up the planned
    // failure.
    if (!error) error = takeSend();
    return error;
}

// One line per destination: the fields every send logs and the send's own; answers its identifier.
std::string WristSimulator::recordSend(const VSWyreMessage* message, const std::vector<std::string>& destinations,
                                       const OBDictionary& fields) {
    // Taken once, before the loop, so the lines for several destinations carry one identifier.
    // With no destinations it is still returned, though no line is written.
    std::string identifier = nextIdentifier();
    for (const auto& destination : destinations) {
        OBDictionary line = fields;
        line.set("service", message->valueForKey(PeerlinkLinkServiceKey));
        line.set("identifier", identifier);
        line.set("priority", message->valueForKey(PeerlinkLinkPriorityKey).longLongValue());
        line.set("options", loggable(message->valueForKey(PeerlinkLinkOptionsKey)));
        line.set("destination", destination);
        record(std::move(line));
    }
    return identifier;
}

void WristSimulator::sendProtobufWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::vector<std::string> destinations;
    if (Ref<OBError> error = acceptSend(message, connection, &destinations)) return answer(message, connection, {}, error);
    OBDictionary fields;
    fields.set("type", message->valueForKey(PeerlinkLinkTypeKey).longLongValue());
    fields.set("isResponse", message->valueForKey(PeerlinkLinkIsResponseKey).boolValue());
    fields.set("payload", message->valueForKey(PeerlinkLinkPayloadKey).data().hexadecimalString());
    // recordSend() runs before answer() is entered, so the lines are in the log by the time the
    // sender has its reply.
    answer(message, connection, OBValue(recordSend(message, destinations, fields)), nullptr);
}

std::optional<std::string> WristSimulator::keepFile(const std::string& peerName, const OBData& contents,
                                                    Ref<OBError>* outError) {
    std::optional<std::string> name = fileNameOf(peerName);
    if (!name || contents.length() > PeerlinkMaximumResourceLength) {
        *outError = PeerlinkService::errorWithCode(name ? PeerlinkErrorResourceTooLarge : PeerlinkErrorBadRequest);
        return std::nullopt;
    }
    const std::string folder = OBDeviceRoot::hostPath(WristSimulatorFilesFolder);
    // The file is opened relative to this descriptor, so it lands in the folder opened here even
    // if the path changes meanwhile. O_NOFOLLOW refuses a symbolic link in the place of the folder
    // itself.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::string kept = nextIdentifier() + "-" + *name;
    // Space is reserved once the folder is open, and O_EXCL makes a name that already exists fail
    // instead of overwriting it. These failures, like a failed write, are answered as a failed
    // send.
    int fd = dir < 0 || !reserveStorage(contents.length())
                 ? -1
                 : ::openat(dir, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, contents);
    if (fd >= 0) ::close(fd);
    if (dir >= 0) ::close(dir);
    if (!written) {
        *outError = PeerlinkService::errorWithCode(PeerlinkErrorSendFailed);
        return std::nullopt;
    }
    return kept;
}

void WristSimulator::sendResourceWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::vector<std::string> destinations;
    Ref<OBError> error = acceptSend(message, connection, &destinations);
    OBData contents = message->valueForKey(PeerlinkLinkPayloadKey).data();
    const std::string peerName = message->valueForKey(PeerlinkLinkFileNameKey).string();
    std::optional<std::string> kept;
    if (!error) kept = keepFile(peerName, contents, &error);
    if (error) return answer(message, connection, {}, error);
    OBDictionary fields;
    fields.set("metadata", loggable(message->valueForKey(PeerlinkLinkMetadataKey)));
    // The name has a value here, because keepFile() has already accepted the same peerName.
    fields.set("fileName", *fileNameOf(peerName));
    fields.set("storedAs", *kept);
    fields.set("length", int64_t(contents.length()));
    fields.set("sha256", contents.sha256Digest().hexadecimalString());
    answer(message, connection, OBValue(recordSend(message, destinations, fields)), nullptr);
}

void WristSimulator::syncDidCompleteWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Sync notices skip acceptSend(), so their destinations are not checked and they do not count
    // towards a planned send failure.
    Ref<OBError> error = refusalOfSender(message, connection);
    if (!error) {
        OBDictionary line;
        line.set("service", message->valueForKey(PeerlinkLinkServiceKey));
        line.set("syncDidComplete", message->valueForKey(PeerlinkLinkSubjectKey).stringValue());
        record(std::move(line));
    }
    answer(message, connection, {}, error);
}

void WristSimulator::syncPreferencesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<OBError> error = refusalOfSender(message, connection);
    if (!error) {
        OBDictionary line;
        line.set("service", message->valueForKey(PeerlinkLinkServiceKey));
        line.set("sync", message->valueForKey(PeerlinkLinkDetailKey).stringValue());
        line.set("domain", message->valueForKey(PeerlinkLinkSubjectKey).stringValue());
        // For this message the destinations field carries the preference keys, while the subject
        // field holds the domain.
        line.set("keys", loggable(message->valueForKey(PeerlinkLinkDestinationsKey)));
        line.set("values", loggable(message->valueForKey(PeerlinkLinkValuesKey)));
        record(std::move(line));
    }
    answer(message, connection, {}, error);
}

OBValue WristSimulator::control(const VSWyreMessage* message, Ref<OBError>* outError) {
    // Held for the whole switch, so the cases read the members directly; calling deviceList(),
    // record() or nextIdentifier() from here would lock twice.
    std::lock_guard guard(_lock);
    switch (message->number()) {
    case WristSimulatorControlStatus:
        return OBValue::dictionary({{"Devices", int64_t(_devices.size())}, {"Arrivals", int64_t(_log.size())},
                                    {"Messages", _messages}});
    case WristSimulatorControlDevices: {
        std::string verb = message->valueForKey("3").stringValue();
        // A verb other than these two changes nothing, and the reply lists the devices as they are
        // now. Device numbers are not reused: after W1 is cleared, the next device is W2.
        if (verb == "clear") _devices.clear();
        if (verb == "add" && !message->valueForKey("4").stringValue().empty())
            _devices.push_back({message->valueForKey("4").stringValue(), "W" + std::to_string(++_deviceNumbers),
                                message->valueForKey("5").isNull() || message->valueForKey("5").boolValue()});
        OBArray list;
        for (const auto& d : _devices)
            list.push_back(OBValue(d.name + " " + std::string(PeerlinkDeviceDestinationPrefix) + d.identifier +
                                   (d.active ? "" : " inactive")));
        return OBValue(list);
    }
    case WristSimulatorControlLog: {
        OBArray lines;
        for (const auto& line : _log) lines.push_back(OBValue(line));
        return OBValue(lines);
    }
    case WristSimulatorControlFailNextSend:
        _failCountdown = std::max<int64_t>(0, message->valueForKey("3").longLongValue());
        return OBValue(_failCountdown);
    case WristSimulatorControlStop:
        return OBValue(true);
    }
    *outError = PeerlinkService::errorWithCode(PeerlinkErrorBadRequest);
    return {};
}

void WristSimulator::controlWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<OBError> error;
    OBValue value = control(message, &error);
    // The reply goes first, because the stop handler may end the servers that carry it.
    answer(message, connection, value, error);
    if (message->number() == WristSimulatorControlStop) {
        std::function<void()> handler;
        {
            std::lock_guard guard(_lock);
            // Copied out and called without the lock, since a handler that calls stop() takes
            // _lock again and would block itself.
            handler = _stopHandler;
        }
        if (handler) handler();
    }
}

void WristSimulator::obRegister(OBRegistry& r) {
    // start() names these methods by selector, so the strings here and there must agree.
    r.def<WristSimulator, OBObject>("WristSimulator")
        .exposed("devicesWithMessage:connection:", &WristSimulator::devicesWithMessage_connection)
        .exposed("sendProtobufWithMessage:connection:", &WristSimulator::sendProtobufWithMessage_connection)
        .exposed("sendResourceWithMessage:connection:", &WristSimulator::sendResourceWithMessage_connection)
        .exposed("syncDidCompleteWithMessage:connection:", &WristSimulator::syncDidCompleteWithMessage_connection)
        .exposed("syncPreferencesWithMessage:connection:", &WristSimulator::syncPreferencesWithMessage_connection)
        .exposed("controlWithMessage:connection:", &WristSimulator::controlWithMessage_connection);
}
