/*
 * Holds the open state of a contents row and its sub-item rows. The rows are stored as plain
 * numbers and turned into index paths only when subItems is asked for, using the section number of
 * the row's own index path.
 */
#include "app/textbook/navigation/HXFlowTOCChapterUIState.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXFlowTOCChapterUIState);

Ref<HXFlowTOCChapterUIState> HXFlowTOCChapterUIState::makeWithSection(OBIndexPath* section) {
    Ref<HXFlowTOCChapterUIState> s = adopt(new HXFlowTOCChapterUIState());
    s->_section = Ref<OBIndexPath>(section);
    return s;
}

// Marks the rows as computed even when the list is empty, so a row without sub-items is not taken
// for one still to be worked out.
void HXFlowTOCChapterUIState::setSubItemRows(std::vector<int64_t> rows) {
    _subItemRows = std::move(rows);
    _computed = true;
}

std::vector<Ref<OBIndexPath>> HXFlowTOCChapterUIState::subItems() const {
    std::vector<Ref<OBIndexPath>> paths;
    if (!_section) return paths;
    paths.reserve(_subItemRows.size());
    for (int64_t row : _subItemRows) paths.push_back(OBIndexPath::indexPathForRow_inSection(row, _section->section()));
    return paths;
}

void HXFlowTOCChapterUIState::obRegister(OBRegistry& r) {
    using C = HXFlowTOCChapterUIState;
    r.def<C, OBObject>("HXFlowTOCChapterUIState")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("section", &C::_section)
        .ivar("opened", &C::_opened)
        .classMethod("initWithSection:", &C::makeWithSection)
        .exposed("section", &C::section)
        .property("opened", &C::opened, &C::setOpened)
        .exposed("subItems", &C::subItems);
}
