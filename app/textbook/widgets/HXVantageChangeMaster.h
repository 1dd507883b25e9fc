#pragma once
// The reader's vantage (the part of the book on screen) is about to change,
// has changed, or did not change after all: the book view announces each on
// the default notification centre, the initiator as the object and the reason
// under "HXVantageChangeReason". Media widgets stop on the first and may start
// on the second. Main thread only.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view HXVantageWillChangeNotification = "HXVantageWillChangeNotification";
inline constexpr std::string_view HXVantageDidChangeNotification = "HXVantageDidChangeNotification";
inline constexpr std::string_view HXVantageChangeWasCancelledNotification = "HXVantageChangeWasCancelledNotification";
inline constexpr std::string_view HXVantageChangeReasonKey = "HXVantageChangeReason";

inline constexpr std::string_view HXVantageChangeReasonBookOpen = "HXVantageChangeReasonBookOpen";
inline constexpr std::string_view HXVantageChangeReasonScrolling = "HXVantageChangeReasonScrolling";
inline constexpr std::string_view HXVantageChangeReasonNavigation = "HXVantageChangeReasonNavigation";
inline constexpr std::string_view HXVantageChangeReasonPresentationMode = "HXVantageChangeReasonPresentationMode";
inline constexpr std::string_view HXVantageChangeReasonRotation = "HXVantageChangeReasonRotation";
inline constexpr std::string_view HXVantageChangeReasonWindowResize = "HXVantageChangeReasonWindowResize";
inline constexpr std::string_view HXVantageChangeReasonTransitionToDVC = "HXVantageChangeReasonTransitionToDVC";
inline constexpr std::string_view HXVantageChangeReasonTransitionToTOC = "HXVantageChangeReasonTransitionToTOC";
inline constexpr std::string_view HXVantageChangeReasonTransitionFromTOC = "HXVantageChangeReasonTransitionFromTOC";
inline constexpr std::string_view HXVantageChangeReasonTransitionToGlossary = "HXVantageChangeReasonTransitionToGlossary";
inline constexpr std::string_view HXVantageChangeReasonTransitionFromGlossary = "HXVantageChangeReasonTransitionFromGlossary";
inline constexpr std::string_view HXVantageChangeReasonTransitionToNotesVC = "HXVantageChangeReasonTransitionToNotesVC";
inline constexpr std::string_view HXVantageChangeReasonTransitionFromNotesVC = "HXVantageChangeReasonTransitionFromNotesVC";
inline constexpr std::string_view HXVantageChangeReasonTransitionToStudyVC = "HXVantageChangeReasonTransitionToStudyVC";
inline constexpr std::string_view HXVantageChangeReasonTransitionFromStudyVC = "HXVantageChangeReasonTransitionFromStudyVC";

// Who announces the changes (the book view controller).
class HXVantageChangeMaster {
public:
    virtual ~HXVantageChangeMaster() = default;
    virtual void vantageWillChangeBy_reason(OBObject* initiator, const std::string& reason) = 0;           // "vantageWillChangeBy:reason:"
    virtual void vantageChangeWasCancelledBy_reason(OBObject* initiator, const std::string& reason) = 0;   // "vantageChangeWasCancelledBy:reason:"
    virtual void vantageDidChangeBy_reason(OBObject* initiator, const std::string& reason) = 0;            // "vantageDidChangeBy:reason:"
};

// Posts one of the three notifications, the initiator as object and the reason in the user info.
void HXPostVantageNotification(std::string_view name, OBObject* initiator, std::string_view reason);
// The reason a vantage notification carries; empty without one.
std::string HXVantageChangeReasonOfUserInfo(const class OBDictionary& userInfo);

void hxRegisterVantageChangeMasterProtocol(OBRegistry& r);
