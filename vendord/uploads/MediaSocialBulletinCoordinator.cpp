#include "vendord/uploads/MediaSocialBulletinCoordinator.h"

#include "platform/core/OBDate.h"
#include "platform/dispatch/OBClock.h"
#include "platform/core/OBRuntime.h"
#include "vendord/installs/bulletins/BulletinBoard.h"
#include "vendord/installs/bulletins/BulletinBoardSection.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"
#include "vendord/uploads/MediaSocialStrings.h"

#include <algorithm>

OB_REGISTERS(MediaSocialBulletinCoordinator);

namespace {

constexpr double kMergeWindow = 1800;

struct MessageKeys {
    const char* one;
    const char* more;
};

std::optional<MessageKeys> keysForType(const std::string& name) {
    if (name == "song") return MessageKeys{"BANNER_MESSAGE_SONG_ONE", "BANNER_MESSAGE_SONGS_PLURAL_%@"};
    if (name == "image") return MessageKeys{"BANNER_MESSAGE_IMAGE_ONE", "BANNER_MESSAGE_IMAGES_PLURAL_%@"};
    if (name == "soundbite") return MessageKeys{"BANNER_MESSAGE_SOUND_BITE_ONE", "BANNER_MESSAGE_SOUND_BITES_PLURAL_%@"};
    if (name == "video") return MessageKeys{"BANNER_MESSAGE_VIDEO_ONE", "BANNER_MESSAGE_VIDEOS_PLURAL_%@"};
    return std::nullopt;
}

void setTitles(MediaSocialBulletin* bulletin) {
    bulletin->setMessage(MediaSocialBulletinCoordinator::_localizedMessageForMediaTypes_numberOfPosts(bulletin->mediaTypes(),
                                                                                                       bulletin->numberOfPosts()));
    bulletin->setTitle(MediaSocialStrings::string("BANNER_TITLE"));
}

}  // namespace

std::optional<std::string> MediaSocialBulletinCoordinator::_localizedMessageForMediaTypes_numberOfPosts(const std::vector<std::string>& types,
                                                                                                      int64_t posts) {
    if (types.size() >= 2) return MediaSocialStrings::format("BANNER_MESSAGE_MULTI_TYPE_%@", {MediaSocialStrings::number(posts)});
    if (types.empty()) return std::nullopt;
    auto keys = keysForType(types.front());
    if (!keys) return std::nullopt;
    return posts == 1 ? MediaSocialStrings::string(keys->one) : MediaSocialStrings::format(keys->more, {MediaSocialStrings::number(posts)});
}

void MediaSocialBulletinCoordinator::updateWithBulletin(Ref<MediaSocialBulletin> bulletin) {
    BulletinBoardSection* section = BulletinBoard::bulletinBoard()->sectionWithIdentifier(std::string(MediaSocialBulletinSectionIdentifier));
    if (!section || !bulletin) return;
    std::vector<Ref<Bulletin>> existing = section->existingBulletins();
    std::stable_sort(existing.begin(), existing.end(), [](const Ref<Bulletin>& a, const Ref<Bulletin>& b) {
        return a->creationDate() > b->creationDate();
    });
    Ref<MediaSocialBulletin> newest = existing.empty() ? nullptr : obCast<MediaSocialBulletin>(existing.front());
    // Bulletins are dated by the dispatch clock.
    if (newest && OBClock::shared().date().timeIntervalSinceDate(newest->creationDate()) <= kMergeWindow) {
        std::vector<std::string> types = newest->mediaTypes();
        for (const std::string& type : bulletin->mediaTypes())
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        newest->setLaunchURL(nullptr);
        newest->setMediaTypes(std::move(types));
        newest->setNumberOfPosts(newest->numberOfPosts() + bulletin->numberOfPosts());
        newest->setMessage(_localizedMessageForMediaTypes_numberOfPosts(newest->mediaTypes(), newest->numberOfPosts()));
        section->updateBulletin(newest);
        return;
    }
    setTitles(bulletin.get());
    section->postBulletin(bulletin);
    for (size_t index = 2; index < existing.size(); ++index) section->removeBulletinWithRecordID(existing[index]->recordID());
}

void MediaSocialBulletinCoordinator::obRegister(OBRegistry& r) {
    r.def<MediaSocialBulletinCoordinator, OBObject>("MediaSocialBulletinCoordinator");
}
