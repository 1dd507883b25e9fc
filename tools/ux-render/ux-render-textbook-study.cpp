// The "study" screen of a ux-render "textbook": study mode over the tree's "chapter" (from 1), after the tree's
// "annotations" ([{"chapter", "text", "style", "note"}…]) are made through the book's annotation controller:
// each highlights the first place of its text in that chapter, in its style (1 to 6, 1 when absent), with its
// note when it has one.
#include "tools/ux-render/ux-render-textbook-study.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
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

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

HXNavigationUnit* unitOf(HXDocumentRoot* root, uint64_t chapter) {
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    if (!model || chapter < 1 || chapter > model->navigationUnits().size()) return nullptr;
    return model->navigationUnits()[chapter - 1].get();
}

// The first place of the text in the chapter's paginated bodies, highlighted; false when it is nowhere.
bool annotate(HXDocumentRoot* root, HXAnnotationController* controller, HXNavigationUnit* unit, const OBValue& a) {
    const std::string text = a["text"].isString() ? a["text"].string() : std::string();
    if (text.empty()) return uxRenderTextbookFail("an annotation needs its text, the words it highlights");
    const int32_t style = a["style"].isInteger() ? int32_t(a["style"].longLongValue()) : 1;
    if (style < 1 || style > 6) return uxRenderTextbookFail("an annotation's style is 1 to 6");
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    for (const Ref<HXModelContentNode>& node : unit->contentNodes()) {
        Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(paginated.get());
        if (!storage) continue;
        const size_t at = storage->string().find(text);
        if (at == std::string::npos) continue;
        Ref<HXCachedAnnotation> made = controller->addAnnotationForStorage_range_contentNode_style_undoContext(
            storage.get(), {at, text.size()}, node.get(), style, {});
        if (made && a["note"].isString()) controller->modifyAnnotation_withNoteText_undoContext(made.get(), a["note"].string(), {});
        return bool(made) || uxRenderTextbookFail("the annotation controller made no highlight of \"" + text + "\"");
    }
    return uxRenderTextbookFail("no \"" + text + "\" in the chapter");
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
    if (textbook.dictionary().contains("annotations")) {
        if (!textbook["annotations"].isArray()) return uxRenderTextbookFail("a textbook's annotations are a list");
        Ref<OBObject> held = root->annotationController();
        auto* controller = dynamic_cast<HXAnnotationController*>(held.get());
        if (!controller) return uxRenderTextbookFail("the book has no annotation controller");
        for (const OBValue& a : textbook["annotations"].array()) {
            const uint64_t at = a["chapter"].isInteger() ? uint64_t(a["chapter"].longLongValue()) : chapter;
            HXNavigationUnit* annotated = unitOf(root, at);
            if (!annotated) return uxRenderTextbookFail("an annotation's chapter " + std::to_string(at) + " is not in the book");
            if (!annotate(root, controller, annotated, a)) return false;
        }
    }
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
    std::string line = "{\"screen\": \"study\", \"cards\": " + std::to_string(deck ? deck->noteCardCount() : 0);
    line += std::string(", \"flipped\": ") + (top && top->isFlipped() ? "true" : "false");
    line += ", \"front\": " + jsonString(top ? bodyText(top->frontLayer()) : std::string());
    line += ", \"back\": " + jsonString(top ? bodyText(top->backLayer()) : std::string());
    if (top) {
        UXLayer* bar = top->upwardFacingLayer()->colorBarLayer();
        const GFRect f = bar->convertRect_toLayer(bar->bounds(), b.window->layer());
        char text[160];
        std::snprintf(text, sizeof text, ", \"colorBar\": [%g, %g, %g, %g]", std::round(f.origin.x), std::round(f.origin.y),
                      std::round(f.size.width), std::round(f.size.height));
        line += text;
    }
    std::printf("%s}\n", line.c_str());
}
