/*
 * Holds what one highlight card needs and answers the deck's questions through the HXNoteCardInfo
 * interface. A card is made empty and then filled by the setters; the annotation has to be in
 * place before the card can be shown or its front drawn, and the page index and body position
 * before it is sorted.
 */
#pragma once
// The study card of a highlight: the highlighted passage on the front with its colour bar and page number,
// the reader's note on the back. The card earliest in the book lies on top.

#include "HXNoteCardInfo.h"

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class HXAnnotation;
class OBRegistry;
class RVWPStorage;

class HXAnnotationNoteCardInfo : public OBObject, public HXNoteCardInfo {
public:
    static Ref<HXAnnotationNoteCardInfo> make() { return adopt(new HXAnnotationNoteCardInfo()); }

    RVWPStorage* storage() const noexcept { return _storage.get(); }
    // Keeps a reference to the storage; null is allowed and leaves the front without a passage.
    void setStorage(RVWPStorage* storage);
    // The annotation must adopt HXAnnotation.
    OBObject* annotation() const noexcept { return _annotation.get(); }
    // The type is not checked here. An object that doesn't adopt HXAnnotation is stored, but later
    // treated as if no annotation were set.
    void setAnnotation(OBObject* annotation);
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::optional<std::string>& pageNumberString() const noexcept { return _pageNumberString; }
    void setPageNumberString(std::optional<std::string> page) { _pageNumberString = std::move(page); }
    int64_t pageIndex() const noexcept { return _pageIndex; }
    void setPageIndex(int64_t index) { _pageIndex = index; }
    int64_t bodyPosition() const noexcept { return _bodyPosition; }
    void setBodyPosition(int64_t position) { _bodyPosition = position; }

    uint32_t noteCardTypeSortOrder() override { return 1; }
    // Meant for another annotation card; any other kind triggers an assertion.
    int64_t compareToNoteCard(HXNoteCardInfo* other) override;
    bool shouldShowWithStudyOptions(HXStudyOptions* options) override;
    bool hasBackContent() override;
    bool isEmptyCard() override { return false; }
    void populateNoteCardFront(HXNoteCardContentLayer* face) override;
    // Call it when hasBackContent() is true; otherwise it reports an assertion.
    void populateNoteCardBack(HXNoteCardContentLayer* face) override;

    static void obRegister(OBRegistry&);

private:
    HXAnnotationNoteCardInfo() = default;
    HXAnnotation* annotationView() const;
    void fillHeader(HXNoteCardContentLayer* face);

    Ref<RVWPStorage> _storage;
    // Kept as OBObject and cast on each use by annotationView().
    Ref<OBObject> _annotation;
    std::string _title;
    // No value means that no page number is passed to the face.
    std::optional<std::string> _pageNumberString;
    int64_t _pageIndex = 0;
    // Breaks ties between cards with the same page index and is ignored otherwise.
    int64_t _bodyPosition = 0;
};
