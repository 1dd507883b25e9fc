#pragma once
// A bulletin of the media-social section: also the media types it is about and
// how many posts it stands for.

#include "vendord/installs/bulletins/Bulletin.h"

#include <vector>

class MediaSocialBulletin : public Bulletin {
public:
    static Ref<MediaSocialBulletin> init() { return adopt(new MediaSocialBulletin()); }
    static Ref<MediaSocialBulletin> initWithBulletinDictionary(const OBValue& dictionary);
    OBDictionary copyBulletinDictionary() const override;

    const std::vector<std::string>& mediaTypes() const noexcept { return _mediaTypes; }
    void setMediaTypes(std::vector<std::string> types) { _mediaTypes = std::move(types); }
    int64_t numberOfPosts() const noexcept { return _numberOfPosts; }
    void setNumberOfPosts(int64_t count) noexcept { _numberOfPosts = count < 1 ? 1 : count; }

    static void obRegister(OBRegistry&);

protected:
    void takeBulletinDictionary(const OBDictionary& dictionary) override;

private:
    MediaSocialBulletin() = default;
    std::vector<std::string> _mediaTypes;
    int64_t _numberOfPosts = 1;
};
