/*
 * Declares a section provider with two kinds of state: title, subtitle and picture, which are set
 * when it is made, and the caches, which change on refresh. Counts, sections and the migration
 * flag come from the caches, so a refresh has to run before they reflect the annotations. The unit
 * is held weakly beside them.
 */
#pragma once
// The notes of one chapter (a navigation unit): a section per content node, then its old notes.

#include "HXNotesViewNodeCaches.h"
#include "HXNotesViewSectionProvider.h"

#include "app/textbook/model/HXNavigationUnit.h"

class HXTOCModel;
class OBRegistry;

class HXNotesViewChapter : public OBObject, public HXNotesViewSectionProvider {
public:
    // "initWithNavigationUnit:navigationModel:tocModel:chapterIndex:": the chapter's thumbnail is its table of
    // contents tile's notes thumbnail (the index counts from 0).
    static Ref<HXNotesViewChapter> makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(HXNavigationUnit* unit,
                                                                                               HXDocumentNavigationModel* model,
                                                                                               OBObject* tocModel, uint64_t chapterIndex);
    HXNavigationUnit* navigationUnit() const noexcept { return _navigationUnit.lock().get(); }

    // Replaces what the counts are based on. Before the first call the count is 0, though the
    // sections are already listed, without notes.
    void updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(const List& all, const List& orphaned,
                                                                                          HXAnnotationController* controller,
                                                                                          HXDocumentNavigationModel* model) override;
    // Includes the chapter's old notes, while the study card count below takes highlights alone:
    // two highlights and one old note give 3 here and 2 there.
    uint64_t annotationCount() const override { return _caches.annotationCount(); }
    uint64_t annotationCountForStudyCards() const override { return _caches.highlightCount(); }
    std::string title() const override { return _title; }
    std::optional<std::string> subtitle() const override { return _subtitle; }
    Ref<UXImage> image() const override { return _image; }
    bool hasGlossaryTerms() const override;
    // Holds for a chapter without notes too; no count is consulted.
    bool shouldEnableStudyButton() const override { return true; }
    HXNotesViewSections sectionArray() const override;
    std::optional<std::vector<Ref<HXNavigationUnit>>> navigationUnits() const override;
    bool needsMigration() const override { return _caches.needsMigration(); }

    static void obRegister(OBRegistry&);

private:
    // Private, so chapters come from the factory above, which fills the fields.
    HXNotesViewChapter() = default;
    static Ref<UXImage> thumbnailOfChapter(HXTOCModel* tocModel, uint64_t chapterIndex);
    Weak<HXNavigationUnit> _navigationUnit;
    HXNotesViewNodeCaches _caches;
    Ref<UXImage> _image;
    std::string _title;
    std::optional<std::string> _subtitle;
};
