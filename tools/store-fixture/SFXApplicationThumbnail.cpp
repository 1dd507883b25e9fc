/*
 * Gives application items an icon URL and answers requests for that icon. addToItemDictionary
 * writes the URL that urlForItem builds, and answer serves the same picture for every item, since
 * it never looks at the id in the path.
 */
#include "tools/store-fixture/SFXApplicationThumbnail.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

// The prefix brings its own slashes, so base must not end in one: item 42 gives base followed by
// "/thumbnails/42.png".
std::string SFXApplicationThumbnail::urlForItem(const std::string& base, uint64_t itemId) {
    return base + std::string(prefix) + std::to_string(itemId) + ".png";
}

// Items of another kind, or with a thumbnail already named, are left unchanged.
void SFXApplicationThumbnail::addToItemDictionary(OBDictionary& item, const std::string& base, uint64_t itemId) {
    if (item[VSDownloadMetadataKeyKind].stringValue() != VSDownloadKindSoftwareApplication) return;
    if (item.contains(VSDownloadMetadataKeyThumbnailImageURL)) return;
    item.set(std::string(VSDownloadMetadataKeyThumbnailImageURL), urlForItem(base, itemId));
}

const std::string& SFXApplicationThumbnail::imageBytes() {
    // A 1x1 PNG.
    static const std::string png = [] {
        const unsigned char bytes[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
                                       0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
                                       0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                                       0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                                       0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // The length is passed explicitly because the data holds zero bytes, at which a plain C
        // string would end.
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }();
    return png;
}

// HEAD gets the same response object as GET, body included; other methods get 405.
OBTestHTTPResponse SFXApplicationThumbnail::answer(const OBTestHTTPRequest& request) {
    if (request.method != "GET" && request.method != "HEAD") return OBTestHTTPResponse::text("not allowed", 405);
    OBTestHTTPResponse r;
    r.contentType = "image/png";
    r.body = imageBytes();
    return r;
}
