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

    // Null once a page that held the selection through its own annotation has gone.
    Ref<GFPDFViewPage> page() const { return _page ? _page : _heldBy.lock(); }
    std::vector<Ref<GFPDFViewPage>> pages() const;
    // The page holds the selection (through a highlight among its annotations): the selection no longer
    // holds the page, or the two would keep each other alive. Let go again, it holds the page once more.
    void setHeldByItsPage(bool held);
    OBRange range() const noexcept { return _range; }

    std::string string() const;
    // The union of the characters' bounds in the page's space; null for another page.
    GFRect boundsForPage(const GFPDFViewPage* page) const;
    // One rectangle per line the selection touches, in page space.
    std::vector<GFRect> selectionsByLine() const;
    // The selection cut into one selection per line it touches, each without its line break.
    std::vector<Ref<GFPDFSelection>> lineSelections() const;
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
    Weak<GFPDFViewPage> _heldBy;
    OBRange _range;
};
