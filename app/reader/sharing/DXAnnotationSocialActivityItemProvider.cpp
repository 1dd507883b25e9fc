/*
 * Prepares the selected text for social posts, cut to a length that a subclass can set through
 * characterLimit and then put in quotation marks.
 */
#include "app/reader/sharing/DXAnnotationSocialActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

OB_REGISTERS(DXAnnotationSocialActivityItemProvider);

std::vector<std::string> DXAnnotationSocialActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypePostToFacebook), std::string(VXActivityTypePostToTwitter), std::string(VXActivityTypePostToWeibo)};
}

std::string DXAnnotationSocialActivityItemProvider::text() {
    // The base class is named explicitly, as a plain text() would call this method again without
    // end. Cutting comes before quoting so that the closing mark is not cut off; the limit
    // therefore covers the text without its marks.
    std::string quoted = stringByTruncatingToLength_options_truncationString(DXAnnotationActivityItemProviderSource::text(), characterLimit(), 0,
                                                                           DXShareLocalizedString("Email_Ellipsis", "\u2026"));
    return stringByEnclosingInQuotes(quoted);
}

void DXAnnotationSocialActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationSocialActivityItemProvider, DXAnnotationActivityItemProviderSource>("DXAnnotationSocialActivityItemProvider");
}
