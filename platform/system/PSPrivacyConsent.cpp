/*
 * Answers and records whether an application may use a protected service, with one property list
 * under the device root as the only state. Both isAllowed() and setAllowed() load the whole file
 * through readConsent() while holding gConsentLock, and nothing is cached between calls.
 */
#include "platform/system/PSPrivacyConsent.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <mutex>

OB_REGISTERS(PSPrivacyConsent);

namespace {

std::mutex gConsentLock;

OBDictionary readConsent() {
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(OBDeviceRoot::hostPath(PSPrivacyConsent::consentPath()), 0,
                                                                              nullptr, nullptr);
    // A file that is missing, unreadable or not a dictionary at its top counts as holding no
    // answers.
    return all.isDictionary() ? all.dictionary() : OBDictionary{};
}

}  // namespace

std::string PSPrivacyConsent::consentPath() { return "/var/mobile/Library/Privacy/Consent.plist"; }

bool PSPrivacyConsent::isAllowed(std::string_view service, std::string_view bundleIdentifier) {
    if (bundleIdentifier.empty()) return false;
    std::lock_guard lock(gConsentLock);
    const OBDictionary all = readConsent();
    const OBValue& answer = all[service][bundleIdentifier];
    // The type is checked as well as the value: a number 1 or a string stored as the answer does
    // not allow.
    return answer.isBool() && answer.boolValue();
}

bool PSPrivacyConsent::setAllowed(bool allowed, std::string_view service, std::string_view bundleIdentifier, Ref<OBError>* error) {
    // Held from the read to the write. Two threads that each read the old file and then wrote it
    // back would otherwise lose one of the two answers.
    std::lock_guard lock(gConsentLock);
    OBDictionary all = readConsent();
    // Starts from the service's existing answers so that the other applications' entries survive;
    // a service with no dictionary yet gets a new one.
    OBDictionary answers = all[service].isDictionary() ? all[service].dictionary() : OBDictionary{};
    answers.set(std::string(bundleIdentifier), OBValue(allowed));
    all.set(std::string(service), OBValue(std::move(answers)));
    std::string path = OBDeviceRoot::hostPath(consentPath());
    // The folder has to exist before the file can be written; the part of the path before the last
    // slash names it.
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(all)), path, OBPropertyListBinaryFormat_v1_0,
                                                                              error);
}

void PSPrivacyConsent::obRegister(OBRegistry& r) { r.def<PSPrivacyConsent, OBObject>("PSPrivacyConsent").factory(nullptr); }
