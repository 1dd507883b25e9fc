/*
 * Turns one shared thing, a book, one annotation or several, into the providers that serve the
 * separate activities. The factories set the share type, and expandedItemProviders() picks the
 * provider classes by it and by whether citations are allowed. pasteboardString() takes the
 * shorter path of building just a text provider and asking it for the copy activity's item.
 * Providers are made anew on each call, so the citation flag, annotations and pagination source
 * must be set before either method is called.
 */
#include "app/reader/sharing/DXAssetActivityItemProvider.h"

#include "app/reader/sharing/DXAnnotationFacebookActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationGenericTextActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationGroupHTMLActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationNearshareTextActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationTextActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationTwitterWeiboActivityItemProvider.h"
#include "app/reader/sharing/DXAssetFacebookActivityItemProvider.h"
#include "app/reader/sharing/DXAssetGenericTextActivityItemProvider.h"
#include "app/reader/sharing/DXAssetHTMLActivityItemProvider.h"
#include "app/reader/sharing/DXAssetTextActivityItemProvider.h"
#include "app/reader/sharing/DXAssetTwitterWeiboActivityItemProvider.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAssetActivityItemProvider);

// The share type stays at its default, the book, and citations stay disallowed until the caller
// allows them.
Ref<DXAssetActivityItemProvider> DXAssetActivityItemProvider::makeWithPropertySource(DXAssetActivityItemProviderPropertySource source) {
    Ref<DXAssetActivityItemProvider> p = adopt(new DXAssetActivityItemProvider());
    p->_propertySource = std::move(source);
    return p;
}

Ref<DXAssetActivityItemProvider> DXAssetActivityItemProvider::makeWithAnnotations_propertySource(
    std::vector<Ref<DXAnnotation>> annotations, DXAssetActivityItemProviderPropertySource source) {
    Ref<DXAssetActivityItemProvider> p = makeWithPropertySource(std::move(source));
    p->_annotations = std::move(annotations);
    p->_shareType = DXAssetActivityItemProviderShareTypeAnnotations;
    return p;
}

Ref<DXAssetActivityItemProvider> DXAssetActivityItemProvider::makeWithAnnotation_propertySource(
    Ref<DXAnnotation> annotation, DXAssetActivityItemProviderPropertySource source) {
    // The share type must be set after this call, which marks the item as several annotations;
    // otherwise a single annotation would get just the group HTML provider.
    Ref<DXAssetActivityItemProvider> p = makeWithAnnotations_propertySource({std::move(annotation)}, std::move(source));
    p->_shareType = DXAssetActivityItemProviderShareTypeAnnotation;
    return p;
}

template <class T>
Ref<T> DXAssetActivityItemProvider::annotationProvider(bool citationsAllowed) {
    Ref<T> p = DXAnnotationActivityItemProviderSource::activityItemProviderSourceWithAnnotations<T>(_annotations, _propertySource);
    p->setCitationsAllowed(citationsAllowed);
    // The pagination source is held weakly, so a book closed in the meantime gives a null pointer
    // here.
    p->setPaginationDataSource(_paginationDataSource.lock().get());
    return p;
}

OBArray DXAssetActivityItemProvider::expandedItemProviders() {
    using Source = DXAssetActivityItemProviderSource;
    switch (_shareType) {
        case DXAssetActivityItemProviderShareTypeBook:
            // A book's providers need just the property source; the citation flag plays no part in
            // this case.
            return {OBValue(Source::activityItemProviderWithPropertySource<DXAssetFacebookActivityItemProvider>(_propertySource)),
                    OBValue(Source::activityItemProviderWithPropertySource<DXAssetTwitterWeiboActivityItemProvider>(_propertySource)),
                    OBValue(Source::activityItemProviderWithPropertySource<DXAssetHTMLActivityItemProvider>(_propertySource)),
                    OBValue(Source::activityItemProviderWithPropertySource<DXAssetTextActivityItemProvider>(_propertySource)),
                    OBValue(Source::activityItemProviderWithPropertySource<DXAssetGenericTextActivityItemProvider>(_propertySource))};
        case DXAssetActivityItemProviderShareTypeAnnotations:
            // Several annotations are served by the HTML provider alone, which is told whether
            // quoting is allowed and gets no plain text companions.
            return {OBValue(annotationProvider<DXAnnotationGroupHTMLActivityItemProvider>(_citationsAllowed))};
        case DXAssetActivityItemProviderShareTypeAnnotation: {
            // Nothing to share: no quoting allowed and no note of the user's own.
            if (!_citationsAllowed && (_annotations.empty() || _annotations.front()->annotationNote().empty())) return {};
            OBArray providers{OBValue(annotationProvider<DXAnnotationGroupHTMLActivityItemProvider>(_citationsAllowed))};
            // Reached without citations just when the annotation has a note. The note can still go
            // out through the HTML provider, while the text and social providers are left out.
            if (!_citationsAllowed) return providers;
            providers.emplace_back(annotationProvider<DXAnnotationFacebookActivityItemProvider>(true));
            providers.emplace_back(annotationProvider<DXAnnotationTwitterWeiboActivityItemProvider>(true));
            providers.emplace_back(annotationProvider<DXAnnotationTextActivityItemProvider>(true));
            providers.emplace_back(annotationProvider<DXAnnotationNearshareTextActivityItemProvider>(true));
            providers.emplace_back(annotationProvider<DXAnnotationGenericTextActivityItemProvider>(true));
            return providers;
        }
        // setShareType() takes any integer, so a value outside the enum ends here with no
        // providers.
        default: return {};
    }
}

// Several annotations, or one that may not be quoted, give no string at all. The item is asked for
// directly, without a share sheet, hence the null controller.
std::optional<std::string> DXAssetActivityItemProvider::pasteboardString() {
    const std::string copy(VXActivityTypeCopyToPasteboard);
    if (_shareType == DXAssetActivityItemProviderShareTypeBook)
        return DXAssetActivityItemProviderSource::activityItemProviderWithPropertySource<DXAssetTextActivityItemProvider>(_propertySource)
            ->activityViewController_itemForActivityType(nullptr, copy)
            .stringValue();
    // Quoting permission is required here even if the annotation has a note, unlike in
    // expandedItemProviders(), which still offers the HTML provider for the note.
    if (_shareType == DXAssetActivityItemProviderShareTypeAnnotation && _citationsAllowed)
        return annotationProvider<DXAnnotationTextActivityItemProvider>(true)->activityViewController_itemForActivityType(nullptr, copy).stringValue();
    return std::nullopt;
}

void DXAssetActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetActivityItemProvider, OBObject>("DXAssetActivityItemProvider")
        .adopts("VXActivityItemSourceExpanding")
        .exposed("expandedItemProviders", &DXAssetActivityItemProvider::expandedItemProviders)
        // A string, or nil when there is none to copy.
        .method("pasteboardString", std::function<OBValue(OBObject*)>([](OBObject* self) {
                    // The cast relies on this method being registered for this class, so that self
                    // is one of its objects.
                    std::optional<std::string> text = static_cast<DXAssetActivityItemProvider*>(self)->pasteboardString();
                    return text ? OBValue(*text) : OBValue();
                }))
        .property("citationsAllowed", &DXAssetActivityItemProvider::areCitationsAllowed, &DXAssetActivityItemProvider::setCitationsAllowed)
        .property("shareType", &DXAssetActivityItemProvider::shareType, &DXAssetActivityItemProvider::setShareType);
}
