#pragma once
// The paired wrist device for tests and demos: it listens where this phone's
// Peerlink reaches its paired device, keeps what arrives (records, files, the
// ends of paired syncs, preference syncs) as one JSON line each, and takes its
// orders on a control socket beside it. Each sender is checked against the
// entitlement registry for the service it names; files are capped and kept in
// the simulator's own folder under their last name component only.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;

inline constexpr std::string_view WristSimulatorControlServiceName = "com.orivane.wrist-sim";
// Where it keeps the files it received and its log of arrivals (device paths).
inline constexpr std::string_view WristSimulatorFilesFolder = "/var/mobile/Library/WristSim/Files";
inline constexpr std::string_view WristSimulatorLogPath = "/var/mobile/Library/WristSim/arrivals.jsonl";

// Orders on the control socket; answers under "1", refusals under "2".
enum WristSimulatorControl : int64_t {
    WristSimulatorControlStatus = 1,
    WristSimulatorControlDevices = 2,      // "3" "add"/"clear", "4" name, "5" active
    WristSimulatorControlLog = 3,
    WristSimulatorControlFailNextSend = 4, // "3" which send from now fails (1 the next)
    WristSimulatorControlStop = 5,
};

class WristSimulator : public OBObject {
public:
    // One device, "Wrist", active and the default paired one, until told otherwise.
    static Ref<WristSimulator> make();
    ~WristSimulator() override;

    bool start(Ref<OBError>* outError);
    void stop();
    // Runs once a stop was ordered on the control socket.
    void setStopHandler(std::function<void()> handler);

    std::vector<std::string> logLines() const;

    // The link's messages, as they arrive ("…WithMessage:connection:").
    void devicesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void sendProtobufWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void sendResourceWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void syncDidCompleteWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void syncPreferencesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void controlWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    struct Device {
        std::string name;
        std::string identifier;
        bool active = true;
    };
    WristSimulator();
    Ref<OBError> refusalOfSender(const VSWyreMessage* message, const VSWyreChannel* connection) const;
    Ref<OBError> resolveDestinations(const OBValue& wanted, std::vector<std::string>* outResolved);
    Ref<OBError> takeSend();
    Ref<OBError> acceptSend(const VSWyreMessage* message, const VSWyreChannel* connection,
                            std::vector<std::string>* outDestinations);
    std::string recordSend(const VSWyreMessage* message, const std::vector<std::string>& destinations,
                           const OBDictionary& fields);
    void answer(VSWyreMessage* message, VSWyreChannel* connection, const OBValue& value, const Ref<OBError>& error);
    void record(OBDictionary line);
    std::string nextIdentifier();
    std::optional<std::string> keepFile(const std::string& peerName, const OBData& contents, Ref<OBError>* outError);
    OBValue control(const VSWyreMessage* message, Ref<OBError>* outError);
    OBValue deviceList() const;
    bool reserveStorage(uint64_t length);

    mutable std::mutex _lock;
    std::vector<Device> _devices;
    int64_t _failCountdown = 0;
    int64_t _messages = 0;
    int64_t _deviceNumbers = 0;
    uint64_t _storedBytes = 0;
    std::vector<std::string> _log;
    std::vector<Ref<OBObject>> _servers;
    std::function<void()> _stopHandler;
};
