/*
 * Fills the two faces of a highlight's study card and decides its place in the deck and whether it
 * is shown. The annotation is held as a plain object and reached through annotationView(), whose
 * null result the methods handle each in their own way. Both faces follow the same path: build a
 * body layer, give it text and settings, hand it to the face, then let fillHeader() set title,
 * page number and flip glyph. The front takes its text from a range of the book's storage, the
 * back from the note's string.
 */
#include "HXAnnotationNoteCardInfo.h"

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyOptions.h"

#include "app/textbook/annotations/HXAnnotation.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(HXAnnotationNoteCardInfo);

namespace {
constexpr int64_t kCardPageTheme = 4;
constexpr int32_t kNaturalAlignment = 4;
// Applies to the reader's note on the back; the passage on the front is given 0.
constexpr double kNoteCharacterSpacing = -0.01;
}  // namespace

void HXAnnotationNoteCardInfo::setStorage(RVWPStorage* storage) { _storage = Ref<RVWPStorage>(storage); }

void HXAnnotationNoteCardInfo::setAnnotation(OBObject* annotation) { _annotation = Ref<OBObject>(annotation); }

// Null when no annotation is set and also when the object does not adopt HXAnnotation, so callers
// must check the result.
HXAnnotation* HXAnnotationNoteCardInfo::annotationView() const { return dynamic_cast<HXAnnotation*>(_annotation.get()); }

// The earliest in the book compares last, so it ends on top; equal places order the receiver second.
int64_t HXAnnotationNoteCardInfo::compareToNoteCard(HXNoteCardInfo* other) {
    auto* card = dynamic_cast<HXAnnotationNoteCardInfo*>(other);
    // A card of another kind has no place in the book to compare; this is reported and the
    // receiver is ordered second.
    if (!card) {
        RVU_ASSERT_FAILURE("-[HXAnnotationNoteCardInfo compareToNoteCard:]", "invalid nil value for '%s'", "annotationCard");
        return 1;
    }
    // The body position counts only within one page. Page 3, position 90 against page 5, position
    // 10 compares 3 with 5 and gives 1, so the card on page 3 sorts later.
    const bool samePage = _pageIndex == card->_pageIndex;
    const int64_t mine = samePage ? _bodyPosition : _pageIndex;
    const int64_t theirs = samePage ? card->_bodyPosition : card->_pageIndex;
    return mine > theirs ? -1 : 1;
}

bool HXAnnotationNoteCardInfo::shouldShowWithStudyOptions(HXStudyOptions* options) {
    HXAnnotation* a = annotationView();
    // Without options or an annotation the card stays hidden. Otherwise annotations must be
    // switched on as a whole and this one's style must be allowed too.
    return options && a && options->showAnnotations() && options->shouldShowAnnotationStyle(a->annotationStyle());
}

bool HXAnnotationNoteCardInfo::hasBackContent() {
    HXAnnotation* a = annotationView();
    // Asks whether a note is present, not whether it has text: an empty string counts as a back.
    return a && a->annotationNote().has_value();
}

void HXAnnotationNoteCardInfo::fillHeader(HXNoteCardContentLayer* face) {
    face->setShowFlipGlyph(hasBackContent());
    face->setTitle(_title);
    // With no page number the face's own is left untouched.
    if (_pageNumberString) face->setPageNumber(*_pageNumberString);
}

void HXAnnotationNoteCardInfo::populateNoteCardFront(HXNoteCardContentLayer* face) {
    HXAnnotation* a = annotationView();
    // Without an annotation there is no style and no range to draw, so the face is left as it was.
    if (!face || !a) return;
    Ref<DXAnnotationTheme> theme =
        DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(a->annotationStyle(), kCardPageTheme, a->annotationIsUnderline());
    // Stays null unless the theme is an underline one with a colour, and the body then gets no
    // underline colour.
    Ref<RVUColor> underline;
    if (theme && theme->isUnderline())
        if (Ref<UXColor> colour = theme->highlightColor()) underline = RVUColor::colorWithUXColor(colour.get());
    Ref<HXNoteCardStorageLayer> body = HXNoteCardStorageLayer::make();
    // Limits the body to the highlighted part of the storage: a range of 0 and length 11 over
    // "Highlighted words of the chapter" shows "Highlighted".
    if (_storage) body->setStorage_range(_storage.get(), a->annotationStorageRange());
    body->setCardTextSettings(underline.get(), 0, kNaturalAlignment);
    face->setBodyLayer(body.get());
    fillHeader(face);
    Ref<UXColor> bar = theme ? theme->notesSidebarBarColor() : nullptr;
    face->setColorBarColor(bar ? bar->gfColor() : nullptr);
}

void HXAnnotationNoteCardInfo::populateNoteCardBack(HXNoteCardContentLayer* face) {
    HXAnnotation* a = annotationView();
    if (!face) return;
    // Reports the missing note but does not return: the back is still filled, with an empty text.
    if (!hasBackContent()) RVU_ASSERT_FAILURE("-[HXAnnotationNoteCardInfo populateNoteCardBack:]", "no content to put on back of card");
    Ref<HXNoteCardStorageLayer> body = HXNoteCardStorageLayer::make();
    const std::string note = a && a->annotationNote() ? *a->annotationNote() : std::string();
    // The note is a plain string with no storage of its own, so the context is borrowed from the
    // book's storage, or null when none is set.
    body->setText_context(note, _storage ? _storage->context() : nullptr);
    body->setCardTextSettings(nullptr, kNoteCharacterSpacing, kNaturalAlignment);
    face->setBodyLayer(body.get());
    fillHeader(face);
}

void HXAnnotationNoteCardInfo::obRegister(OBRegistry& r) {
    using C = HXAnnotationNoteCardInfo;
    r.def<C, OBObject>("HXAnnotationNoteCardInfo")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("HXNoteCardInfo")
        .ivar("storage", &C::_storage)
        .ivar("annotation", &C::_annotation)
        .ivar("title", &C::_title)
        .ivar("pageIndex", &C::_pageIndex)
        .ivar("bodyPosition", &C::_bodyPosition)
        .property("annotation", &C::annotation, &C::setAnnotation)
        .property("pageIndex", &C::pageIndex, &C::setPageIndex)
        .property("bodyPosition", &C::bodyPosition, &C::setBodyPosition)
        .exposed("noteCardTypeSortOrder", &C::noteCardTypeSortOrder)
        .exposed("hasBackContent", &C::hasBackContent)
        .exposed("isEmptyCard", &C::isEmptyCard);
}
