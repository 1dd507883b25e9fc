#pragma once
// The interactive layers' tests' fixture: the study screen as a window's root, its deck given cards
// directly, so the resting top card's live views take the touch driver's fingers.

#include "HXAnnotationNoteCardInfo.h"
#include "HXNoteCardLayer.h"
#include "HXNoteCardsController.h"
#include "HXStudyOptionsTesting.h"
#include "HXVynStudyViewController.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <string>

namespace notecarddecktest {

class NoteCardDeckTest : public studyoptionstest::StudyOptionsTest {
protected:
    void SetUp() override {
        StudyOptionsTest::SetUp();
        book->setBookUserDefaults(HXBookUserDefaults::makeWithBookID("deck-touch-book", defaults.get()));
        window = makeVisibleWindow({1024, 768});
        study = HXVynStudyViewController::makeWithDocumentRoot(book.get());
        window->setRootViewController(study.get());
        window->layoutIfNeeded();
    }
    void showCards(std::vector<Ref<OBObject>> infos) {
        deck()->setUnfilteredNoteCardInfos(std::move(infos));
        window->layoutIfNeeded();
    }
    Ref<OBObject> noteCard(int64_t page, std::string note) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = 1;
        f.annotationType = 2;
        f.annotationUuid = "n" + std::to_string(page);
        f.annotationNote = std::move(note);
        Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
        info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
        info->setPageIndex(page);
        info->setTitle("Page " + std::to_string(page));
        return info;
    }
    HXNoteCardsController* deck() const { return study->noteCardsController(); }
    GFPoint deckCentre() const {
        const GFRect f = deck()->frameForTopCardInHostView();
        return study->view()->convertPoint_toView({GFRectGetMidX(f), GFRectGetMidY(f)}, nullptr);
    }
    // A sublayer of the top card's centre, in window points.
    GFPoint centreInWindow(const UXLayer* layer) const {
        const GFRect r = layer->superlayer()->convertRect_toLayer(layer->frame(), window->layer());
        return {GFRectGetMidX(r), GFRectGetMidY(r)};
    }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> book = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXVynStudyViewController> study;
};

}  // namespace notecarddecktest
