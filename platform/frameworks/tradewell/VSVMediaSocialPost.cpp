/*
 * Maps the type identifier of shared media to its attachment kind, MIME type and filename
 * extension, and stamps the common headers on media-social requests. The three public lookups read
 * one constant table through the same search, so a new format needs just one new row. An
 * identifier without a row gives no kind and empty text.
 */
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"

#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <string>

namespace {

// The views point at string literals, so what the lookups return outlives any call and needs no
// copy.
struct TypeRow {
    std::string_view identifier;
    VSVMediaSocialAttachmentType type;
    std::string_view MIMEType;
    std::string_view extension;
};

// The type identifiers a share sheet hands over, with what the upload service is told of them.
constexpr TypeRow kTypes[] = {
    {"public.jpeg", VSVMediaSocialAttachmentTypeImage, "image/jpeg", "jpeg"},
    {"public.png", VSVMediaSocialAttachmentTypeImage, "image/png", "png"},
    {"public.heic", VSVMediaSocialAttachmentTypeImage, "image/heic", "heic"},
    {"com.compuserve.gif", VSVMediaSocialAttachmentTypeImage, "image/gif", "gif"},
    {"public.image", VSVMediaSocialAttachmentTypeImage, "", ""},
    {"public.mp3", VSVMediaSocialAttachmentTypeSong, "audio/mpeg", "mp3"},
    {"public.mpeg-4-audio", VSVMediaSocialAttachmentTypeSong, "audio/mp4", "m4a"},
    {"public.aiff-audio", VSVMediaSocialAttachmentTypeSong, "audio/aiff", "aiff"},
    {"com.microsoft.waveform-audio", VSVMediaSocialAttachmentTypeSong, "audio/wav", "wav"},
    {"public.audio", VSVMediaSocialAttachmentTypeSong, "", ""},
    {VSVMediaSocialSoundBiteTypeIdentifier, VSVMediaSocialAttachmentTypeSoundBite, "audio/x-snb", "snb"},
    {"public.mpeg-4", VSVMediaSocialAttachmentTypeVideo, "video/mp4", "mp4"},
    {"com.orivane.quicktime-movie", VSVMediaSocialAttachmentTypeVideo, "video/quicktime", "mov"},
    {"public.movie", VSVMediaSocialAttachmentTypeVideo, "", ""},
    {"public.video", VSVMediaSocialAttachmentTypeVideo, "", ""},
};

// The match is exact and knows no type hierarchy: an unlisted image format doesn't fall back to
// the "public.image" row but gives null.
const TypeRow* rowFor(std::string_view identifier) {
    for (const TypeRow& row : kTypes)
        if (row.identifier == identifier) return &row;
    return nullptr;
}

}  // namespace

VSVMediaSocialAttachmentType VSVMediaSocialAttachmentTypeForTypeIdentifier(std::string_view typeIdentifier) {
    const TypeRow* row = rowFor(typeIdentifier);
    return row ? row->type : VSVMediaSocialAttachmentTypeNone;
}

std::string_view VSVMediaSocialMIMETypeForTypeIdentifier(std::string_view typeIdentifier) {
    // An empty result has two causes: the identifier has no row, or its row is a general one such
    // as "public.audio", which has a kind but no single format. The attachment kind tells them
    // apart.
    const TypeRow* row = rowFor(typeIdentifier);
    return row ? row->MIMEType : std::string_view();
}

std::string_view VSVMediaSocialFilenameExtensionForTypeIdentifier(std::string_view typeIdentifier) {
    const TypeRow* row = rowFor(typeIdentifier);
    return row ? row->extension : std::string_view();
}

void VSVAddMediaSocialHeadersToURLRequestProperties(VSURLRequestProperties* properties) {
    // A null properties object is accepted and left alone, so callers need no check of their own.
    if (!properties) return;
    // The value comes first and the field name second, in both calls.
    properties->setValue_forHTTPHeaderField("1", "X-Orivane-MediaSocial-Version");
    properties->setValue_forHTTPHeaderField("application/json", "Accept");
}
