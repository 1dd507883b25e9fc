/*
 * Files the words of the reader's notes as search terms and turns hits back into annotations.
 * Adding a note stores its UUID as the reference of each occurrence; making a result resolves that
 * reference through the annotation controller, which is held weakly and has to be set and alive
 * for the annotation to be found.
 */
#include "app/textbook/search/HXAnnotationSearchIndex.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/RVLStemmer.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"

#include <limits>
#include <unordered_map>

OB_REGISTERS(HXAnnotationSearchIndex);


// Adds nothing for a null annotation, a missing or empty note, or an index without a stemmer. It
// does not clear what an earlier call added, so a rebuild has to unload the index first.
void HXAnnotationSearchIndex::addTermsForAnnotation(const HXCachedAnnotation* annotation) {
    if (!annotation || !annotation->annotationNote() || annotation->annotationNote()->empty() || !stemmer()) return;
    const std::string text = withParagraphSeparators(*annotation->annotationNote());
    const uint32_t reference = sharedString(annotation->annotationUuid());
    const uint64_t page = annotation->annotationAbsolutePhysicalPageIndex();
    // Clamped, because a plain cast would wrap: page 4294967296 would become page 0.
    const uint32_t pageIndex = page > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(page);
    // Counts by lowercased word, not by stem, and over all paragraphs. "Rock. Rocks rock" gives
    // rock 1, rocks 1, rock 2.
    std::unordered_map<std::string, uint16_t> counts;
    for (const OBRange p : obTokenRanges(text, OBTokenUnit::Paragraph)) {
        const std::string paragraph = obSubstringWithRange(text, p);
        for (const OBRange w : obTokenRanges(paragraph, OBTokenUnit::Word)) {
            // Word ranges are relative to the paragraph, so they are cut from it and not from the
            // whole text.
            const std::string word = obLowercaseString(obSubstringWithRange(paragraph, w));
            const std::string stem = stemmer()->stemWord(word);
            if (stem.empty()) continue;
            HXModelSearchIndexTerm* term = termWithStem(stem);
            if (!term) term = &addTermWithStem(stem);
            HXModelSearchIndexInflection* inflection = nullptr;
            // An inflection is added only when this search finds none, so repeats of a word gather
            // under one entry.
            for (const auto& f : term->inflections())
                if (f->inflection() == word) inflection = f.get();
            if (!inflection) inflection = &term->addInflection(word);
            uint16_t& n = counts[word];
            // Stops at 65535 instead of wrapping to 0; later occurrences are still added, with
            // that same number.
            if (n < std::numeric_limits<uint16_t>::max()) ++n;
            inflection->addOccurrence(reference, HXSearchRankNote, n, pageIndex, HXSearchNoString);
        }
    }
}

// The cast relies on the setter being the only writer. The pointer does not keep the controller
// alive, and it is null once the controller is gone.
HXAnnotationController* HXAnnotationSearchIndex::annotationStorageController() const {
    return static_cast<HXAnnotationController*>(_annotationStorageController.lock().get());
}

void HXAnnotationSearchIndex::setAnnotationStorageController(HXAnnotationController* controller) {
    _annotationStorageController = Weak<OBObject>(controller);
}

Ref<HXModelSearchResult> HXAnnotationSearchIndex::p_createModelSearchResult(const std::string& term, const std::string* context,
                                                                            const HXSearchOccurrence& occurrence,
                                                                            uint64_t occurrenceIndex,
                                                                            const HXModelSearchResult* previous) {
    // Held for the whole call, so the controller cannot go away during the lookup. Without it the
    // result is still made, with a null annotation.
    Ref<OBObject> controller = _annotationStorageController.lock();
    Ref<HXCachedAnnotation> annotation =
        controller ? static_cast<HXAnnotationController*>(controller.get())->annotationWithUuid(stringNamed(occurrence.reference)) : nullptr;
    Ref<HXModelSearchResult> r = HXModelSearchResult::makeWithTermAnnotation(term, annotation.get(), occurrence.pageIndex, {},
                                                                             occurrenceIndex, context ? *context : std::string());
    // Results form a running count: one that follows a result with count 3 gets 4.
    if (previous) r->setOccurenceCount(previous->occurenceCount() + 1);
    return r;
}

void HXAnnotationSearchIndex::obRegister(OBRegistry& r) {
    using C = HXAnnotationSearchIndex;
    r.def<C, HXSearchIndex>("HXAnnotationSearchIndex")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .property("annotationStorageController", &C::annotationStorageController, &C::setAnnotationStorageController);
}
