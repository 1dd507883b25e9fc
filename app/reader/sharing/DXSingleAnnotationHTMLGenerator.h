#pragma once
// The mail document of one annotation: its excerpt (at most the quoting limit,
// as escaped HTML), chapter and page, the book's information or else its citation
// and store link, and the date, in the "DXAnnotationShare" template.

#include "app/reader/sharing/DXAnnotationPaginationDataSource.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingDataSource.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <vector>

class DXSingleAnnotationHTMLGenerator : public DXAssetHTMLGenerator, public DXUserPublishingDataSource {
public:
    static Ref<DXSingleAnnotationHTMLGenerator> make() { return adopt(new DXSingleAnnotationHTMLGenerator()); }

    // Whether the highlighted text may be quoted (the book's citation shows either way).
    bool areCitationsAllowed() const noexcept { return _quotingAllowed; }
    void setCitationsAllowed(bool allowed) { _quotingAllowed = allowed; }
    const std::vector<Ref<DXAnnotation>>& annotations() const noexcept { return _annotations; }
    void setAnnotations(std::vector<Ref<DXAnnotation>> annotations) { _annotations = std::move(annotations); }
    DXAnnotationPaginationDataSource* paginationDataSource() const { return _paginationDataSource.lock().view; }
    void setPaginationDataSource(OBObject* source) { _paginationDataSource.set(source); }
    uint64_t wordLimit() const noexcept { return _wordLimit; }
    void setWordLimit(uint64_t limit) { _wordLimit = limit; }

    // Our four annotation templates from this module's resources, else the base's.
    std::string templateStringForName(std::string_view name) const override;
    std::string documentString() const override;
    // The last annotation; null without annotations.
    DXAnnotation* annotation() const { return _annotations.empty() ? nullptr : _annotations.back().get(); }
    // The annotation's chapter and page, as plain text.
    std::string chapterTitle() const;
    // The quoted text as HTML: escaped, cut at the quoting limit, line ends as breaks.
    std::string excerpt() const;
    // "characterCountLimitforAnnotation:": 0 when quoting is not allowed.
    uint64_t characterCountLimitforAnnotation(DXAnnotation* annotation) const;
    bool userPublishing_isLocalGenerationEnabledForStoreId(DXUserPublishing*, const std::string&) override { return false; }

    static void obRegister(OBRegistry&);

protected:
    DXSingleAnnotationHTMLGenerator() = default;
    static std::string longDate(const OBDate& date);

private:
    std::vector<Ref<DXAnnotation>> _annotations;
    OBWeakDelegate<DXAnnotationPaginationDataSource> _paginationDataSource;
    uint64_t _wordLimit = 200;
    bool _quotingAllowed = false;
};

// The annotation's text for quoting: its selected text, else its representative text.
std::string DXContextAwareSelectedTextFromAnnotation(DXAnnotation* annotation);
// Line ends (CR LF, LF, CR) as HTML breaks.
std::string DXStringByReplacingNewLinesWithHTMLBreaks(std::string_view html);
