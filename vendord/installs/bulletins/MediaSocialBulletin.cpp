/*
 * Adds media types and a post count to what Bulletin stores, under the keys "mt" and "pnum".
 * Reading and writing both run the base class's part first, so the two directions must keep the
 * same keys.
 */
#include "vendord/installs/bulletins/MediaSocialBulletin.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(MediaSocialBulletin);

Ref<MediaSocialBulletin> MediaSocialBulletin::initWithBulletinDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<MediaSocialBulletin> bulletin = init();
    bulletin->takeBulletinDictionary(dictionary.dictionary());
    return bulletin;
}

void MediaSocialBulletin::takeBulletinDictionary(const OBDictionary& d) {
    Bulletin::takeBulletinDictionary(d);
    if (d["mt"].isArray()) {
        // Cleared only once an array is found; a missing or mistyped "mt" leaves the types as they
        // were.
        _mediaTypes.clear();
        for (const OBValue& type : d["mt"].array())
            if (type.isString()) _mediaTypes.push_back(type.string());
    }
    // Goes through the setter, so a stored 0 or negative count becomes 1.
    if (d["pnum"].isNumber()) setNumberOfPosts(d["pnum"].longLongValue());
}

OBDictionary MediaSocialBulletin::copyBulletinDictionary() const {
    OBDictionary d = Bulletin::copyBulletinDictionary();
    OBArray types;
    for (const auto& type : _mediaTypes) types.push_back(OBValue(type));
    d.set("mt", std::move(types));
    d.set("pnum", _numberOfPosts);
    return d;
}

void MediaSocialBulletin::obRegister(OBRegistry& r) { r.def<MediaSocialBulletin, Bulletin>("MediaSocialBulletin"); }
