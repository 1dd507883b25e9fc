#pragma once
// The device's notification centre for bulletins. A program connects as a data
// provider by service name and adds its sections; the sections' bulletins live
// in one file of the root that every program reads, the service asks providers
// for bulletins and tells them what the user cleared, wherever they run.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PSBulletinSectionProxy;

inline constexpr std::string_view PSBulletinsDidChangeNotification = "com.orivane.bulletins.changed";

class PSBulletinService : public OBObject {
public:
    // A data-provider connection of a service name; its providers are called on the queue.
    static Ref<PSBulletinService> connectionWithServiceName_queue(std::string serviceName, OBDispatchQueue* queue);

    const std::string& serviceName() const noexcept { return _serviceName; }
    // Adds a provider (a PSBulletinDataProvider, held weakly) and answers its section's proxy.
    Ref<PSBulletinSectionProxy> addDataProvider(OBObject* provider);

    // The service side, for the home screen and its tool.
    // Every section's bulletins, each with its section under PSBulletinSectionIDKey.
    static std::vector<OBDictionary> allBulletins();
    // The user cleared a bulletin: it goes, and its provider is told.
    static bool clearBulletin(const std::string& sectionIdentifier, const std::string& recordID);
    // Asks the section's provider for bulletins, which it answers by adding them.
    static void requestBulletins(const std::string& sectionIdentifier, int64_t maximumCount, const OBValue& sinceDate,
                                 uint64_t destination);

    static void obRegister(OBRegistry&);

private:
    PSBulletinService(std::string serviceName, OBDispatchQueue* queue);
    void heard(const OBDictionary& event);

    std::string _serviceName;
    Ref<OBDispatchQueue> _queue;
    std::mutex _lock;
    std::vector<std::pair<Weak<OBObject>, Ref<PSBulletinSectionProxy>>> _providers;
    std::shared_ptr<void> _observation;
};
