#pragma once
// The one card of a deck with nothing to study: it says why (no cards in the chapter, or all hidden by the
// study options). It has no back.

#include "HXNoteCardInfo.h"

#include "platform/core/OBObject.h"

class OBRegistry;

class HXEmptyNoteCardInfo : public OBObject, public HXNoteCardInfo {
public:
    static Ref<HXEmptyNoteCardInfo> make() { return adopt(new HXEmptyNoteCardInfo()); }

    HXStudyOptions* studyOptions() const noexcept { return _studyOptions.get(); }
    void setStudyOptions(HXStudyOptions* options);
    bool isUnfilteredContentAvailable() const noexcept { return _isUnfilteredContentAvailable; }
    void setIsUnfilteredContentAvailable(bool available) { _isUnfilteredContentAvailable = available; }

    uint32_t noteCardTypeSortOrder() override { return 2; }
    int64_t compareToNoteCard(HXNoteCardInfo* other) override;
    bool shouldShowWithStudyOptions(HXStudyOptions*) override { return true; }
    bool hasBackContent() override { return false; }
    bool isEmptyCard() override { return true; }
    void populateNoteCardFront(HXNoteCardContentLayer* face) override;
    void populateNoteCardBack(HXNoteCardContentLayer* face) override;

    static void obRegister(OBRegistry&);

private:
    HXEmptyNoteCardInfo() = default;

    Ref<HXStudyOptions> _studyOptions;
    bool _isUnfilteredContentAvailable = false;
};
