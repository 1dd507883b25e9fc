#pragma once
// Shows a published post's bulletin in the music application's section:
// posts within half an hour of the newest bulletin's creation merge into it
// (types united, posts counted, its launch address cleared); otherwise the new
// one is posted and only the two newest earlier ones are kept.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class MediaSocialBulletin;
class OBRegistry;

inline constexpr std::string_view MediaSocialBulletinSectionIdentifier = "com.orivane.Music";

class MediaSocialBulletinCoordinator : public OBObject {
public:
    static Ref<MediaSocialBulletinCoordinator> init() { return adopt(new MediaSocialBulletinCoordinator()); }
    void updateWithBulletin(Ref<MediaSocialBulletin> bulletin);

    static std::optional<std::string> _localizedMessageForMediaTypes_numberOfPosts(const std::vector<std::string>& types, int64_t posts);
    static void obRegister(OBRegistry&);

private:
    MediaSocialBulletinCoordinator() = default;
};
