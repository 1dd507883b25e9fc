#include "PeerlinkService.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/peerlink/PeerlinkDevice.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/peerlink/PeerlinkProtobuf.h"
#include "platform/frameworks/peerlink/PeerlinkServiceDelegate.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(PeerlinkService);

namespace {

const char* descriptionOf(PeerlinkError code) {
    switch (code) {
    case PeerlinkErrorDeviceUnreachable: return "The paired device cannot be reached.";
    case PeerlinkErrorNotEntitled: return "This program may not send on the service.";
    case PeerlinkErrorSendFailed: return "The paired device did not take the message.";
    case PeerlinkErrorNoPairedDevice: return "No device is paired.";
    case PeerlinkErrorResourceUnreadable: return "The file to send cannot be read.";
    case PeerlinkErrorResourceTooLarge: return "The file to send is too large.";
    case PeerlinkErrorBadRequest: return "The message is not one the paired device takes.";
    case PeerlinkErrorTimedOut: return "The paired device did not answer in time.";
    }
    return "The message could not be sent.";
}

OBValue destinationList(const std::set<std::string>& destinations) {
    OBArray list;
    for (const auto& destination : destinations) list.push_back(OBValue(destination));
    return OBValue(list);
}

// A regular file, at most the resource limit, read whole.
std::optional<OBData> readResource(const std::string& path, Ref<OBError>* outError) {
    auto fail = [&](PeerlinkError code) {
        if (outError) *outError = PeerlinkService::errorWithCode(code);
        return std::optional<OBData>();
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(PeerlinkErrorResourceUnreadable);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(PeerlinkErrorResourceUnreadable);
    }
    if (uint64_t(info.st_size) > PeerlinkMaximumResourceLength) {
        ::close(fd);
        return fail(PeerlinkErrorResourceTooLarge);
    }
    OBData data;
    data.mutableVector().resize(size_t(info.st_size));
    size_t got = 0;
    while (got < data.length()) {
        ssize_t n = ::read(fd, data.mutableBytes() + got, data.length() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got != data.length()) return fail(PeerlinkErrorResourceUnreadable);
    return data;
}

}  // namespace

Ref<PeerlinkService> PeerlinkService::makeWithService(std::string identifier) {
    return adopt(new PeerlinkService(std::move(identifier)));
}

Ref<OBError> PeerlinkService::errorWithCode(PeerlinkError code) {
    return OBError::make(std::string(PeerlinkErrorDomain), code, descriptionOf(code));
}

void PeerlinkService::addDelegate_queue(OBObject* delegate, OBDispatchQueue* queue) {
    if (!delegate) return;
    std::lock_guard guard(_lock);
    _delegates.push_back({Weak<OBObject>(delegate), Ref<OBDispatchQueue>(queue ? queue : obDispatchGetMainQueue())});
}

void PeerlinkService::removeDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    std::erase_if(_delegates, [&](const Delegate& d) { return !d.object.lock() || d.object.lock().get() == delegate; });
}

std::vector<Ref<PeerlinkDevice>> PeerlinkService::devices() {
    OBValue request = VSWyreCreateMessageDictionary(PeerlinkLinkMessageDevices);
    request.set(std::string(PeerlinkLinkServiceKey), _identifier);
    Ref<VSWyreMessage> answer = PeerlinkLink::shared()->request(request, nullptr);
    std::vector<Ref<PeerlinkDevice>> list;
    if (!answer) return list;
    OBValue entries = answer->valueForKey(PeerlinkLinkAnswerKey);
    for (const auto& entry : entries.array())
        if (entry["Identifier"].isString())
            list.push_back(PeerlinkDevice::make(entry["Name"].string(), entry["Identifier"].string(), entry["Active"].boolValue()));
    return list;
}

