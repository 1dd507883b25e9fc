#pragma once
// The media-social post a store client shares and the daemon sends: its
// description's keys (a dictionary, as it crosses the inter-process
// boundary), the attachment types, the external services and the upload
// errors the daemon answers with.

#include <cstdint>
#include <string_view>

// Every upload the daemon writes is of this kind.
inline constexpr std::string_view VSVDirectUploadKindZorbi = "VSVDirectUploadKindZorbi";
inline constexpr std::string_view VSVMediaSocialPostExternalServiceFacebook = "facebook";
inline constexpr std::string_view VSVMediaSocialPostExternalServiceTwitter = "twitter";
inline constexpr std::string_view VSVMediaSocialPostAuthorTypeUser = "VSVMediaSocialPostAuthorTypeUser";
inline constexpr std::string_view VSVMediaSocialPostAttachmentRelationshipCoverImage = "VSVMediaSocialPostAttachmentRelationshipCoverImage";
// The URL bag's dictionary of media-social endpoints ("createSocialPost", "activityStatus").
inline constexpr std::string_view VSVURLBagKeyVeltrune = "VSVURLBagKeyVeltrune";

enum VSVMediaSocialAttachmentType : int64_t {
    VSVMediaSocialAttachmentTypeNone = 0,
    VSVMediaSocialAttachmentTypeSong = 1,
    VSVMediaSocialAttachmentTypeImage = 2,
    VSVMediaSocialAttachmentTypeSoundBite = 3,
    VSVMediaSocialAttachmentTypeVideo = 4,
};

// The type identifier of a sound bite's own file format.
inline constexpr std::string_view VSVMediaSocialSoundBiteTypeIdentifier = "com.orivane.sonabel-format";

VSVMediaSocialAttachmentType VSVMediaSocialAttachmentTypeForTypeIdentifier(std::string_view typeIdentifier);
// The preferred MIME type and filename extension of a type identifier; empty when it has none.
std::string_view VSVMediaSocialMIMETypeForTypeIdentifier(std::string_view typeIdentifier);
std::string_view VSVMediaSocialFilenameExtensionForTypeIdentifier(std::string_view typeIdentifier);

// Keys of a post description (`postDescription` of a `VSVMediaSocialPostRequest`).
namespace VSVMediaSocialPostKey {
inline constexpr std::string_view AccountIdentifier = "accountIdentifier";
inline constexpr std::string_view SourceApplication = "sourceApplicationIdentifier";
inline constexpr std::string_view AuthorIdentifier = "authorIdentifier";
inline constexpr std::string_view AuthorType = "authorType";
inline constexpr std::string_view Text = "text";
inline constexpr std::string_view IsAttributed = "isAttributed";
inline constexpr std::string_view ContentItems = "contentItems";                 // [{identifier, type}]
inline constexpr std::string_view ExternalDestinations = "externalServiceDestinations";
inline constexpr std::string_view Attachments = "attachments";
}  // namespace VSVMediaSocialPostKey

// Keys of a content item, an external destination, an artist and an attachment.
namespace VSVMediaSocialItemKey {
inline constexpr std::string_view Identifier = "identifier";
inline constexpr std::string_view Type = "type";
inline constexpr std::string_view Name = "name";
inline constexpr std::string_view ServiceIdentifier = "serviceIdentifier";
inline constexpr std::string_view AccessToken = "accessToken";
inline constexpr std::string_view PageAccessToken = "pageAccessToken";
inline constexpr std::string_view PageIdentifier = "pageIdentifier";
inline constexpr std::string_view AlbumIdentifier = "albumIdentifier";
inline constexpr std::string_view AssetURL = "assetURL";
inline constexpr std::string_view AttachmentDescription = "attachmentDescription";
inline constexpr std::string_view CategoryName = "categoryName";
inline constexpr std::string_view Subtitle = "subtitle";
inline constexpr std::string_view Title = "title";
inline constexpr std::string_view TypeIdentifier = "typeIdentifier";
inline constexpr std::string_view IsExplicit = "isExplicitContent";
inline constexpr std::string_view PreviewFrameTime = "previewFrameTime";
inline constexpr std::string_view Artists = "artists";
inline constexpr std::string_view DeleteAfterUpload = "shouldDeleteAssetAfterUpload";
inline constexpr std::string_view ChildAttachments = "childAttachments";  // {relationship: attachment}
// Filled in by the daemon for a transferred attachment.
inline constexpr std::string_view AssetToken = "assetToken";
inline constexpr std::string_view AssetTokenType = "assetTokenType";
inline constexpr std::string_view UploadTime = "uploadTime";
}  // namespace VSVMediaSocialItemKey

// Upload errors of `VSErrorDomain`: the upload service or HTTP failed (the status under
// VSVMediaSocialHTTPStatusCodeKey), a local file is missing or unreadable, the account must sign in again.
inline constexpr int64_t VSErrorUploadFailed = 3;
inline constexpr int64_t VSErrorLocalFileUnreadable = 136;
inline constexpr int64_t VSErrorAuthenticationNeeded = 139;
// The same user-info key as the download pipeline's HTTP failures.
inline constexpr std::string_view VSVMediaSocialHTTPStatusCodeKey = "VSErrorHTTPStatusCodeKey";

class VSURLRequestProperties;
// The header fields every media-social request carries.
void VSVAddMediaSocialHeadersToURLRequestProperties(VSURLRequestProperties* properties);
