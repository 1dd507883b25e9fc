#include "vendord/installs/updates/SoftwareUpdateBulletinInfo.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"

#include "vendord/installs/bulletins/Bulletin.h"

OB_REGISTERS(SoftwareUpdateBulletinInfo);

namespace {
// A text of the store services' string table, empty when it has none.
std::string storeServicesText(std::string_view key) {
    std::string text = OBBundle::bundleForClass(obClassNamed("VSItem"))->localizedStringForKey(key, " ");
    return text == " " ? std::string() : text;
}

std::string joined(const std::vector<std::string>& titles) {
    std::string text;
    for (const auto& title : titles) text += (text.empty() ? "" : ", ") + title;
    return "(" + text + ")";
}
}  // namespace

std::string SoftwareUpdateBulletinInfo::messageForTitles(const std::vector<std::string>& titles) {
    // The titles are arguments, never formats.
    if (titles.size() == 1) return obStringWithFormat(storeServicesText("UPDATE_NOTIFICATION_ONE_%@"), titles[0]);
    if (titles.size() == 2) return obStringWithFormat(storeServicesText("UPDATE_NOTIFICATION_TWO_%@_%@"), titles[0], titles[1]);
    return obStringWithFormat(storeServicesText("UPDATE_NOTIFICATION_PLURAL_%@_%ld"), titles[0], int64_t(titles.size()) - 1);
}

Ref<Bulletin> SoftwareUpdateBulletinInfo::newBulletin() const {
    std::vector<std::string> titles = _unreadTitles;
    titles.insert(titles.end(), _readTitles.begin(), _readTitles.end());
    if (titles.empty()) return nullptr;
    Ref<Bulletin> bulletin = Bulletin::bulletinWithTitle_message(storeServicesText("UPDATE_NOTIFICATION_TITLE"), messageForTitles(titles));
    bulletin->setLaunchURL(OBURL::URLWithString(launchURL));
    return bulletin;
}

std::string SoftwareUpdateBulletinInfo::description() const {
    return OBObject::description() + ": Unread: " + joined(_unreadTitles) + ", Read: " + joined(_readTitles);
}

void SoftwareUpdateBulletinInfo::obRegister(OBRegistry& r) {
    r.def<SoftwareUpdateBulletinInfo, OBObject>("SoftwareUpdateBulletinInfo")
        .exposed("hasUnreadTitles", &SoftwareUpdateBulletinInfo::hasUnreadTitles);
}
