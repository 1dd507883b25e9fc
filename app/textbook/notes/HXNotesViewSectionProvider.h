#pragma once
// "HXNotesViewSectionProvider": one row of the notes sidebar (all chapters, a chapter, the notes of earlier
// versions). It is refreshed from the store's annotations and gives the sections the notes table shows.
// Main thread.

#include "HXNotesViewSection.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "platform/ui/UXImage.h"

#include <optional>
#include <string>
#include <vector>

class HXAnnotationController;
class HXDocumentNavigationModel;
class HXNavigationUnit;

class HXNotesViewSectionProvider {
public:
    using List = HXAnnotationCache::List;
    virtual ~HXNotesViewSectionProvider() = default;
    virtual void updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(
        const List& all, const List& orphaned, HXAnnotationController* controller, HXDocumentNavigationModel* model) = 0;
    virtual uint64_t annotationCount() const = 0;
    virtual uint64_t annotationCountForStudyCards() const = 0;
    virtual std::string title() const = 0;
    virtual std::optional<std::string> subtitle() const = 0;
    virtual Ref<UXImage> image() const = 0;
    virtual bool hasGlossaryTerms() const = 0;
    virtual bool shouldEnableStudyButton() const = 0;
    virtual HXNotesViewSections sectionArray() const = 0;
    virtual bool isAllNotes() const { return false; }
    virtual bool isOrphanedNotes() const { return false; }
    // None for the notes of earlier versions.
    virtual std::optional<std::vector<Ref<HXNavigationUnit>>> navigationUnits() const = 0;
    virtual bool needsMigration() const = 0;
    virtual bool wantsVisibility() const { return true; }
};

// "stringByTransformingForHXNotesSectionHeader": blanks (tabs and the space separators) trimmed at both ends,
// line breaks kept.
std::string HXNotesSectionHeaderString(std::string_view text);
