/*
 * Adds, modifies and withdraws the bulletins of one section in the bulletins property list. Each
 * edit goes through editSection, which reads the section's array, lets a lambda change it and
 * writes it back only if the lambda answers true. A change is then announced with a notification.
 * Record identifiers tell bulletins apart within a section, and the array's order is the order of
 * adding.
 */
#include "platform/system/PSBulletinSectionProxy.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <algorithm>
#include <functional>

OB_REGISTERS(PSBulletinSectionProxy);

namespace {

std::string storePath() { return OBDeviceRoot::hostPath("/var/mobile/Library/Bulletins/Bulletins.plist"); }

// Edits one section's bulletins under the lock; the edit answers whether it changed them.
bool editSection(const std::string& service, const std::string& section, const std::function<bool(OBArray&)>& edit) {
    bool changed = false;
    PSLockedPropertyList::update(storePath(), [&](OBDictionary& store) {
        // A section that has no entry yet starts from an empty array, which is how a first add
        // creates it.
        OBArray bulletins = store[section]["Bulletins"].array();
        changed = edit(bulletins);
        if (!changed) return false;
        // The service name is written again with each change, because clearBulletin looks it up
        // here to learn who owns the section.
        store.set(section, OBDictionary{{"Service", service}, {"Bulletins", std::move(bulletins)}});
        return true;
    });
    // Posted after update has returned, so a listener that reads the store at once does not run
    // inside the edit.
    if (changed) PSNotifyCenter::shared()->post(PSBulletinsDidChangeNotification);
    return changed;
}

OBArray::iterator findRecord(OBArray& bulletins, const std::string& recordID) {
    return std::find_if(bulletins.begin(), bulletins.end(),
                        [&](const OBValue& b) { return b[PSBulletinRecordIDKey].string() == recordID; });
}

}  // namespace

Ref<PSBulletinSectionProxy> PSBulletinSectionProxy::make(std::string serviceName, std::string sectionIdentifier) {
    return adopt(new PSBulletinSectionProxy(std::move(serviceName), std::move(sectionIdentifier)));
}

bool PSBulletinSectionProxy::addBulletin_forDestinations(const OBDictionary& bulletin, uint64_t destinations) {
    std::string recordID = bulletin[PSBulletinRecordIDKey].string();
    if (recordID.empty()) return false;
    OBDictionary stored = bulletin;
    // The mask is kept as a signed integer with the same bits; a reader casts back to unsigned.
    stored.set(std::string(PSBulletinDestinationsKey), int64_t(destinations));
    return editSection(_serviceName, _section, [&](OBArray& bulletins) {
        auto found = findRecord(bulletins, recordID);
        // Dropping the earlier record first keeps identifiers unique and moves a bulletin that is
        // added again to the newest place.
        if (found != bulletins.end()) bulletins.erase(found);
        bulletins.emplace_back(stored);
        // An add grows the array by one at most, so one erase is enough: a 257th bulletin pushes
        // out the front one, while adding a known identifier again at 256 pushes out none.
        if (bulletins.size() > MaximumBulletinsPerSection) bulletins.erase(bulletins.begin());
        return true;
    });
}

bool PSBulletinSectionProxy::modifyBulletin(const OBDictionary& bulletin) {
    std::string recordID = bulletin[PSBulletinRecordIDKey].string();
    return editSection(_serviceName, _section, [&](OBArray& bulletins) {
        auto found = findRecord(bulletins, recordID);
        if (recordID.empty() || found == bulletins.end()) return false;
        // The new dictionary replaces the old one whole and keeps its place in the array. Only the
        // destinations carry over when the caller leaves them out; other omitted keys are gone.
        OBDictionary modified = bulletin;
        if (!modified.contains(PSBulletinDestinationsKey))
            modified.set(std::string(PSBulletinDestinationsKey), (*found)[PSBulletinDestinationsKey]);
        *found = OBValue(std::move(modified));
        return true;
    });
}

bool PSBulletinSectionProxy::withdrawBulletinsWithRecordID(const std::string& recordID) {
    return editSection(_serviceName, _section, [&](OBArray& bulletins) {
        auto found = findRecord(bulletins, recordID);
        if (found == bulletins.end()) return false;
        bulletins.erase(found);
        return true;
    });
}

void PSBulletinSectionProxy::obRegister(OBRegistry& r) {
    r.def<PSBulletinSectionProxy, OBObject>("PSBulletinSectionProxy")
        .factory(nullptr)
        .exposed("withdrawBulletinsWithRecordID:", &PSBulletinSectionProxy::withdrawBulletinsWithRecordID);
}
