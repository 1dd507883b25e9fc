/*
 * Splits a Facebook share into separate items: the quote as plain text, the citation as HTML and,
 * for a store asset, the store link. Each item is a block that works on the provider handed to it,
 * so its content is computed when the block runs and not when the list is built. The order of the
 * list is text, HTML, link.
 */
#include "app/reader/sharing/DXAnnotationFacebookActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

OB_REGISTERS(DXAnnotationFacebookActivityItemProvider);

std::vector<std::string> DXAnnotationFacebookActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypePostToFacebook)};
}

OBArray DXAnnotationFacebookActivityItemProvider::expandedItemProviders() {
    // The cast is unchecked, so the block may only run with a provider of this class. The quote is
    // typed as plain text and therefore not escaped.
    OBArray items{OBValue(blockItemProvider(kVXUTITypeText, [](DXAssetActivityItemProviderSource& self) {
                      return OBValue(static_cast<DXAnnotationFacebookActivityItemProvider&>(self).text() + "\n");
                  })),
                  OBValue(blockItemProvider(kVXUTITypeHTML, [](DXAssetActivityItemProviderSource& self) {
                      // Each piece is escaped on its own, so a title such as Emma <1815> stays
                      // text in the HTML item.
                      return OBValue(DXEscapedHTMLString(DXShareLocalizedString("Email_Excerpt_from", "Excerpt From") + ":") + "\n" +
                                     DXEscapedHTMLString(self.citation()) + "\n" +
                                     DXEscapedHTMLString(DXShareLocalizedString("Email_Material_Copyright",
                                                                                "This material may be protected by copyright.")));
                  }))};
    // Other assets expand to two items instead of three.
    if (isStoreAsset())
        items.emplace_back(blockItemProvider(kVXUTITypeURL, [](DXAssetActivityItemProviderSource& self) {
            Ref<OBURL> url = self.storeUrl();
            // A missing address becomes a null value, not a value that wraps an empty reference.
            return url ? OBValue(url) : OBValue();
        }));
    return items;
}

void DXAnnotationFacebookActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationFacebookActivityItemProvider, DXAnnotationSocialActivityItemProvider>("DXAnnotationFacebookActivityItemProvider")
        .adopts("VXActivityItemSourceExpanding")
        .exposed("expandedItemProviders", &DXAnnotationFacebookActivityItemProvider::expandedItemProviders);
}
