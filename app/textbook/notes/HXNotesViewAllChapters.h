/*
 * Gathers the notes of the given navigation units behind the section provider interface, with one
 * HXNotesViewNodeCaches holding the derived data. The two counts and the migration flag are read
 * straight from those caches, so they tell what the caches hold at the moment of the call; nothing
 * here recounts. Several other answers are fixed for this provider, such as the missing subtitle
 * and the study button that stays enabled.
 */
#pragma once
// The notes of every chapter together, each chapter's first section with notes under its chapter heading.

#include "HXNotesViewNodeCaches.h"
#include "HXNotesViewSectionProvider.h"

#include "app/textbook/model/HXNavigationUnit.h"

class OBRegistry;

class HXNotesViewAllChapters : public OBObject, public HXNotesViewSectionProvider {
public:
    // "initWithNavigationUnits:navigationModel:"
    static Ref<HXNotesViewAllChapters> makeWithNavigationUnits_navigationModel(std::vector<Ref<HXNavigationUnit>> units,
                                                                              HXDocumentNavigationModel* model);

    void updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(const List& all, const List& orphaned,
                                                                                          HXAnnotationController* controller,
                                                                                          HXDocumentNavigationModel* model) override;
    uint64_t annotationCount() const override { return _caches.annotationCount(); }
    // Answers with the highlight count, not annotationCount(), so the two totals may differ.
    uint64_t annotationCountForStudyCards() const override { return _caches.highlightCount(); }
    std::string title() const override;
    std::optional<std::string> subtitle() const override { return std::nullopt; }
    Ref<UXImage> image() const override { return _image; }
    bool hasGlossaryTerms() const override;
    bool shouldEnableStudyButton() const override { return true; }
    HXNotesViewSections sectionArray() const override;
    bool isAllNotes() const override { return true; }
    // The optional is filled even when the list is empty, and each call copies the vector.
    std::optional<std::vector<Ref<HXNavigationUnit>>> navigationUnits() const override { return _navigationUnits; }
    bool needsMigration() const override { return _caches.needsMigration(); }

    static void obRegister(OBRegistry&);

private:
    HXNotesViewAllChapters() = default;
    std::vector<Ref<HXNavigationUnit>> _navigationUnits;
    HXNotesViewNodeCaches _caches;
    // Weak, so this provider does not keep the model alive; lock it and check for null at each
    // use.
    Weak<HXDocumentNavigationModel> _navigationModel;
    Ref<UXImage> _image;
};
