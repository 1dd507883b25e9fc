/*
 * Fills the front of the placeholder card for a deck with nothing to study, and refuses to fill a
 * back. Set the study options and the availability flag before the front is populated, because
 * both are read at that moment to build the message body.
 */
#include "HXEmptyNoteCardInfo.h"

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardEmptyLayer.h"
#include "HXStudyOptions.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXEmptyNoteCardInfo);

void HXEmptyNoteCardInfo::setStudyOptions(HXStudyOptions* options) { _studyOptions = Ref<HXStudyOptions>(options); }

int64_t HXEmptyNoteCardInfo::compareToNoteCard(HXNoteCardInfo* other) {
    // The cast also fails for a null card. Either way the mismatch is reported and the answer is
    // still 0, so the caller gets a defined order.
    if (!dynamic_cast<HXEmptyNoteCardInfo*>(other))
        RVU_ASSERT_FAILURE("-[HXEmptyNoteCardInfo compareToNoteCard:]", "expected empty card info");
    return 0;
}

// Title, page number and flip glyph stay as the face has them.
void HXEmptyNoteCardInfo::populateNoteCardFront(HXNoteCardContentLayer* face) {
    if (!face) return;
    Ref<HXNoteCardEmptyLayer> body = HXNoteCardEmptyLayer::makeWithStudyOptions(_studyOptions.get(), _isUnfilteredContentAvailable);
    face->setBodyLayer(body.get());
}

void HXEmptyNoteCardInfo::populateNoteCardBack(HXNoteCardContentLayer*) {
    // hasBackContent() answers false, so a caller that asks it first does not get here.
    RVU_ASSERT_FAILURE("-[HXEmptyNoteCardInfo populateNoteCardBack:]", "no content to put on back of card");
}

void HXEmptyNoteCardInfo::obRegister(OBRegistry& r) {
    using C = HXEmptyNoteCardInfo;
    r.def<C, OBObject>("HXEmptyNoteCardInfo")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("HXNoteCardInfo")
        .ivar("studyOptions", &C::_studyOptions)
        .ivar("_isUnfilteredContentAvailable", &C::_isUnfilteredContentAvailable)
        .exposed("setIsUnfilteredContentAvailable:", &C::setIsUnfilteredContentAvailable)
        .exposed("noteCardTypeSortOrder", &C::noteCardTypeSortOrder)
        .exposed("hasBackContent", &C::hasBackContent)
        .exposed("isEmptyCard", &C::isEmptyCard);
}
