#pragma once
// The one item a sharing screen hands the share sheet controller: a book, one
// annotation or several, with the caller's property source. It stands for the
// providers that serve each activity, and gives the text the readers' copy
// commands put on the pasteboard.

#include "app/reader/sharing/DXAssetActivityItemProviderPropertySource.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <optional>
#include <vector>

class DXAnnotationPaginationDataSource;

enum DXAssetActivityItemProviderShareType : int32_t {
    DXAssetActivityItemProviderShareTypeAnnotation = 0,
    DXAssetActivityItemProviderShareTypeAnnotations = 1,
    DXAssetActivityItemProviderShareTypeBook = 2,
};

class DXAssetActivityItemProvider : public OBObject, public VXActivityItemSourceExpanding {
public:
    // "initWithPropertySource:": the whole book.
    static Ref<DXAssetActivityItemProvider> makeWithPropertySource(DXAssetActivityItemProviderPropertySource source);
    // "initWithAnnotations:propertySource:"
    static Ref<DXAssetActivityItemProvider> makeWithAnnotations_propertySource(std::vector<Ref<DXAnnotation>> annotations,
                                                                              DXAssetActivityItemProviderPropertySource source);
    // "initWithAnnotation:propertySource:"
    static Ref<DXAssetActivityItemProvider> makeWithAnnotation_propertySource(Ref<DXAnnotation> annotation,
                                                                             DXAssetActivityItemProviderPropertySource source);

    OBArray expandedItemProviders() override;
    // The copy command's text: the book's text line, or one annotation's excerpt when it may be quoted.
    std::optional<std::string> pasteboardString();

    bool areCitationsAllowed() const noexcept { return _citationsAllowed; }
    void setCitationsAllowed(bool allowed) { _citationsAllowed = allowed; }
    int32_t shareType() const noexcept { return _shareType; }
    void setShareType(int32_t type) { _shareType = type; }
    const std::vector<Ref<DXAnnotation>>& annotations() const noexcept { return _annotations; }
    void setAnnotations(std::vector<Ref<DXAnnotation>> annotations) { _annotations = std::move(annotations); }
    void setPropertySource(DXAssetActivityItemProviderPropertySource source) { _propertySource = std::move(source); }
    // Held weakly: the open book must outlive the sheet for chapter titles to be found.
    void setPaginationDataSource(OBObject* source) { _paginationDataSource = source; }
    const std::string& activityType() const noexcept { return _activityType; }
    void setActivityType(std::string type) { _activityType = std::move(type); }

    static void obRegister(OBRegistry&);

private:
    DXAssetActivityItemProvider() = default;
    template <class T>
    Ref<T> annotationProvider(bool citationsAllowed);

    bool _citationsAllowed = false;
    int32_t _shareType = DXAssetActivityItemProviderShareTypeBook;
    std::vector<Ref<DXAnnotation>> _annotations;
    DXAssetActivityItemProviderPropertySource _propertySource;
    Weak<OBObject> _paginationDataSource;
    std::string _activityType;
};
