/*
 * Adds, removes, undoes and lists highlights on the textbook page in front. A START,LENGTH[,STYLE]
 * word is parsed first, without a page, into offsets that count from the page's first shown
 * character. The add, remove and list operations then each look up the page's node, storage and
 * range afresh, since a page turn between steps changes them. Adding shifts the offsets by the
 * page's start in the storage; removing and listing ask the annotation cache what lies in the
 * page's range. Undo needs only the window's undo manager.
 */
#include "tools/folians-book/folians-book-drive-textbook-highlights.h"

#include "tools/support/ToolArguments.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXWPStorage.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <vector>

namespace {

// The body text of the page in front: its node, its storage and the characters the page shows.
struct PageBody {
    // Held by reference, as is the storage, so both outlive the lookups that produced them.
    Ref<HXModelContentNode> node;
    Ref<HXWPStorage> storage;
    OBRange range{0, 0};
    // Not owned: a PageBody is used only within the call that looked it up.
    HXAnnotationController* controller = nullptr;
};

// Returns nothing when a link in the chain from document root to storage is absent, so a caller
// holding a value can use the node, storage and controller without null checks.
std::optional<PageBody> pageBody(HXDocumentViewController* pages) {
    HXDocumentRoot* root = pages ? pages->hxDocumentRoot() : nullptr;
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    if (!model) return std::nullopt;
    PageBody body;
    body.controller = dynamic_cast<HXAnnotationController*>(root->annotationController().get());
    const uint64_t absolute = pages->currentAbsolutePageIndex();
    body.node = absolute == OBNotFound ? nullptr : model->contentNodeForAbsolutePageIndex(absolute);
    if (!body.controller || !body.node) return std::nullopt;
    HXPresentationType* type = pages->currentPresentationType();
    // The page info is asked for by index within the node, so the node's first absolute page is
    // needed: with first 5 and absolute 7, the relative index is 2.
    const uint64_t first = model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
        0, body.node.get(), type);
    // The indexes are unsigned, so an absolute page before the first would wrap to a huge relative
    // index. That case, like an unknown first page, yields no page and falls to the whole-body
    // branch below.
    Ref<HXModelPageInfo> page = first == OBNotFound || absolute < first ? nullptr : body.node->pageInfoAtRelativeIndex(absolute - first, type);
    if (page && page->bodyStorage()) {
        body.storage = page->bodyStorage();
        body.range = page->bodyStorageRange();
        // A page laid out as it was made, not paginated, has the storage to itself.
        if (body.range.location == OBNotFound) body.range = {0, body.storage->length()};
    } else {
        // A flowing section is one page over its whole body.
        body.storage = body.node->bodyStorageForPresentationType(type);
        if (body.storage) body.range = {0, body.storage->length()};
    }
    if (!body.storage) return std::nullopt;
    return body;
}

// The whole field must be a number: "12x" stops short of its end, while an empty or too large one
// throws, and each ends in the failure below. The minus sign is checked because stoull would wrap
// "-1" to a huge value.
uint64_t numberOf(const std::string& text, const std::string& word) {
    try {
        size_t used = 0;
        const unsigned long long n = std::stoull(text, &used);
        if (used == text.size() && !text.empty() && text[0] != '-') return n;
    } catch (const std::exception&) {
    }
    ToolArguments::fail("a highlight is START,LENGTH[,STYLE], not \"" + word + "\"");
    return 0;
}

// Keeps empty fields, so "0,12," gives three, the last empty, and numberOf turns it down rather
// than the style being taken as absent.
std::vector<std::string> fieldsOf(const std::string& word) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t comma; (comma = word.find(',', from)) != std::string::npos; from = comma + 1) fields.push_back(word.substr(from, comma - from));
    fields.push_back(word.substr(from));
    return fields;
}

// Its constant false lets a caller set the problem and return in one statement.
bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

HXAnnotationCache::List pageHighlights(const PageBody& body) {
    Ref<HXAnnotationCache> cache = body.controller->cachedAnnotationsForContentNode(body.node.get());
    // A node with no cache counts as having no highlights.
    return cache ? cache->annotationsForStorage_range(body.storage.get(), body.range) : HXAnnotationCache::List{};
}

}  // namespace

