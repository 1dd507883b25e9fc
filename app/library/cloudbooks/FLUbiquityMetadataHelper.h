#pragma once
// A cloud book file carries its library metadata as extended attributes, so a
// device that sees only the file can show the book. Here: the attribute names,
// and the clearing of them when a book moves back to local storage.

#include "platform/core/OBObject.h"

#include <string_view>

class OBURL;

inline constexpr std::string_view FLUbiquityExtendedAttributeNamePluginAssetId = "com.orivane.Folians.assetID";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameTitle = "com.orivane.Folians.title";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameGenre = "com.orivane.Folians.genre";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameAuthor = "com.orivane.Folians.author";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameExplicit = "com.orivane.Folians.explicit";
// Not an attribute: the key of the thumbnail in the metadata dictionary of a read.
inline constexpr std::string_view FLUbiquityExtendedAttributeNameThumbnail = "com.orivane.Folians.thumbnail";

class FLUbiquityMetadataHelper : public OBObject {
public:
    static Ref<FLUbiquityMetadataHelper> make() { return adopt(new FLUbiquityMetadataHelper()); }

    // "clearUbiquityMetadataForURL:": removes the five attributes (cloud-syncable), in order; the
    // file's thumbnail resource stays.
    void clearUbiquityMetadataForURL(OBURL* url);

    static void obRegister(OBRegistry&);

private:
    FLUbiquityMetadataHelper() = default;
};
