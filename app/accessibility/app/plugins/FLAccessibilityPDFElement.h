#pragma once
// One PDF page for the screen reader: an element inside its page view that
// reads the page line by line (its lines split once, on the first question,
// and kept) and as a whole, in the strip of the scrolling content the page
// takes. Its container is the page view that made it, held weakly: an element
// that outlives its view has none.
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FLAccessibilityPDFElement : public UXAccessibilityElement {
public:
    static Ref<FLAccessibilityPDFElement> makeWithAccessibilityContainer(OBObject* container);

    int64_t page() const noexcept { return _page; }
    void setPage(int64_t page) { _page = page; }
    int64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(int64_t count) { _pageCount = count; }
    const Ref<GFPDFViewPage>& pdfPage() const noexcept { return _pdfPage; }
    void setPdfPage(Ref<GFPDFViewPage> page);

    // The page's strip of the container's scrolling content (the container's superview).
    GFRect frame();
    const std::vector<Ref<GFPDFSelection>>& _vxaxLineSelections();
    // The line whose range equals the selection's; none when no line does.
    Ref<GFPDFSelection> _vxaxLineSelectionForSelection(GFPDFSelection* selection);

    int64_t accessibilityLineNumberForPoint(GFPoint point);
    std::string accessibilityContentForLineNumber(int64_t line);
    GFRect accessibilityFrameForLineNumber(int64_t line);
    std::string accessibilityPageContent();

    static void obRegister(OBRegistry&);

protected:
    FLAccessibilityPDFElement() = default;

private:
    Ref<OBObject> container();
    // Held while the page's text is read: the page-image cache reads the same document from its queue.
    std::unique_lock<std::recursive_mutex> lockDocument() const;
    const GFPDFSelection* lineAt(int64_t line);

    int64_t _page = 0;
    int64_t _pageCount = 0;
    Ref<GFPDFViewPage> _pdfPage;
    std::optional<std::vector<Ref<GFPDFSelection>>> _lines;
};
