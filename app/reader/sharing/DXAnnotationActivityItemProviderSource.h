#pragma once
// The base of the annotation share providers: the annotations shared (the last
// one is the one single-annotation texts quote), whether the book's text may be
// quoted, and the open book's chapters and pages.

#include "app/reader/sharing/DXAnnotationPaginationDataSource.h"
#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <vector>

using DXAnnotationList = std::vector<Ref<DXAnnotation>>;

class DXAnnotationActivityItemProviderSource : public DXAssetActivityItemProviderSource {
public:
    // "activityItemProviderSourceWithAnnotations:propertySource:" of each provider class.
    template <class T>
    static Ref<T> activityItemProviderSourceWithAnnotations(DXAnnotationList annotations,
                                                           DXAssetActivityItemProviderPropertySource source) {
        Ref<T> p = activityItemProviderWithPropertySource<T>(std::move(source));
        p->_annotations = std::move(annotations);
        return p;
    }

    // "citationWordCountLimit"
    static uint64_t citationWordCountLimit() { return 200; }
    // The selected text cut after the word limit, with the truncation mark at the cut.
    static std::string truncatedAnnotationSelectedText(DXAnnotation* annotation);

    const DXAnnotationList& annotations() const noexcept { return _annotations; }
    bool areCitationAllowed() const noexcept { return _citationsAllowed; }
    void setCitationsAllowed(bool allowed) { _citationsAllowed = allowed; }
    DXAnnotationPaginationDataSource* paginationDataSource() const { return _paginationDataSource.lock().view; }
    void setPaginationDataSource(OBObject* source) { _paginationDataSource.set(source); }
    OBObject* paginationDataSourceObject() const { return _paginationDataSource.object().get(); }

    // The quoted text of the last annotation; empty without annotations.
    virtual std::string text();
    std::string chapterTitleForAnnotation(DXAnnotation* annotation);
    // The citation, a line break and the copyright line.
    std::string copyrightCitation() const;
    // The union of the annotations' known page ranges; not found when none is known.
    OBRange annotationsPageRange();

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationActivityItemProviderSource() = default;
    friend class DXAssetActivityItemProviderSource;

private:
    DXAnnotationList _annotations;
    bool _citationsAllowed = false;
    OBWeakDelegate<DXAnnotationPaginationDataSource> _paginationDataSource;
};
