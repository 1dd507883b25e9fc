#pragma once
// A transferred attachment of a post as the post operation sends it: the
// attachment's own fields, the asset token the upload service returned, when
// the transfer ended, and its children (a cover image) by relationship.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OBRegistry;

struct MediaSocialPostArtist {
    std::string identifier;
    std::string name;
};

struct MediaSocialPostAttachmentValues {
    std::string albumIdentifier, assetURL, attachmentDescription, categoryName, subtitle, title, typeIdentifier;
    bool isExplicitContent = false;
    double previewFrameTime = 0;
    std::vector<MediaSocialPostArtist> artists;
    std::string assetToken, assetTokenType;
    double uploadTime = 0;  // Unix seconds
};

class MediaSocialPostAttachment : public OBObject, public MediaSocialPostAttachmentValues {
public:
    static Ref<MediaSocialPostAttachment> init() { return adopt(new MediaSocialPostAttachment()); }
    // The children are copied too.
    Ref<MediaSocialPostAttachment> copy() const;

    int64_t attachmentType() const;
    const std::vector<std::pair<std::string, Ref<MediaSocialPostAttachment>>>& childAttachments() const noexcept {
        return _children;
    }
    void addChildAttachment(std::string relationship, Ref<MediaSocialPostAttachment> child) {
        _children.emplace_back(std::move(relationship), std::move(child));
    }
    // The child under the relationship, or null.
    MediaSocialPostAttachment* childForRelationship(std::string_view relationship) const;

    static void obRegister(OBRegistry&);

private:
    MediaSocialPostAttachment() = default;
    MediaSocialPostAttachment(const MediaSocialPostAttachment& other)
        : OBObject(), MediaSocialPostAttachmentValues(other), _children(other._children) {}
    std::vector<std::pair<std::string, Ref<MediaSocialPostAttachment>>> _children;
};
