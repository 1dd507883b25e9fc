/*
 * Keeps tab stops sorted, with one tab to a position, and finds, removes and compares them.
 * insertTab alone sets the order, and removal keeps it, so lists given the same distinct stops in
 * a different sequence still compare equal. An index holds only until the next insertion or
 * removal.
 */
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVWPTabs);

void RVWPTabs::insertTab(RVWPTab tab) {
    // The binary search relies on the list being sorted already. With tabs at 36 and 72, a tab at
    // 50 lands at index 1, between them, while one at 72 finds the existing tab and replaces it.
    auto it = std::lower_bound(_tabs.begin(), _tabs.end(), tab.position,
                               [](const RVWPTab& t, double p) { return t.position < p; });
    if (it != _tabs.end() && it->position == tab.position) {
        *it = std::move(tab);
    } else {
        _tabs.insert(it, std::move(tab));
    }
}

uint64_t RVWPTabs::indexForTabWithPosition_alignment_leader(double position, RVWPTabAlignment alignment,
                                                            const std::string& leader) const {
    const RVWPTab wanted{position, alignment, leader};
    // Position, alignment and leader must all match, so a tab at the right position with another
    // leader is not found.
    auto it = std::find(_tabs.begin(), _tabs.end(), wanted);
    return it == _tabs.end() ? kNotFound : uint64_t(it - _tabs.begin());
}

void RVWPTabs::removeTabAtIndex(uint64_t index) {
    // This must come before the erase, since erasing at or past the end of a vector is undefined.
    if (index >= _tabs.size()) {
        OB_REPORT("-[RVWPTabs removeTabAtIndex:]", "index %llu is past the %zu tabs", (unsigned long long)index,
                  _tabs.size());
        return;
    }
    _tabs.erase(_tabs.begin() + ptrdiff_t(index));
}

bool RVWPTabs::isEqual(const OBObject* other) const {
    auto* t = dynamic_cast<const RVWPTabs*>(other);
    return t && t->_tabs == _tabs;
}

void RVWPTabs::obRegister(OBRegistry& r) {
    r.def<RVWPTabs, OBObject>("RVWPTabs")
        .exposed("count", &RVWPTabs::count)
        .exposed("indexForTabWithPosition:alignment:leader:", &RVWPTabs::indexForTabWithPosition_alignment_leader)
        .exposed("removeTabAtIndex:", &RVWPTabs::removeTabAtIndex);
}
