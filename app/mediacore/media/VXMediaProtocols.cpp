/*
 * Describes the two media protocols to the runtime as lists of required messages with their
 * signatures, and compares an object against such a list by selector name. Registration has to
 * come first, because the check looks the protocol up by its name. From there a recursive walk
 * gathers the names the object does not respond to, and the check turns a non-empty list into one
 * report and a false result.
 */
#include "VXMediaProtocols.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/media/OBMediaTime.h"
#include "platform/ui/UXImage.h"

#include <optional>

namespace {

// Parents are walked before the protocol's own methods, so inherited names come first in the list.
// Nothing removes duplicates: a message required by both a parent and its child is listed twice
// when unanswered.
void collectUnanswered(const OBObject* object, const OBProtocol* protocol, std::vector<std::string>& out) {
    for (const OBProtocol* parent : protocol->parents()) collectUnanswered(object, parent, out);
    // Optional messages and class messages are passed over, since an instance is not obliged to
    // answer them.
    for (const OBMethodDescription& m : protocol->methods())
        if (m.required && m.instance && !obRespondsToSelector(object, m.selector)) out.push_back(m.selector.name());
}

}  // namespace

void VXRegisterMediaProtocols(OBRegistry& r) {
    r.protocol(VXMediaItemProtocol)
        .required<std::string()>("title")
        .required<std::string()>("author")
        .required<Ref<UXImage>()>("artwork")
        .required<Ref<OBURL>()>("assetURL")
        .required<std::optional<OBDictionary>()>("nowPlayingInfo")
        .required<double()>("bookmarkTime")
        .required<double()>("duration")
        .required<void(double)>("setDuration:")
        .required<double()>("currentTime")
        .required<void(double)>("setCurrentTime:")
        .required<OBDictionary()>("userInfo")
        .required<void(OBDictionary)>("setUserInfo:")
        .required<std::vector<Ref<OBObject>>()>("chapters")
        .required<std::vector<Ref<OBObject>>()>("timeChapters")
        .required<std::vector<Ref<OBObject>>()>("metadataChapters")
        .required<OBDate()>("dateLastOpened");
    r.protocol(VXMediaChapterProtocol)
        .required<Ref<OBObject>(double)>("artworkCatalogForTime:")
        .required<void()>("incrementPlayCountForPlayingToEnd")
        .required<bool(double)>("incrementPlayCountForStopTime:")
        .required<std::string()>("title")
        .required<std::string()>("customTitle")
        .required<std::string()>("bookTitle")
        .required<Ref<UXImage>()>("artwork")
        .required<OBMediaTimeRange()>("mediaTimeRange")
        .required<OBMediaTimeRange()>("assetTimeRange")
        .required<Ref<OBURL>()>("assetURL")
        .required<Ref<OBURL>()>("externalURL")
        .required<int32_t()>("type")
        .required<int32_t()>("metadataType")
        .required<bool()>("hasAlternateArtwork")
        .required<OBDate()>("dateLastOpened")
        .required<void(OBDate)>("setDateLastOpened:")
        .required<OBValue()>("persistentID")
        .required<uint64_t()>("albumTrackNumber")
        .required<uint64_t()>("albumTrackCount");
}

std::vector<std::string> VXUnansweredRequiredMessages(const OBObject* object, std::string_view protocol) {
    std::vector<std::string> out;
    const OBProtocol* p = obProtocolNamed(protocol);
    // A null object or an unknown protocol name gives an empty list, which looks the same as an
    // object that answers everything.
    if (object && p) collectUnanswered(object, p, out);
    return out;
}

bool VXCheckAnswersProtocol(const OBObject* object, std::string_view protocol, const char* method) {
    if (!obConformsToProtocol(object, protocol)) return true;  // only a class that claims it is held to it
    const std::vector<std::string> missing = VXUnansweredRequiredMessages(object, protocol);
    if (missing.empty()) return true;
    std::string names;
    // The separator is chosen before the name is appended, so two missing names give "title,
    // author" with no leading comma.
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    // The protocol name is a string_view and need not end in a zero byte, hence the explicit
    // length with %.*s.
    OB_REPORT(method, "%s claims %.*s but does not answer %s", obClassNameOf(object).c_str(), int(protocol.size()),
              protocol.data(), names.c_str());
    return false;
}
