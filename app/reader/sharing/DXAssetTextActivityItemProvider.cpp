/*
 * Builds the plain text of a book share by joining the inherited check-out line and a store link.
 * The type check is virtual, so a subclass can serve other activities with the same text.
 */
#include "app/reader/sharing/DXAssetTextActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"

OB_REGISTERS(DXAssetTextActivityItemProvider);

std::vector<std::string> DXAssetTextActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypeMessage), std::string(VXActivityTypeCopyToPasteboard)};
}

OBValue DXAssetTextActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(obClassName(obClass()));
}

OBValue DXAssetTextActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    setActivityType(type);
    if (!supportsActivityType(type)) return {};
    std::string text = checkOutBookWithShortCitationWithCharacterLimit(kDXActivityItemProviderUnlimited);
    // The line is made without a limit and the link added afterwards, so the link is never cut.
    // Without a store id or a usable link the line goes out alone, with no trailing space.
    if (isStoreAsset())
        if (Ref<OBURL> link = storeUrlPreferShort()) text += " " + link->absoluteString();
    return OBValue(text);
}

void DXAssetTextActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetTextActivityItemProvider, DXAssetActivityItemProviderSource>("DXAssetTextActivityItemProvider")
        .adopts("VXActivityItemSource");
}
