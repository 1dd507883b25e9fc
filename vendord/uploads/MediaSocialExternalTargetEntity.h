#pragma once
// One service a post is shared to ("external_target" of the uploads
// database). Its two token columns are sealed (DirectUploadSecretBox).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

inline constexpr int64_t MediaSocialExternalServiceTypeOther = 0;
inline constexpr int64_t MediaSocialExternalServiceTypeFacebook = 1;
inline constexpr int64_t MediaSocialExternalServiceTypeTwitter = 2;

class MediaSocialExternalTargetEntity : public VSSQLiteEntityOf<MediaSocialExternalTargetEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // The columns of a destination ({serviceIdentifier, accessToken, pageAccessToken, pageIdentifier});
    // the tokens sealed. A token that cannot be sealed is left out.
    static OBDictionary newEntityValuesWithMediaSocialExternalDestination(const OBValue& destination);
    // The destination back, tokens opened.
    OBValue externalDestination();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<MediaSocialExternalTargetEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
