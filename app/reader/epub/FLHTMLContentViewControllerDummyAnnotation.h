#pragma once
// A stand-in highlight: the one being dragged, or a plain selection that is
// copied or shared. It answers what a highlight annotation answers (always
// the same UUID, never a note) over a DOM range held by its location.
#include "FLHTMLContentViewControllerDummyLocation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRange.h"

#include <string>

class DOMRange;

class FLHTMLContentViewControllerDummyAnnotation : public OBObject {
public:
    static constexpr const char* kUUID = "FLHTMLContentViewControllerDummyAnnotationUUID";
    static Ref<FLHTMLContentViewControllerDummyAnnotation> make();

    const OBDate& date() const noexcept { return _date; }
    bool annotationIsUnderline() const noexcept { return _annotationIsUnderline; }
    void setAnnotationIsUnderline(bool on) { _annotationIsUnderline = on; }
    int32_t annotationStyle() const noexcept { return _annotationStyle; }
    void setAnnotationStyle(int32_t style) { _annotationStyle = style; }
    FLHTMLContentViewControllerDummyLocation* dummyLocation() const noexcept { return _dummyLocation.get(); }
    void setDummyLocation(FLHTMLContentViewControllerDummyLocation* location) { _dummyLocation = Ref(location); }
    DOMRange* existingAnnotationDOMRange() const noexcept { return _existingAnnotationDOMRange.get(); }
    void setExistingAnnotationDOMRange(DOMRange* range);
    const std::string& chapterTitle() const noexcept { return _chapterTitle; }
    void setChapterTitle(std::string title) { _chapterTitle = std::move(title); }
    const std::string& cfi() const noexcept { return _cfi; }
    void setCfi(std::string cfi) { _cfi = std::move(cfi); }
    const std::string& annotationRepresentativeText() const noexcept { return _annotationRepresentativeText; }
    void setAnnotationRepresentativeText(std::string text) { _annotationRepresentativeText = std::move(text); }
    OBRange annotationSelectedTextRange() const noexcept { return _annotationSelectedTextRange; }
    void setAnnotationSelectedTextRange(OBRange range) { _annotationSelectedTextRange = range; }

    int32_t annotationType() const { return 2; }
    const std::string& annotationLocation() const noexcept { return _cfi; }
    std::string annotationUuid() const { return kUUID; }
    OBValue annotationNote() const { return OBValue(); }
    bool isAnnotationDeleted() const { return false; }
    FLLocation* location() const noexcept { return _dummyLocation.get(); }
    int64_t ordinal() const noexcept { return _dummyLocation ? _dummyLocation->ordinal() : 0; }
    // The part of the representative text the range names, or all of it when the range does not fit.
    std::string annotationSelectedText() const;

    ~FLHTMLContentViewControllerDummyAnnotation() override;

    static void obRegister(OBRegistry&);

private:
    FLHTMLContentViewControllerDummyAnnotation();

    OBDate _date;
    bool _annotationIsUnderline = false;
    int32_t _annotationStyle = 3;
    Ref<FLHTMLContentViewControllerDummyLocation> _dummyLocation;
    Ref<DOMRange> _existingAnnotationDOMRange;
    std::string _chapterTitle;
    std::string _cfi;
    std::string _annotationRepresentativeText;
    OBRange _annotationSelectedTextRange{OBNotFound, 0};
};
