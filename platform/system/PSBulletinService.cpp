/*
 * Connects data providers to the shared bulletin store and carries requests and clears to them
 * through an event journal. The static methods append events; a connection observes the journal
 * and passes each event to heard on its queue, which calls the providers of the event's section.
 * Answers do not return to the caller: they are added through the section's proxy and show up in
 * the store. The provider list is guarded by a lock, which is not held while providers run.
 */
#include "platform/system/PSBulletinService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "platform/system/PSEventJournal.h"
#include "platform/system/PSLockedPropertyList.h"

OB_REGISTERS(PSBulletinService);

namespace {

constexpr std::string_view Request = "Request";
constexpr std::string_view Cleared = "Cleared";

// Writers and observers meet by naming the same file and the same notification, so both sides must
// build their journal here.
PSEventJournal requests() {
    return PSEventJournal("/var/mobile/Library/Bulletins/Requests.plist", "com.orivane.bulletins.requests");
}

// This must stay the same file the section proxy edits. The path is resolved on each call, so it
// follows the current device root.
std::string storePath() { return OBDeviceRoot::hostPath("/var/mobile/Library/Bulletins/Bulletins.plist"); }

}  // namespace

// Without a queue from the caller the connection creates its own, so _queue is set before the
// observation needs it.
PSBulletinService::PSBulletinService(std::string serviceName, OBDispatchQueue* queue)
    : _serviceName(std::move(serviceName)), _queue(queue ? Ref<OBDispatchQueue>(queue) : obDispatchQueueCreate("com.orivane.bulletins.provider")) {}

Ref<PSBulletinService> PSBulletinService::connectionWithServiceName_queue(std::string serviceName,
                                                                          OBDispatchQueue* queue) {
    if (serviceName.empty()) return nullptr;
    Ref<PSBulletinService> connection = adopt(new PSBulletinService(std::move(serviceName), queue));
    // The connection holds the observation, so a strong reference captured in the handler could
    // keep the connection alive through itself. The weak one lets it go, and an event that arrives
    // afterwards does nothing.
    Weak<PSBulletinService> weak(connection);
    connection->_observation = requests().observe(connection->_queue.get(), [weak](const OBDictionary& event) {
        if (auto strong = weak.lock()) strong->heard(event);
    });
    return connection;
}

Ref<PSBulletinSectionProxy> PSBulletinService::addDataProvider(OBObject* provider) {
    // This casts across from the object to the provider interface. A null provider or one without
    // the interface gives null and is refused, as is an empty section identifier.
    auto* view = dynamic_cast<PSBulletinDataProvider*>(provider);
    if (!view || view->sectionIdentifier().empty()) return nullptr;
    // The identifier is taken once, here; heard later matches events against the proxy's copy.
    auto proxy = PSBulletinSectionProxy::make(_serviceName, view->sectionIdentifier());
    std::lock_guard<std::mutex> hold(_lock);
    _providers.emplace_back(provider, proxy);
    return proxy;
}

void PSBulletinService::heard(const OBDictionary& event) {
    // Matching providers are copied out under the lock and called after it is released. A callback
    // may therefore call addDataProvider without locking the mutex twice, and the strong
    // references keep the providers alive until the loop ends.
    std::vector<std::pair<Ref<OBObject>, Ref<PSBulletinSectionProxy>>> providers;
    {
        std::lock_guard<std::mutex> hold(_lock);
        for (const auto& [weak, proxy] : _providers)
            if (auto strong = weak.lock(); strong && proxy->sectionIdentifier() == event[PSBulletinSectionIDKey].string())
                providers.emplace_back(strong, proxy);
    }
    for (const auto& [provider, proxy] : providers) {
        auto* view = dynamic_cast<PSBulletinDataProvider*>(provider.get());
        // The interface has empty default bodies, so a C++ call cannot tell whether a provider
        // implements an optional message. The runtime is asked instead, which means a provider
        // must expose the selector to be called.
        if (event["Kind"].string() == Cleared && obRespondsToSelector(provider.get(), obSel("bulletinsClearedWithRecordIDs:")))
            view->bulletinsClearedWithRecordIDs(event["RecordIDs"].array());
        if (event["Kind"].string() != Request || !obRespondsToSelector(provider.get(), obSel("bulletinsWithRequestParameters:")))
            continue;
        // The destination asked for becomes the mask of each bulletin in the answer: a request for
        // 4 stores its bulletins with 4, whatever the provider put under that key.
        uint64_t destination = uint64_t(event["Parameters"][PSBulletinRequestDestinationKey].longLongValue());
        for (const auto& bulletin : view->bulletinsWithRequestParameters(event["Parameters"].dictionary()))
            if (bulletin.isDictionary()) proxy->addBulletin_forDestinations(bulletin.dictionary(), destination);
    }
}

std::vector<OBDictionary> PSBulletinService::allBulletins() {
    std::vector<OBDictionary> all;
    const OBDictionary store = PSLockedPropertyList::read(storePath());
    for (const auto& section : store.keys())
        for (const auto& bulletin : store[section]["Bulletins"].array()) {
            // The section is put into a copy, since in the store it is the key of the entry and
            // not part of the bulletin.
            OBDictionary shown = bulletin.dictionary();
            shown.set(std::string(PSBulletinSectionIDKey), section);
            all.push_back(std::move(shown));
        }
    return all;
}

bool PSBulletinService::clearBulletin(const std::string& sectionIdentifier, const std::string& recordID) {
    // A section that was never stored has no service name and answers false. The name is needed
    // because withdrawing writes the section's entry again.
    std::string service = PSLockedPropertyList::read(storePath())[sectionIdentifier]["Service"].string();
    if (service.empty() || !PSBulletinSectionProxy::make(service, sectionIdentifier)->withdrawBulletinsWithRecordID(recordID))
        return false;
    // The event is sent only after a record was really removed, so clearing the same bulletin
    // twice tells the provider once.
    requests().append({{"Kind", std::string(Cleared)},
                       {std::string(PSBulletinSectionIDKey), sectionIdentifier},
                       {"RecordIDs", OBArray{OBValue(recordID)}}});
    return true;
}

void PSBulletinService::requestBulletins(const std::string& sectionIdentifier, int64_t maximumCount,
                                         const OBValue& sinceDate, uint64_t destination) {
    OBDictionary parameters{{std::string(PSBulletinRequestMaximumCountKey), maximumCount},
                            {std::string(PSBulletinRequestDestinationKey), int64_t(destination)}};
    // A null date leaves the key out, so the provider can tell "no limit" by its absence.
    if (!sinceDate.isNull()) parameters.set(std::string(PSBulletinRequestSinceDateKey), sinceDate);
    requests().append({{"Kind", std::string(Request)},
                       {std::string(PSBulletinSectionIDKey), sectionIdentifier},
                       {"Parameters", std::move(parameters)}});
}

void PSBulletinService::obRegister(OBRegistry& r) {
    r.def<PSBulletinService, OBObject>("PSBulletinService").factory(nullptr);
    // The two optional messages here are the ones heard checks for before calling; their spelling
    // must agree with the selectors there.
    r.protocol("PSBulletinDataProvider")
        .required<std::string()>("sectionIdentifier")
        .optional<OBArray(const OBDictionary&)>("bulletinsWithRequestParameters:")
        .optional<void(const OBArray&)>("bulletinsClearedWithRecordIDs:");
}
