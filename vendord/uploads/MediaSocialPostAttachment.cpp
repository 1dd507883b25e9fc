#include "vendord/uploads/MediaSocialPostAttachment.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"

OB_REGISTERS(MediaSocialPostAttachment);

Ref<MediaSocialPostAttachment> MediaSocialPostAttachment::copy() const {
    Ref<MediaSocialPostAttachment> copy = adopt(new MediaSocialPostAttachment(*this));
    for (auto& [relationship, child] : copy->_children) child = child->copy();
    return copy;
}

int64_t MediaSocialPostAttachment::attachmentType() const { return VSVMediaSocialAttachmentTypeForTypeIdentifier(typeIdentifier); }

MediaSocialPostAttachment* MediaSocialPostAttachment::childForRelationship(std::string_view relationship) const {
    for (const auto& [name, child] : _children)
        if (name == relationship) return child.get();
    return nullptr;
}

void MediaSocialPostAttachment::obRegister(OBRegistry& r) { r.def<MediaSocialPostAttachment, OBObject>("MediaSocialPostAttachment"); }
