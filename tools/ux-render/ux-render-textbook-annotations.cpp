/*
 * Reads the annotations listed in a textbook's keys and makes them as highlights in an open book.
 * These are separate passes: the first checks the form of each entry and needs no book, the second
 * finds the chapter and text in the book and asks its annotation controller for the highlight.
 * Both stop at the first entry that fails, and what earlier entries added stays.
 */
#include "tools/ux-render/ux-render-textbook-annotations.h"

#include "tools/ux-render/ux-render-textbook-screens.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBString.h"

namespace {

bool readOne(const OBValue& a, uint64_t defaultChapter, UXRenderTextbookAnnotation& w) {
    if (!a.isDictionary()) return uxRenderTextbookFail("an annotation is a dictionary");
    // An entry's own chapter wins over the default. The else branch assigns and tests at once, so
    // a default of 0 means there is none and the entry is refused.
    if (a.dictionary().contains("chapter")) {
        if (!a["chapter"].isInteger() || a["chapter"].longLongValue() < 1)
            return uxRenderTextbookFail("an annotation's chapter is a whole number from 1");
        w.chapter = uint64_t(a["chapter"].longLongValue());
    } else if (!(w.chapter = defaultChapter)) {
        return uxRenderTextbookFail("an annotation's chapter is a whole number from 1");
    }
    if (!a["text"].isString() || a["text"].string().empty()) return uxRenderTextbookFail("an annotation needs the text it highlights");
    w.text = a["text"].string();
    // Style and note are optional; without its key, a field keeps the value the struct starts
    // with.
    if (a.dictionary().contains("style")) {
        if (!a["style"].isInteger() || a["style"].longLongValue() < 1 || a["style"].longLongValue() > 6)
            return uxRenderTextbookFail("an annotation's style is a whole number from 1 to 6");
        w.style = int32_t(a["style"].longLongValue());
    }
    if (a.dictionary().contains("note")) {
        if (!a["note"].isString()) return uxRenderTextbookFail("an annotation's note is a string");
        w.note = a["note"].string();
    }
    return true;
}

bool makeOne(HXDocumentRoot* root, HXAnnotationController* controller, const UXRenderTextbookAnnotation& w) {
    const Ref<HXDocumentNavigationModel> model = root->navigationModel();
    const auto& units = model->navigationUnits();
    // Chapters count from 1 but the units are indexed from 0. This check has to precede the index
    // w.chapter - 1 below; readOne has already ruled out chapter 0.
    if (w.chapter > units.size())
        return uxRenderTextbookFail("chapter " + std::to_string(w.chapter) + " is past the book's " + std::to_string(units.size()) + " chapters");
    Ref<HXPresentationType> paged = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    // The first node whose paged body contains the text is used, and only the first occurrence
    // there. Each storage is searched alone, so text running across two nodes is not found.
    for (const Ref<HXModelContentNode>& node : units[w.chapter - 1]->nodes()) {
        Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(paged.get());
        if (!storage) continue;
        const std::string& text = storage->string();
        // This is a byte offset, which parts from the UTF-16 count after a non-ASCII letter: in
        // "née x" the x is at byte 5 but unit 4.
        const size_t at = text.find(w.text);
        if (at == std::string::npos) continue;
        // Storages count UTF-16 units.
        const OBRange range = obUTF16Range(text, {uint64_t(at), uint64_t(w.text.size())});
        Ref<HXCachedAnnotation> a =
            controller->addAnnotationForStorage_range_contentNode_style_undoContext(storage.get(), range, node.get(), w.style, {});
        if (!a) return uxRenderTextbookFail("the annotation controller made no highlight of \"" + w.text + "\"");
        // The note goes onto the highlight just made, so it has to come second. An empty note is
        // treated like a missing one.
        if (!w.note.empty()) controller->modifyAnnotation_withNoteText_undoContext(a.get(), w.note, {});
        return true;
    }
    return uxRenderTextbookFail("chapter " + std::to_string(w.chapter) + " has no text \"" + w.text + "\"");
}

}  // namespace

bool uxRenderTextbookReadAnnotations(const OBValue& textbook, uint64_t defaultChapter, std::vector<UXRenderTextbookAnnotation>& out) {
    if (!textbook.dictionary().contains("annotations")) return true;
    if (!textbook["annotations"].isArray()) return uxRenderTextbookFail("a textbook's annotations are a list");
    for (const OBValue& a : textbook["annotations"].array()) {
        UXRenderTextbookAnnotation w;
        if (!readOne(a, defaultChapter, w)) return false;
        out.push_back(std::move(w));
    }
    return true;
}

bool uxRenderTextbookMakeAnnotations(HXDocumentRoot* root, const std::vector<UXRenderTextbookAnnotation>& annotations) {
    // Returns before the controller is looked up, so a book without one is accepted when there is
    // nothing to make.
    if (annotations.empty()) return true;
    auto* controller = root ? dynamic_cast<HXAnnotationController*>(root->annotationController().get()) : nullptr;
    if (!controller) return uxRenderTextbookFail("the book has no annotation controller");
    for (const UXRenderTextbookAnnotation& w : annotations)
        if (!makeOne(root, controller, w)) return false;
    return true;
}