bool PeerlinkService::send(OBDictionary request, const std::set<std::string>& destinations, int64_t priority,
                           const OBDictionary& options, std::string* outIdentifier, Ref<OBError>* outError) {
    request.set(std::string(PeerlinkLinkServiceKey), _identifier);
    request.set(std::string(PeerlinkLinkDestinationsKey), destinationList(destinations));
    request.set(std::string(PeerlinkLinkPriorityKey), priority);
    request.set(std::string(PeerlinkLinkOptionsKey), OBValue(options));
    Ref<VSWyreMessage> answer = PeerlinkLink::shared()->request(OBValue(std::move(request)), outError);
    if (!answer) return false;
    std::string identifier = answer->valueForKey(PeerlinkLinkAnswerKey).string();
    if (outIdentifier) *outIdentifier = identifier;
    if (!options[PeerlinkSendMessageOptionFireAndForgetKey].boolValue()) tellDelegatesOfSend(identifier);
    return true;
}

void PeerlinkService::tellDelegatesOfSend(const std::string& identifier) {
    static const OBSel sel = obSel("service:identifier:didSendWithSuccess:error:");
    std::vector<Delegate> delegates;
    {
        std::lock_guard guard(_lock);
        delegates = _delegates;
    }
    Weak<PeerlinkService> weakSelf(this);
    for (const auto& d : delegates) {
        Ref<OBObject> delegate = d.object.lock();
        if (!delegate || !obRespondsToSelector(delegate.get(), sel)) continue;
        obDispatchAsync(d.queue.get(), [weakDelegate = d.object, weakSelf, identifier] {
            Ref<OBObject> target = weakDelegate.lock();
            Ref<PeerlinkService> service = weakSelf.lock();
            if (target && service) obSend<void>(target.get(), sel, service.get(), identifier, true, Ref<OBError>());
        });
    }
}

bool PeerlinkService::sendProtobuf_toDestinations_priority_options_identifier_error(
    PeerlinkProtobuf* protobuf, const std::set<std::string>& destinations, int64_t priority, const OBDictionary& options,
    std::string* outIdentifier, Ref<OBError>* outError) {
    if (!protobuf) {
        if (outError) *outError = errorWithCode(PeerlinkErrorBadRequest);
        return false;
    }
    OBDictionary fields = VSWyreCreateMessageDictionary(PeerlinkLinkMessageSendProtobuf).dictionary();
    fields.set(std::string(PeerlinkLinkTypeKey), int64_t(protobuf->type()));
    fields.set(std::string(PeerlinkLinkIsResponseKey), protobuf->isResponse());
    fields.set(std::string(PeerlinkLinkPayloadKey), protobuf->data());
    return send(std::move(fields), destinations, priority, options, outIdentifier, outError);
}

bool PeerlinkService::sendResourceAtURL_metadata_toDestinations_priority_options_identifier_error(
    const OBURL& url, const OBDictionary& metadata, const std::set<std::string>& destinations, int64_t priority,
    const OBDictionary& options, std::string* outIdentifier, Ref<OBError>* outError) {
    std::optional<OBData> contents = readResource(url.path(), outError);
    if (!contents) return false;
    OBDictionary fields = VSWyreCreateMessageDictionary(PeerlinkLinkMessageSendResource).dictionary();
    fields.set(std::string(PeerlinkLinkFileNameKey), url.lastPathComponent());
    fields.set(std::string(PeerlinkLinkPayloadKey), std::move(*contents));
    fields.set(std::string(PeerlinkLinkMetadataKey), OBValue(metadata));
    return send(std::move(fields), destinations, priority, options, outIdentifier, outError);
}

void PeerlinkService::obRegister(OBRegistry& r) {
    r.protocol("PeerlinkServiceDelegate")
        .optional<void(PeerlinkService*, std::string, bool, Ref<OBError>)>("service:identifier:didSendWithSuccess:error:");
    r.def<PeerlinkService, OBObject>("PeerlinkService")
        .ivar("_identifier", &PeerlinkService::_identifier)
        .exposed("devices", &PeerlinkService::devices);
}