FoliansBookTextbookHighlight foliansBookTextbookHighlightOf(const std::string& word) {
    const std::vector<std::string> fields = fieldsOf(word);
    if (fields.size() < 2 || fields.size() > 3) ToolArguments::fail("a highlight is START,LENGTH[,STYLE], not \"" + word + "\"");
    FoliansBookTextbookHighlight highlight;
    highlight.start = numberOf(fields[0], word);
    highlight.length = numberOf(fields[1], word);
    if (highlight.length == 0) ToolArguments::fail("a highlight covers at least one character, not \"" + word + "\"");
    // Clamped before narrowing, so a huge number cannot turn into a negative style: "0,12,9" gives
    // style 6. Without a third field the style stays unset and the controller's current one is
    // used when adding.
    if (fields.size() == 3) highlight.style = int32_t(std::min<uint64_t>(numberOf(fields[2], word), 6));
    return highlight;
}

bool foliansBookTextbookAddHighlight(HXDocumentViewController* pages, const FoliansBookTextbookHighlight& highlight, std::string* problem) {
    std::optional<PageBody> body = pageBody(pages);
    if (!body) return fail(problem, "highlight needs a page of body text in front");
    if (!body->controller->canModifyAnnotations()) return fail(problem, "the book's annotations cannot be changed");
    // Also turns down every start on an empty page, and keeps the subtraction below from wrapping.
    if (highlight.start >= body->range.length)
        return fail(problem, "the page shows " + std::to_string(body->range.length) + " characters, from 0");
    // As a selection can: within the page.
    const OBRange range{body->range.location + highlight.start, std::min(highlight.length, body->range.length - highlight.start)};
    // On a page whose range starts at 200 and holds 50 characters, 40,20 becomes location 240,
    // length 10.
    body->controller->addAnnotationForStorage_range_contentNode_style_undoContext(
        body->storage.get(), range, body->node.get(), highlight.style.value_or(body->controller->currentAnnotationStyle()), {});
    return true;
}

bool foliansBookTextbookRemoveHighlights(HXDocumentViewController* pages, std::string* problem) {
    std::optional<PageBody> body = pageBody(pages);
    if (!body) return fail(problem, "remove-highlight needs a page of body text in front");
    // An empty list is reported as a problem, so removal never passes the controller nothing to
    // destroy.
    const HXAnnotationCache::List shown = pageHighlights(*body);
    if (shown.empty()) return fail(problem, "the page has no highlight");
    body->controller->destroyAnnotations_undoContext(shown, {});
    return true;
}

bool foliansBookTextbookUndo(UXWindow* window, bool redo, std::string* problem) {
    OBUndoManager* undo = UXResponderUndoManager(window);
    if (!undo) return fail(problem, "the window has no undo manager");
    // With nothing to undo or redo the step does nothing and still succeeds; only a missing undo
    // manager is a problem.
    if (redo ? undo->canRedo() : undo->canUndo()) redo ? undo->redo() : undo->undo();
    return true;
}

OBValue foliansBookTextbookAnnotations(HXDocumentViewController* pages) {
    std::optional<PageBody> body = pageBody(pages);
    // No page body gives an empty value, distinct from the empty array of a page without
    // highlights.
    if (!body) return OBValue();
    OBArray out;
    for (const Ref<HXCachedAnnotation>& annotation : pageHighlights(*body)) {
        const OBRange range = annotation->annotationStorageRange();
        OBDictionary one;
        one.set("uuid", OBValue(annotation->annotationUuid()));
        // Location and length are as the annotation holds them, with the page's start not
        // subtracted, so they can differ from the START given when adding.
        one.set("range", OBValue(OBArray{OBValue(int64_t(range.location)), OBValue(int64_t(range.length))}));
        one.set("style", OBValue(int64_t(annotation->annotationStyle())));
        one.set("note", annotation->annotationNote() ? OBValue(*annotation->annotationNote()) : OBValue());
        out.push_back(OBValue(std::move(one)));
    }
    return OBValue(std::move(out));
}
