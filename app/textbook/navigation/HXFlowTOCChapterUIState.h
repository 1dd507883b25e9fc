#pragma once
// The open state of one row of the flow table of contents that can open (a chapter or a lesson): its model
// index path, whether it is open, and the model rows it shows when open (computed once, on first need).

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;

class HXFlowTOCChapterUIState : public OBObject {
public:
    // "initWithSection:": closed, sub-items not yet computed.
    static Ref<HXFlowTOCChapterUIState> makeWithSection(OBIndexPath* section);

    OBIndexPath* section() const noexcept { return _section.get(); }
    bool opened() const noexcept { return _opened; }
    void setOpened(bool opened) { _opened = opened; }

    // Rows of the entries in the section's chapter, in entry order.
    bool hasSubItems() const noexcept { return _computed; }
    const std::vector<int64_t>& subItemRows() const noexcept { return _subItemRows; }
    void setSubItemRows(std::vector<int64_t> rows);
    // "subItems" by name: model index paths, empty until computed.
    std::vector<Ref<OBIndexPath>> subItems() const;

    static void obRegister(OBRegistry&);

private:
    HXFlowTOCChapterUIState() = default;

    Ref<OBIndexPath> _section;
    bool _opened = false;
    bool _computed = false;
    std::vector<int64_t> _subItemRows;
};
