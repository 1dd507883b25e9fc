#pragma once
// The annotation caches of the content nodes of some navigation units, by node, as the chapter and
// all-chapters providers keep them: refreshed from the store's lists, counted, and turned into the sections
// of one unit (one per node, then the unit's old notes). Main thread.

#include "HXNotesViewSection.h"

#include "app/textbook/annotations/HXAnnotationCache.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class HXAnnotationController;
class HXNavigationUnit;

class HXNotesViewNodeCaches {
public:
    using List = HXAnnotationCache::List;

    void update(const std::vector<Ref<HXNavigationUnit>>& units, const List& all, const List& orphaned, HXAnnotationController* controller);
    // Highlights and orphans of every node.
    uint64_t annotationCount() const;
    uint64_t highlightCount() const;
    bool needsMigration() const noexcept { return _needsMigration; }
    // The unit's sections; the first with a note (else its old notes) carries the chapter heading when given.
    HXNotesViewSections sectionsOfUnit(const HXNavigationUnit& unit, const std::optional<std::string>& chapterHeading) const;

private:
    const HXAnnotationCache* cacheOf(const std::string& guid) const;
    std::map<std::string, Ref<HXAnnotationCache>> _byNode;
    bool _needsMigration = false;
};
