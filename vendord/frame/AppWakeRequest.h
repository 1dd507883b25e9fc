#pragma once
// A request to wake an application: launch it suspended (with its launch
// options as the payload) and hold a process assertion of a name and reason
// on it for a time, so it can finish its work in the background.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

inline constexpr std::string_view AppWakeReasonBackgroundDownload = "ProcessAssertionReasonBackgroundDownload";
inline constexpr std::string_view AppWakeReasonTaskCompletion = "ProcessAssertionReasonTaskCompletion";

class AppWakeRequest : public OBObject {
public:
    static Ref<AppWakeRequest> make();
    // A periodicals application's finished issues.
    static Ref<AppWakeRequest> kiosklyFinishRequestWithAppIdentifier_issueIdentifiers(std::string appIdentifier, OBArray issueIdentifiers);
    // An application that holds family content no longer shared; none when no account pair is valid.
    static Ref<AppWakeRequest> familyContentRemovalRequestWithAppIdentifier_accountPairs(std::string appIdentifier,
                                                                                         const OBValue& accountPairs);
    // The form a downloads changeset carries it in (copyDictionary's keys); none without an identifier.
    static Ref<AppWakeRequest> initWithDictionary(const OBValue& dictionary);
    OBValue copyDictionary() const;
    Ref<AppWakeRequest> copy() const;

    std::string appIdentifier;
    OBValue launchOptions;
    std::string processAssertionIdentifier;
    std::string processAssertionReason;
    double processAssertionInterval = 0;
    bool shouldLaunchApp = false;

    static void obRegister(OBRegistry&);

private:
    AppWakeRequest() = default;
    static Ref<AppWakeRequest> launchingRequest(std::string appIdentifier, std::string_view launchOptionsKey, OBValue launchOption,
                                                std::string assertionIdentifier, std::string_view reason);
};
