/*
 * Answers most provider questions with constants, because these notes belong to no navigation unit
 * and take no part in studying. What varies comes from one cache, replaced on each update:
 * annotationCount() reads it and wantsVisibility() follows that count.
 */
#pragma once
// The notes of earlier versions of the book whose content node is gone: one "Old Notes" section, and a
// sidebar row only while there are any.

#include "HXNotesViewSectionProvider.h"

class OBRegistry;

class HXNotesViewOrphans : public OBObject, public HXNotesViewSectionProvider {
public:
    // The constructor is private, so instances come from here with their image already set.
    static Ref<HXNotesViewOrphans> make();

    // The first list is ignored; only the orphaned one is filtered.
    void updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(const List& all, const List& orphaned,
                                                                                          HXAnnotationController* controller,
                                                                                          HXDocumentNavigationModel* model) override;
    uint64_t annotationCount() const override { return _orphanedAnnotations ? _orphanedAnnotations->numberOfOrphanedAnnotations() : 0; }
    uint64_t annotationCountForStudyCards() const override { return 0; }
    std::string title() const override;
    std::optional<std::string> subtitle() const override;
    Ref<UXImage> image() const override { return _image; }
    bool hasGlossaryTerms() const override { return false; }
    bool shouldEnableStudyButton() const override { return false; }
    HXNotesViewSections sectionArray() const override;
    bool isOrphanedNotes() const override { return true; }
    // No value, rather than an empty list, tells callers that the row has no units at all.
    std::optional<std::vector<Ref<HXNavigationUnit>>> navigationUnits() const override { return std::nullopt; }
    bool needsMigration() const override { return false; }
    bool wantsVisibility() const override { return annotationCount() != 0; }

    static void obRegister(OBRegistry&);

private:
    HXNotesViewOrphans() = default;
    // Null before the first update and after one without a controller; readers must allow for
    // that.
    Ref<HXAnnotationCache> _orphanedAnnotations;
    Ref<UXImage> _image;
};
