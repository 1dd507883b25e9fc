/*
 * Extends the anchor location with a document path and can split a combined "path#anchor" string
 * into the two. The factories all end in the one taking ordinal, anchor and path.
 */
#include "app/reader/bookmodel/FLAnchorPathLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAnchorPathLocation);

// Starts at -1, unlike the base class's make(), which starts at 0, a real ordinal.
Ref<FLAnchorPathLocation> FLAnchorPathLocation::make() { return makeWithOrdinal_anchor_andPath(-1, {}, {}); }

Ref<FLAnchorPathLocation> FLAnchorPathLocation::makeWithPath(std::string_view pathWithFragment) {
    // For "text/ch1.xhtml#p3" the hash is at 14, giving the path from 0 to 13 and the anchor "p3".
    // A later "#" stays in the anchor, "#p3" gives an empty path, and a closing "#" an empty
    // anchor.
    size_t hash = pathWithFragment.find('#');
    if (hash == std::string_view::npos) return makeWithOrdinal_anchor_andPath(-1, {}, std::string(pathWithFragment));
    return makeWithOrdinal_anchor_andPath(-1, std::string(pathWithFragment.substr(hash + 1)),
                                          std::string(pathWithFragment.substr(0, hash)));
}

Ref<FLAnchorPathLocation> FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(int64_t ordinal, std::string anchor,
                                                                             std::string path) {
    return adopt(new FLAnchorPathLocation(ordinal, std::move(anchor), std::move(path)));
}

void FLAnchorPathLocation::describeFields(FLLocationFields& fields) {
    // The inherited levels come first, then this one with the path.
    FLAnchorLocation::describeFields(fields);
    fields.level("FLAnchorPathLocation");
    fields.text(FLAnchorPathLocationPathKey, _path);
}

void FLAnchorPathLocation::obRegister(OBRegistry& r) {
    r.def<FLAnchorPathLocation, FLAnchorLocation>("FLAnchorPathLocation")
        .method("path", std::function<OBValue(OBObject*)>([](OBObject* self) {
                    return stringOrNull(static_cast<FLAnchorPathLocation*>(self)->_path);
                }))
        .exposed("setPath:", &FLAnchorPathLocation::setPath);
    registerLocationClass("FLAnchorPathLocation", factoryOf<FLAnchorPathLocation>());
}
