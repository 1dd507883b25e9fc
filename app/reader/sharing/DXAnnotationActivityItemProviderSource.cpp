#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

#include <algorithm>

OB_REGISTERS(DXAnnotationActivityItemProviderSource);

std::string DXAnnotationActivityItemProviderSource::truncatedAnnotationSelectedText(DXAnnotation* annotation) {
    if (!annotation) return {};
    std::string selected = annotation->annotationSelectedText();
    uint64_t length = 0;
    // Counts at most citationWordCountLimit() tokens and reports in length where that limit falls,
    // so the cut below lands at a token's end and not inside a word.
    tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength(selected, 0, citationWordCountLimit(), &length);
    return DXStringByCuttingAtLength(selected, length, DXShareLocalizedString("Share_Truncation_Ellipsis", "\u2026"));
}

std::string DXAnnotationActivityItemProviderSource::text() {
    // The emptiness test must come first, as back() on an empty vector is undefined.
    return _annotations.empty() ? std::string() : truncatedAnnotationSelectedText(_annotations.back().get());
}

std::string DXAnnotationActivityItemProviderSource::chapterTitleForAnnotation(DXAnnotation* annotation) {
    if (!annotation) return {};
    std::string own = annotation->chapterTitle();
    // The annotation's own title wins; the pagination source is asked only when there is none, and
    // without a source the title is empty.
    if (!own.empty()) return own;
    DXAnnotationPaginationDataSource* source = paginationDataSource();
    return source ? source->chapterTitleForAnnotation(annotation) : std::string();
}

std::string DXAnnotationActivityItemProviderSource::copyrightCitation() const {
    return citation() + "\n" + DXShareLocalizedString("Email_Material_Copyright", "This material may be protected by copyright.");
}

// Gives one span from the first to the last known page, gaps included: {10, 3} and {20, 2} give
// start 10 and end 22, so {10, 12}.
OBRange DXAnnotationActivityItemProviderSource::annotationsPageRange() {
    DXAnnotationPaginationDataSource* source = paginationDataSource();
    OBRange all{OBNotFound, 0};
    for (const Ref<DXAnnotation>& a : _annotations) {
        OBRange r = source ? source->pageRangeForAnnotation(a.get()) : OBRange{OBNotFound, 0};
        if (r.isNotFound()) continue;
        // The first known range is taken whole, because the OBNotFound placeholder must not enter
        // the min and max below.
        if (all.isNotFound()) {
            all = r;
            continue;
        }
        uint64_t start = std::min(all.location, r.location), end = std::max(all.location + all.length, r.location + r.length);
        all = {start, end - start};
    }
    return all;
}

void DXAnnotationActivityItemProviderSource::obRegister(OBRegistry& r) {
    // Declares the selectors a pagination source has to answer; they match the calls made above.
    r.protocol("DXAnnotationPaginationDataSource")
        .required<OBRange(DXAnnotation*)>("pageRangeForAnnotation:")
        .required<std::string(DXAnnotation*)>("chapterTitleForAnnotation:");
    r.def<DXAnnotationActivityItemProviderSource, DXAssetActivityItemProviderSource>("DXAnnotationActivityItemProviderSource")
        .property("citationsAllowed", &DXAnnotationActivityItemProviderSource::areCitationAllowed,
                  &DXAnnotationActivityItemProviderSource::setCitationsAllowed);
}
