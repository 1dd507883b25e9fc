#pragma once
// The reader's notes, indexed on the device with the book index's model: reference ids are annotation UUIDs,
// every occurrence has rank 100 (a note) and its note's page. Rebuilt whole by its build operation; results turn
// back into their annotations through the book's annotation controller.

#include "app/textbook/search/HXSearchIndex.h"

class HXAnnotationController;
class HXCachedAnnotation;

class HXAnnotationSearchIndex : public HXSearchIndex {
public:
    // "initWithContext:".
    static Ref<HXAnnotationSearchIndex> makeWithContext(RVPObjectContext* context) {
        return adopt(new HXAnnotationSearchIndex(context));
    }

    // "addTermsForAnnotation:": each word of the note under its stem and lowercased form, counted over the note.
    void addTermsForAnnotation(const HXCachedAnnotation* annotation);

    HXAnnotationController* annotationStorageController() const;
    void setAnnotationStorageController(HXAnnotationController* controller);

    Ref<HXModelSearchResult> p_createModelSearchResult(const std::string& term, const std::string* context,
                                                       const HXSearchOccurrence& occurrence, uint64_t occurrenceIndex,
                                                       const HXModelSearchResult* previous) override;

    static void obRegister(OBRegistry&);

private:
    explicit HXAnnotationSearchIndex(RVPObjectContext* context) : HXSearchIndex(context) {}

    Weak<OBObject> _annotationStorageController;
};
