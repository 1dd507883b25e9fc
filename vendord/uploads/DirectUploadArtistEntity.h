#pragma once
// One artist credited on an upload ("artist" of the uploads database).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class DirectUploadArtistEntity : public VSSQLiteEntityOf<DirectUploadArtistEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // "artist_id" and "name" of an artist ({identifier, name}), each only when not empty.
    static OBDictionary newEntityValuesWithMediaSocialArtist(const OBValue& artist);
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DirectUploadArtistEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
