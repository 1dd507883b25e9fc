/*
 * Builds the text and link items for posting one annotation's quotation to Twitter or Weibo. The
 * limit and the text share one attribution format, so the space reserved for the link matches what
 * is later appended. Both depend on storeShortUrl(), whose first answer is kept, so they agree on
 * whether the link is in the text.
 */
#include "app/reader/sharing/DXAnnotationTwitterWeiboActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"

OB_REGISTERS(DXAnnotationTwitterWeiboActivityItemProvider);

namespace {
std::string attribution(const std::string& text, const std::string& link) {
    return obStringWithFormat(DXShareLocalizedString("Twitter_Attribution", "%@ %@"), text, link);
}
}  // namespace

std::vector<std::string> DXAnnotationTwitterWeiboActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypePostToTwitter), std::string(VXActivityTypePostToWeibo)};
}

// The attribution is measured with an empty quotation, so a translated format is counted too. With
// the format "%@ %@" and a 20-unit short link, 21 units are used and 138 - 21 = 117 remain;
// without a short link, 113 - 1 = 112.
uint64_t DXAnnotationTwitterWeiboActivityItemProvider::characterLimit() {
    if (!isStoreAsset()) return 138;  // 140 less the quotation marks
    Ref<OBURL> shortLink = storeShortUrl();
    std::string link = shortLink ? shortLink->absoluteString() : std::string();
    uint64_t used = obUTF16Length(attribution("", link));
    uint64_t room = link.empty() ? 113 : 138;  // without a short link the full one goes as its own item (25)
    // The subtraction is unsigned, so an attribution longer than the room must give 0 instead of
    // wrapping to a huge limit.
    return room > used ? room - used : 0;
}

std::string DXAnnotationTwitterWeiboActivityItemProvider::text() {
    std::string quoted = DXAnnotationSocialActivityItemProvider::text();
    if (!isStoreAsset()) return quoted;
    Ref<OBURL> shortLink = storeShortUrl();
    return attribution(quoted, shortLink ? shortLink->absoluteString() : std::string());
}

OBArray DXAnnotationTwitterWeiboActivityItemProvider::expandedItemProviders() {
    OBArray items{OBValue(blockItemProvider(kVXUTITypeText, [](DXAssetActivityItemProviderSource& self) {
        return OBValue(static_cast<DXAnnotationTwitterWeiboActivityItemProvider&>(self).text());
    }))};
    if (isStoreAsset())
        items.emplace_back(blockItemProvider(kVXUTITypeURL, [](DXAssetActivityItemProviderSource& self) {
            // Decided when the item is asked for, not when the list is built; returning a link
            // here as well would post it twice.
            if (self.storeShortUrl()) return OBValue();  // already in the text
            Ref<OBURL> url = self.storeUrl();
            return url ? OBValue(url) : OBValue();
        }));
    return items;
}

void DXAnnotationTwitterWeiboActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationTwitterWeiboActivityItemProvider, DXAnnotationSocialActivityItemProvider>("DXAnnotationTwitterWeiboActivityItemProvider")
        .adopts("VXActivityItemSourceExpanding")
        .exposed("expandedItemProviders", &DXAnnotationTwitterWeiboActivityItemProvider::expandedItemProviders);
}
