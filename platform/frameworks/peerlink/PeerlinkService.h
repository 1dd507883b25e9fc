#pragma once
// One Peerlink service of this phone, named by its identifier: the devices
// paired on it and sends of typed records and of files to them. Sends are
// synchronous and answer the message's identifier, or an error with a localized
// description (no paired device reachable, the sender not entitled to the
// service, the device refusing the message). The paired device grants a
// service to the executables the entitlement registry lists it for, under
// `PeerlinkServicesEntitlement`.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBURL;
class PeerlinkDevice;
class PeerlinkProtobuf;

// The destination that stands for whichever device is the default paired one.
inline constexpr std::string_view PeerlinkDefaultPairedDevice = "PeerlinkDefaultPairedDevice";
// A destination naming one device: this prefix and the device's unique identifier.
inline constexpr std::string_view PeerlinkDeviceDestinationPrefix = "device:";
inline constexpr std::string_view PeerlinkSendMessageOptionFireAndForgetKey = "PeerlinkSendMessageOptionFireAndForgetKey";
// An array of the service identifiers an executable may send on.
inline constexpr std::string_view PeerlinkServicesEntitlement = "com.orivane.peerlink.services";

inline constexpr std::string_view PeerlinkErrorDomain = "PeerlinkErrorDomain";
enum PeerlinkError : int64_t {
    PeerlinkErrorDeviceUnreachable = 1,
    PeerlinkErrorNotEntitled = 2,
    PeerlinkErrorSendFailed = 3,
    PeerlinkErrorNoPairedDevice = 4,
    PeerlinkErrorResourceUnreadable = 5,
    PeerlinkErrorResourceTooLarge = 6,
    PeerlinkErrorBadRequest = 7,
    PeerlinkErrorTimedOut = 8,
};

class PeerlinkService : public OBObject {
public:
    // "initWithService:"
    static Ref<PeerlinkService> makeWithService(std::string identifier);

    const std::string& serviceIdentifier() const noexcept { return _identifier; }

    // Delegates are held weakly and told on their queue (the main queue when none is given).
    void addDelegate_queue(OBObject* delegate, OBDispatchQueue* queue);
    void removeDelegate(OBObject* delegate);

    // The devices paired on the service, inactive ones too; none when the paired device cannot be reached.
    std::vector<Ref<PeerlinkDevice>> devices();

    bool sendProtobuf_toDestinations_priority_options_identifier_error(PeerlinkProtobuf* protobuf,
                                                                       const std::set<std::string>& destinations,
                                                                       int64_t priority, const OBDictionary& options,
                                                                       std::string* outIdentifier, Ref<OBError>* outError);
    // The file is read whole before the call returns, so it may go away afterwards.
    bool sendResourceAtURL_metadata_toDestinations_priority_options_identifier_error(
        const OBURL& url, const OBDictionary& metadata, const std::set<std::string>& destinations, int64_t priority,
        const OBDictionary& options, std::string* outIdentifier, Ref<OBError>* outError);

    // An error of PeerlinkErrorDomain with its localized description.
    static Ref<OBError> errorWithCode(PeerlinkError code);

    static void obRegister(OBRegistry&);

private:
    explicit PeerlinkService(std::string identifier) : _identifier(std::move(identifier)) {}
    bool send(OBDictionary request, const std::set<std::string>& destinations, int64_t priority,
              const OBDictionary& options, std::string* outIdentifier, Ref<OBError>* outError);
    void tellDelegatesOfSend(const std::string& identifier);

    struct Delegate {
        Weak<OBObject> object;
        Ref<OBDispatchQueue> queue;
    };
    const std::string _identifier;
    std::mutex _lock;
    std::vector<Delegate> _delegates;
};
