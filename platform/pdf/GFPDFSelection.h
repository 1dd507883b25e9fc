#pragma once
// A range of characters on one page: its text, its bounds, its extension to
// whole lines, and an archive text that restores it. Ranges count UTF-16 code
// units of the page's text.
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>
#include <vector>

class GFPDFViewDocument;
class GFPDFViewPage;
class OBRegistry;

class GFPDFSelection : public OBObject {
public:
    static Ref<GFPDFSelection> make(Ref<GFPDFViewPage> page, OBRange range);

    const Ref<GFPDFViewPage>& page() const noexcept { return _page; }
    std::vector<Ref<GFPDFViewPage>> pages() const { return {_page}; }
    OBRange range() const noexcept { return _range; }

    std::string string() const;
    // The union of the characters' bounds in the page's space; null for another page.
    GFRect boundsForPage(const GFPDFViewPage* page) const;
    // One rectangle per line the selection touches, in page space.
    std::vector<GFRect> selectionsByLine() const;
    // Grows the range to the start of its first line and the end of its last.
    void extendSelectionToLineBoundaries();

    // "page:location:length" (page 0-based); restored by the document it came from.
    std::string archiveText() const;
    static Ref<GFPDFSelection> selectionFromArchiveText(GFPDFViewDocument* document, std::string_view text);

    bool isEqual(const OBObject* other) const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    GFPDFSelection(Ref<GFPDFViewPage> page, OBRange range) : _page(std::move(page)), _range(range) {}

    Ref<GFPDFViewPage> _page;
    OBRange _range;
};
