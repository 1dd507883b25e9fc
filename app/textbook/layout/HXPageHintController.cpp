/*
 * Keeps a content node's page hints in a list indexed by relative page, with a lock taken around
 * each access to it. A slot may be null, meaning that the page counts but has no hint. The lock
 * covers the list, not the page hints in it, which callers share once they have fetched them.
 */
#include "HXPageHintController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXPageHintController);

bool HXPageHintController::hasFullHintForRelativePageIndex(uint64_t index) const {
    std::lock_guard guard(_lock);
    return index < _hints.size() && _hints[index];
}

void HXPageHintController::setHint_forRelativePageIndex(Ref<HXPageHint> hint, uint64_t index) {
    // Checked before the list grows, as a stray index would otherwise allocate a slot for every
    // page below it, and the largest index plus one would wrap to 0.
    if (index >= kMaxPageCount) {
        OB_REPORT("-[HXPageHintController setHint:forRelativePageIndex:]",
                  "page index %llu is past a content node's page limit", (unsigned long long)index);
        return;
    }
    std::lock_guard guard(_lock);
    // Pages may arrive out of order. Setting index 4 in an empty list makes five slots, 0 to 3
    // null, and pageCount() becomes 5.
    if (_hints.size() <= index) _hints.resize(index + 1);
    _hints[index] = std::move(hint);
}

void HXPageHintController::clearHintsOnRelativePageIndex(uint64_t index) {
    std::lock_guard guard(_lock);
    // Empties the slot but keeps it, so later pages keep their indexes and the page count stays
    // the same.
    if (index < _hints.size()) _hints[index] = nullptr;
}

// Returns a counted reference, so the hint outlives its removal from the list by another thread.
Ref<HXPageHint> HXPageHintController::hintForRelativePageIndex(uint64_t index) const {
    std::lock_guard guard(_lock);
    return index < _hints.size() ? _hints[index] : Ref<HXPageHint>();
}

void HXPageHintController::removeAllHints() {
    std::lock_guard guard(_lock);
    _hints.clear();
}

void HXPageHintController::clearHintsStartingAtRelativePageIndex(uint64_t index) {
    std::lock_guard guard(_lock);
    // Unlike clearing one page, this shortens the list: five slots cut at index 2 leave pages 0
    // and 1 and a count of 2.
    if (index < _hints.size()) _hints.resize(index);
}

uint64_t HXPageHintController::pageCount() const {
    std::lock_guard guard(_lock);
    // Counts slots, including null ones, so it can exceed the number of hints held.
    return _hints.size();
}

HXPageHintController::PageHints HXPageHintController::pageHints() const {
    std::lock_guard guard(_lock);
    return _hints;
}

void HXPageHintController::setPageHints(const PageHints& hints) {
    // The copy is made before the lock is taken, which leaves just a move under it. Hints past the
    // limit are dropped and the first kMaxPageCount are kept.
    PageHints taken(hints.begin(), hints.begin() + std::min<size_t>(hints.size(), kMaxPageCount));
    if (hints.size() > kMaxPageCount)
        OB_REPORT("-[HXPageHintController setPageHints:]", "%llu page hints are past a content node's page limit",
                  (unsigned long long)hints.size());
    std::lock_guard guard(_lock);
    _hints = std::move(taken);
}

void HXPageHintController::obRegister(OBRegistry& r) {
    r.def<HXPageHintController, OBObject>("HXPageHintController")
        .exposed("hasFullHintForRelativePageIndex:", &HXPageHintController::hasFullHintForRelativePageIndex)
        .exposed("setHint:forRelativePageIndex:", &HXPageHintController::setHint_forRelativePageIndex)
        .exposed("clearHintsOnRelativePageIndex:", &HXPageHintController::clearHintsOnRelativePageIndex)
        .exposed("hintForRelativePageIndex:", &HXPageHintController::hintForRelativePageIndex)
        .exposed("removeAllHints", &HXPageHintController::removeAllHints)
        .exposed("clearHintsStartingAtRelativePageIndex:",
                 &HXPageHintController::clearHintsStartingAtRelativePageIndex)
        .exposed("pageCount", &HXPageHintController::pageCount)
        .exposed("pageHints", &HXPageHintController::pageHints)
        .exposed("setPageHints:", &HXPageHintController::setPageHints);
}
