/*
 * Describes the table of artists credited on uploads and turns a client's artist dictionary into
 * column values for a new row.
 */
#include "vendord/uploads/DirectUploadArtistEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/uploads/UploadsEntityDescription.h"

OB_REGISTERS(DirectUploadArtistEntity);

const VSSQLiteEntityDescription* DirectUploadArtistEntity::entityClass() {
    // Built on the first call and shared by later ones, so the pointer stays valid for the life of
    // the process.
    static const VSSQLiteEntityDescription* description = UploadsEntityDescription<DirectUploadArtistEntity>(
        "DirectUploadArtistEntity", "artist", {"pid", "upload_id", "artist_id", "order_index", "name"});
    return description;
}

OBDictionary DirectUploadArtistEntity::newEntityValuesWithMediaSocialArtist(const OBValue& artist) {
    OBDictionary values;
    const OBValue& identifier = artist[VSVMediaSocialItemKey::Identifier];
    const OBValue& name = artist[VSVMediaSocialItemKey::Name];
    // A value of another type is left out just like an empty one: {identifier: 7, name: "Duo"}
    // gives only "name".
    if (identifier.isString() && !identifier.string().empty()) values.set("artist_id", identifier);
    if (name.isString() && !name.string().empty()) values.set("name", name);
    return values;
}

void DirectUploadArtistEntity::obRegister(OBRegistry& r) {
    r.def<DirectUploadArtistEntity, VSSQLiteEntity>("DirectUploadArtistEntity");
}
