/*
 * Answers whether a hit exists without collecting hits: an enumerator walks the target and what
 * lies below it, each object that casts to a searchable gets its own search, and the first hit
 * ends both that search and the walk. The list and descendants versions differ only in which roots
 * they pass and whether the root itself is skipped.
 */
#include "HXSearchTargets.h"

#include "platform/frameworks/rvreading/persistence/RVKDocumentModelEnumerator.h"
#include "platform/frameworks/rvreading/storage/RVKSearchable.h"

namespace {
bool searchableHasHit(RVKSearchable& searchable, std::string_view needle, uint64_t options) {
    bool found = false;
    Ref<RVWPSearch> search = searchable.searchForString_options_onHit(needle, options, [&](RVWPSearchReference*) { found = true; });
    // A hit reported by the starting call needs no further step, and a null search skips the loop.
    while (search && !found && !search->isComplete()) {
        const uint64_t location = search->searchLocation(), hits = search->hitCount();
        searchable.continueSearch(search.get());
        // A searchable whose step does nothing would hold the main thread for ever.
        if (!found && !search->isComplete() && search->searchLocation() == location && search->hitCount() == hits) break;
    }
    return found;
}
}  // namespace

bool HXSearchTargetContainsString(OBObject* target, std::string_view needle, uint64_t options, bool skipSelf) {
    if (!target) return false;
    Ref<RVKDocumentModelEnumerator> walk = RVKDocumentModelEnumerator::makeWithRootModelObject_filter(Ref<OBObject>(target));
    while (Ref<OBObject> object = walk->nextObject()) {
        // Compared by identity, so this drops the root object alone; its children still come up in
        // the walk.
        if (skipSelf && object.get() == target) continue;
        auto* searchable = dynamic_cast<RVKSearchable*>(object.get());
        if (searchable && searchableHasHit(*searchable, needle, options)) return true;
    }
    return false;
}

bool HXSearchTargetsContainString(const std::vector<Ref<OBObject>>& targets, std::string_view needle, uint64_t options) {
    for (const Ref<OBObject>& target : targets)
        if (HXSearchTargetContainsString(target.get(), needle, options, false)) return true;
    return false;
}

bool HXSearchTargetDescendantsContainString(OBObject* target, std::string_view needle, uint64_t options) {
    return HXSearchTargetContainsString(target, needle, options, true);
}
