#include "app/reader/sharing/DXAnnotationTextActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

OB_REGISTERS(DXAnnotationTextActivityItemProvider);

std::vector<std::string> DXAnnotationTextActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypeMessage), std::string(VXActivityTypeCopyToPasteboard)};
}

OBValue DXAnnotationTextActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(obClassName(obClass()));
}

// The Nearshare provider writes this same text to its file, so a change here alters both.
std::string DXAnnotationTextActivityItemProvider::excerptText() {
    std::string t = text();
    // Words are counted, not characters: "Call me Ishmael" has three and is returned without
    // quotation marks or source, while a fourth word brings in the full form.
    if (obTokenRanges(t, OBTokenUnit::Word).size() <= 3) return t;
    std::string item = stringByEnclosingInQuotes(t) + "\n\n" + DXShareLocalizedString("Email_Excerpt_from", "Excerpt From") + ": " +
                       citation() + "\n" + DXShareLocalizedString("Email_Material_Copyright", "This material may be protected by copyright.");
    // The link paragraph is added only when a URL exists and is not empty, so the invitation never
    // appears without an address after it.
    if (isStoreAsset())
        if (Ref<OBURL> link = storeUrlPreferShort(); link && !link->absoluteString().empty())
            item += "\n\n" +
                    (isAudiobook() ? DXShareLocalizedString("Share_Check_Out_Store_Audiobook", "Check out this audiobook on the Folians Store: ")
                                   : DXShareLocalizedString("Share_Check_Out_Store_Book", "Check out this book on the Folians Store: ")) +
                    link->absoluteString();
    return item;
}

OBValue DXAnnotationTextActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    setActivityType(type);
    // The excerpt is composed only for a supported type; otherwise the value is empty.
    return supportsActivityType(type) ? OBValue(excerptText()) : OBValue();
}

void DXAnnotationTextActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationTextActivityItemProvider, DXAnnotationActivityItemProviderSource>("DXAnnotationTextActivityItemProvider")
        .adopts("VXActivityItemSource");
}
