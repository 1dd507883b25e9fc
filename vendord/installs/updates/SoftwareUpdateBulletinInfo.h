#pragma once
// The titles of the updates installed on one day, read and unread, and the
// bulletin that announces them.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class Bulletin;
class OBRegistry;

class SoftwareUpdateBulletinInfo : public OBObject {
public:
    static constexpr std::string_view launchURL = "mdxs-appss://?action=updates";

    static Ref<SoftwareUpdateBulletinInfo> init() { return adopt(new SoftwareUpdateBulletinInfo()); }
    void addReadTitle(std::string title) { _readTitles.push_back(std::move(title)); }
    void addUnreadTitle(std::string title) { _unreadTitles.push_back(std::move(title)); }
    bool hasUnreadTitles() const noexcept { return !_unreadTitles.empty(); }
    // The day's bulletin: the unread titles first; none without a title.
    Ref<Bulletin> newBulletin() const;
    // The message of these titles in the store's texts.
    static std::string messageForTitles(const std::vector<std::string>& titles);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    SoftwareUpdateBulletinInfo() = default;
    std::vector<std::string> _readTitles;
    std::vector<std::string> _unreadTitles;
};
