/*
 * Keeps the orphaned notes that no chapter can show and presents them as a single section. An
 * update filters the store's orphans into one cache, and the count, the row's visibility and the
 * section are all read from it. Until an update with a controller has run there is no cache, so
 * the count is 0 and the section is empty.
 */
#include "HXNotesViewOrphans.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXNotesViewOrphans);

Ref<HXNotesViewOrphans> HXNotesViewOrphans::make() {
    Ref<HXNotesViewOrphans> o = adopt(new HXNotesViewOrphans());
    o->_image = UXImage::imageNamed("notes-general");
    return o;
}

std::string HXNotesViewOrphans::title() const { return HXLocalizedString("Notes from previous versions"); }
std::optional<std::string> HXNotesViewOrphans::subtitle() const { return HXLocalizedString("Old Notes"); }

void HXNotesViewOrphans::updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(
    const List&, const List& orphaned, HXAnnotationController* controller, HXDocumentNavigationModel* model) {
    // Dropped first, so that an update without a controller leaves no notes from the previous one
    // and the row hides.
    _orphanedAnnotations = nullptr;
    if (!controller) return;
    // Only those whose content node the book no longer has; the others go with their chapter.
    _orphanedAnnotations = controller->cachedAnnotationsForAnnotations_withFilter(orphaned, [model](HXCachedAnnotation* a) {
        return a && (!model || !model->contentNodeForGUID(a->annotationContentNodeID()));
    });
}

// Gives one section even when there are no notes; hiding the row is left to wantsVisibility().
HXNotesViewSections HXNotesViewOrphans::sectionArray() const {
    HXNotesViewSection::Notes notes = _orphanedAnnotations ? _orphanedAnnotations->orphanedAnnotations() : HXNotesViewSection::Notes{};
    return {HXNotesViewSection::makeWithTitle_notes_chapterTitle(HXNotesSectionHeaderString(HXLocalizedString("Old Notes")), std::move(notes))};
}

void HXNotesViewOrphans::obRegister(OBRegistry& r) {
    using C = HXNotesViewOrphans;
    // The adopted name is the protocol that HXNotesViewSection::obRegister declares, so the two
    // strings must stay the same.
    r.def<C, OBObject>("HXNotesViewOrphans")
        .factory({})
        .adopts("HXNotesViewSectionProvider")
        .exposed("annotationCount", &C::annotationCount)
        .exposed("title", &C::title)
        .exposed("isOrphanedNotes", &C::isOrphanedNotes)
        .exposed("wantsVisibility", &C::wantsVisibility);
}
