/*
 * Holds the date, style, place and text of a highlight in one object and answers for them through
 * the runtime under annotation names. An instance starts with the current time and a location at
 * ordinal 0; callers fill in the rest through the setters. The selected range counts from the
 * start of the representative text, so the two have to be set as a pair for annotationSelectedText
 * to cut the intended part.
 */
#include "FLHTMLContentViewControllerDummyAnnotation.h"

#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMRange.h"

OB_REGISTERS(FLHTMLContentViewControllerDummyAnnotation);

FLHTMLContentViewControllerDummyAnnotation::~FLHTMLContentViewControllerDummyAnnotation() = default;

FLHTMLContentViewControllerDummyAnnotation::FLHTMLContentViewControllerDummyAnnotation()
    : _date(OBDate::now()), _dummyLocation(FLHTMLContentViewControllerDummyLocation::make()) {}

Ref<FLHTMLContentViewControllerDummyAnnotation> FLHTMLContentViewControllerDummyAnnotation::make() {
    return adopt(new FLHTMLContentViewControllerDummyAnnotation());
}

void FLHTMLContentViewControllerDummyAnnotation::setExistingAnnotationDOMRange(DOMRange* range) {
    _existingAnnotationDOMRange = Ref(range);
}

std::string FLHTMLContentViewControllerDummyAnnotation::annotationSelectedText() const {
    const OBRange r = _annotationSelectedTextRange;
    // The length is compared with what remains after location, not added to it, as a sum could
    // overflow on a huge length. With 10 bytes of text, {4, 6} fits and gives the last six; {4, 7}
    // does not, since 7 > 6; {10, 0} fits and gives an empty string.
    if (r.location != OBNotFound && r.location <= _annotationRepresentativeText.size() &&
        r.length <= _annotationRepresentativeText.size() - r.location)
        return _annotationRepresentativeText.substr(r.location, r.length);
    // The initial range {OBNotFound, 0} ends up here too, so text set without a range comes back
    // whole.
    return _annotationRepresentativeText;
}

void FLHTMLContentViewControllerDummyAnnotation::obRegister(OBRegistry& r) {
    using C = FLHTMLContentViewControllerDummyAnnotation;
    // Both date names read the one _date, so creation and modification times are equal.
    // annotationLocation reads _cfi and has no setter of its own; it changes through cfi.
    r.def<C, OBObject>("FLHTMLContentViewControllerDummyAnnotation")
        .ivar("date", &C::_date)
        .ivar("annotationIsUnderline", &C::_annotationIsUnderline)
        .ivar("annotationStyle", &C::_annotationStyle)
        .ivar("dummyLocation", &C::_dummyLocation)
        .ivar("existingAnnotationDOMRange", &C::_existingAnnotationDOMRange)
        .ivar("chapterTitle", &C::_chapterTitle)
        .ivar("cfi", &C::_cfi)
        .ivar("annotationRepresentativeText", &C::_annotationRepresentativeText)
        .ivar("annotationSelectedTextRange", &C::_annotationSelectedTextRange)
        .property("annotationIsUnderline", &C::annotationIsUnderline, &C::setAnnotationIsUnderline)
        .property("annotationStyle", &C::annotationStyle, &C::setAnnotationStyle)
        .property("dummyLocation", &C::dummyLocation, &C::setDummyLocation)
        .property("existingAnnotationDOMRange", &C::existingAnnotationDOMRange, &C::setExistingAnnotationDOMRange)
        .property("chapterTitle", &C::chapterTitle, &C::setChapterTitle)
        .property("cfi", &C::cfi, &C::setCfi)
        .property("annotationRepresentativeText", &C::annotationRepresentativeText, &C::setAnnotationRepresentativeText)
        .property("annotationSelectedTextRange", &C::annotationSelectedTextRange, &C::setAnnotationSelectedTextRange)
        .exposed("annotationType", &C::annotationType)
        .exposed("annotationLocation", &C::annotationLocation)
        .exposed("annotationUuid", &C::annotationUuid)
        .exposed("annotationNote", &C::annotationNote)
        .exposed("annotationCreationDate", &C::date)
        .exposed("annotationModificationDate", &C::date)
        .exposed("isAnnotationDeleted", &C::isAnnotationDeleted)
        .exposed("location", &C::location)
        .exposed("ordinal", &C::ordinal)
        .exposed("annotationSelectedText", &C::annotationSelectedText);
}
