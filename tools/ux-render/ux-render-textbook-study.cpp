// The "study" screen of a ux-render "textbook": study mode over the tree's "chapter" (from 1), after the tree's
// "annotations" ([{"chapter", "text", "style", "note"}…]) are made through the book's annotation controller:
// each highlights the first place of its text in that chapter, in its style (1 to 6, 1 when absent), with its
// note when it has one.
#include "tools/ux-render/ux-render-textbook-study.h"

#include "tools/ux-render/ux-render-textbook-annotations.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/notes/cards/HXNoteCardContentLayer.h"
#include "app/textbook/notes/cards/HXNoteCardLayer.h"
#include "app/textbook/notes/cards/HXNoteCardStorageLayer.h"
#include "app/textbook/notes/cards/HXNoteCardsController.h"
#include "app/textbook/notes/cards/HXVynStudyViewController.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Manual seconds for the screen's in transition and the cards' flight in.
constexpr double kInSeconds = 1.5;

Ref<HXVynStudyViewController>& studyScreen() {
    static Ref<HXVynStudyViewController> screen;
    return screen;
}

HXNavigationUnit* unitOf(HXDocumentRoot* root, uint64_t chapter) {
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    if (!model || chapter < 1 || chapter > model->navigationUnits().size()) return nullptr;
    return model->navigationUnits()[chapter - 1].get();
}

std::string bodyText(HXNoteCardContentLayer* face) {
    auto* body = face ? dynamic_cast<HXNoteCardStorageLayer*>(face->bodyLayer()) : nullptr;
    return body && body->storage() ? body->storage()->string() : std::string();
}

}  // namespace

bool showStudy(const OBValue& textbook, const UXRenderTextbookBook& b) {
    const bool given = textbook.dictionary().contains("chapter");
    if (given && (!textbook["chapter"].isInteger() || textbook["chapter"].longLongValue() < 1))
        return uxRenderTextbookFail("a study screen's chapter is a whole number from 1");
    const uint64_t chapter = given ? uint64_t(textbook["chapter"].longLongValue()) : 1;
    HXDocumentRoot* root = b.bookView->documentRoot();
    HXNavigationUnit* unit = unitOf(root, chapter);
    if (!unit) return uxRenderTextbookFail("the book has no chapter " + std::to_string(chapter));
    std::vector<UXRenderTextbookAnnotation> annotations;
    if (!uxRenderTextbookReadAnnotations(textbook, chapter, annotations) || !uxRenderTextbookMakeAnnotations(root, annotations))
        return false;
    // As the book view presents it: over the book, the size of the window.
    Ref<HXVynStudyViewController>& study = studyScreen();
    study = HXVynStudyViewController::makeWithDocumentRoot(root);
    if (!study) return uxRenderTextbookFail("no study screen for the book");
    study->view()->setFrame(b.bookView->view()->bounds());
    b.bookView->addChildViewController(study.get());
    b.bookView->view()->addSubview(study->view());
    study->updateWithNavigationUnit_title(unit, unit->contentNodes().empty() ? std::string() : unit->contentNodes().front()->title());
    b.window->layoutIfNeeded();
    study->transitionInWithCompletion({});
    uxRenderTextbookSettle(b.window, kInSeconds);
    return true;
}

// {"screen": "study", "cards": n, "flipped": bool, "front": the top card's front text, "back": its back text
// (empty until first shown), "colorBar": the top face's colour bar [x, y, width, height] in window points}.
void printStudy(const UXRenderTextbookBook& b) {
    Ref<HXVynStudyViewController>& study = studyScreen();
    HXNoteCardsController* deck = study ? study->noteCardsController() : nullptr;
    HXNoteCardLayer* top = deck ? deck->topNoteCard() : nullptr;
    OBDictionary line{{"screen", OBValue("study")},
                      {"cards", OBValue(int64_t(deck ? deck->noteCardCount() : 0))},
                      {"flipped", OBValue(top && top->isFlipped())},
                      {"front", OBValue(top ? bodyText(top->frontLayer()) : std::string())},
                      {"back", OBValue(top ? bodyText(top->backLayer()) : std::string())}};
    if (top) {
        UXLayer* bar = top->upwardFacingLayer()->colorBarLayer();
        line.set("colorBar", uxRenderTextbookFrame(bar->convertRect_toLayer(bar->bounds(), b.window->layer())));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
