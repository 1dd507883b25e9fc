/*
 * Splits the store's annotations into one cache per content node, then answers counts and sections
 * from those caches. update() fills the map by node GUID; the other methods only read it, so
 * before the first update they give zero counts and sections without notes. Titles pass through
 * HXNotesSectionHeaderString, which HXNotesViewOrphans uses as well.
 */
#include "HXNotesViewNodeCaches.h"

#include "HXNotesViewSectionProvider.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBStringFormat.h"

namespace {

// The blanks of a line (tab and the space separators, no line breaks) in UTF-8.
constexpr std::string_view kBlanks[] = {
    " ", "\t", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// Gives the length in bytes, not characters, of the blank the text starts with: 1 for a space, 2
// for U+00A0, 3 for U+2003. 0 means there is none and ends the caller's loop.
size_t blankAtStart(std::string_view text) {
    for (std::string_view b : kBlanks)
        if (text.starts_with(b)) return b.size();
    return 0;
}

size_t blankAtEnd(std::string_view text) {
    for (std::string_view b : kBlanks)
        if (text.ends_with(b)) return b.size();
    return 0;
}

}  // namespace

// Strips one blank per turn, so mixed runs go too. An all-blank text is emptied by the first loop
// and the second finds nothing. A line break stops the trimming, so blanks behind a leading one
// stay.
std::string HXNotesSectionHeaderString(std::string_view text) {
    while (size_t n = blankAtStart(text)) text.remove_prefix(n);
    while (size_t n = blankAtEnd(text)) text.remove_suffix(n);
    return std::string(text);
}

void HXNotesViewNodeCaches::update(const std::vector<Ref<HXNavigationUnit>>& units, const List& all, const List& orphaned,
                                   HXAnnotationController* controller) {
    // Reset ahead of the controller check: without a controller the flag reads false while the
    // caches keep their contents.
    _needsMigration = false;
    if (!controller) return;
    // Both lists are joined so that one cache per node can give its highlights as well as its
    // orphans.
    List working = all;
    working.insert(working.end(), orphaned.begin(), orphaned.end());
    for (const Ref<HXNavigationUnit>& unit : units) {
        if (!unit) continue;
        for (const Ref<HXModelContentNode>& node : unit->nodes()) {
            Ref<HXAnnotationCache> cache = controller->cachedAnnotationsForAnnotations_filteredWithContentNode(working, node.get());
            if (cache && cache->needsMigration()) _needsMigration = true;
            // A null result is stored too, which is why the readers test the cache before using
            // it.
            _byNode[node->nodeGUID()] = cache;
        }
    }
}

// Null stands both for an unknown node and for one stored without a cache. The pointer is borrowed
// from the map, so don't keep it across an update().
const HXAnnotationCache* HXNotesViewNodeCaches::cacheOf(const std::string& guid) const {
    auto found = _byNode.find(guid);
    return found != _byNode.end() ? found->second.get() : nullptr;
}

uint64_t HXNotesViewNodeCaches::annotationCount() const {
    uint64_t n = 0;
    for (const auto& [guid, cache] : _byNode)
        if (cache) n += cache->numberOfHighlightAnnotations() + cache->numberOfOrphanedAnnotations();
    return n;
}

uint64_t HXNotesViewNodeCaches::highlightCount() const {
    uint64_t n = 0;
    for (const auto& [guid, cache] : _byNode)
        if (cache) n += cache->numberOfHighlightAnnotations();
    return n;
}

HXNotesViewSections HXNotesViewNodeCaches::sectionsOfUnit(const HXNavigationUnit& unit, const std::optional<std::string>& chapterHeading) const {
    HXNotesViewSections sections;
    List orphans;
    // Without a heading to place, this starts out true and no section gets one.
    bool headed = !chapterHeading;
    uint64_t k = 0;
    for (const Ref<HXModelContentNode>& node : unit.nodes()) {
        // The first node keeps its bare title and the rest count from 1: nodes A, B, C give "A",
        // "Section 1 - B", "Section 2 - C" before localization.
        const std::string title = k == 0 ? node->title() : obStringWithFormat(HXLocalizedString("Section %lu - %@"), k, node->title());
        ++k;
        const HXAnnotationCache* cache = cacheOf(node->nodeGUID());
        List notes = cache ? cache->highlightAnnotationsSortedByRange() : List{};
        if (cache) orphans.insert(orphans.end(), cache->orphanedAnnotations().begin(), cache->orphanedAnnotations().end());
        std::optional<std::string> heading;
        // Sections without notes are still added but passed over here: with 0, 2 and 1 notes in
        // three nodes, the second section takes the heading.
        if (!headed && !notes.empty()) heading = chapterHeading, headed = true;
        sections.push_back(HXNotesViewSection::makeWithTitle_notes_chapterTitle(HXNotesSectionHeaderString(title), std::move(notes), heading));
    }
    if (!orphans.empty())
        sections.push_back(HXNotesViewSection::makeWithTitle_notes_chapterTitle(HXNotesSectionHeaderString(HXLocalizedString("Old Notes")),
                                                                                std::move(orphans), headed ? std::nullopt : chapterHeading));
    return sections;
}
