/*
 * Reads an anchor element in two steps, at its start and at its end. The start looks for a layout
 * hint in the entry's CSS properties; with one, it records what the hint asks for and sends the
 * element's text to a scratch storage, and without one it resolves the target and begins a
 * character run. The end does nothing for a hint; otherwise it closes the run and turns the target
 * into a pop-up source or a hyperlink field. `_isLayoutHint`, set at the start, tells the end
 * which path was taken.
 */
#include "app/import/reader/PFXAnchor.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

OB_REGISTERS(PFXAnchor);

namespace {

// An inline placeholder: an empty drawable character at the end of the text, which a drawable read later
// fills by naming this element's id; it takes the surrounding character style.
void insertInlinePlaceholder(PFXHtmlReaderState* html, PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* media,
                             PFXHtmlDocMediaState* document) {
    RVWPStorage* storage = media->originalStorage().get();
    const char* identifier = entry->xmlElementId();
    if (!storage || !identifier) return;  // without an id no drawable can name it
    // The length before the insertion is also the index of the new character, so {n, 1} below
    // covers exactly the placeholder.
    const uint64_t n = storage->length();
    Ref<RVWPDrawableAttachment> placeholder = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(html->rvpContext(), nullptr, false);
    if (!storage->insertAttachment_atCharIndex(placeholder.get(), n)) return;
    document->drawableAttachmentCache()[identifier] = placeholder;
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    PFXHtmlEntryMediaState* parentMedia = parent ? parent->currentEntryMediaState() : nullptr;
    // The style comes from the parent entry, the text around the anchor.
    if (parentMedia && parentMedia->characterStyle()) storage->setCharacterStyle_range(parentMedia->characterStyle().get(), {n, 1});
}

// The hinted lines and shapes that start where a shape anchor stands. A line hinted here comes first; then
// every shape hinted at this place starts here, in the hints' order.
void addShapeStartHints(PFXHtmlReaderState* html, PFXHtmlDocMediaState* document, RVWPStorage* storage) {
    if (!document->hasHints() || html->inTable()) return;
    OBObject* collector = html->hintCollectorForStorage(storage);
    if (!collector) return;
    static const OBSel lineStart = obSel("addLineBreakHintWithPresentationId:");
    static const OBSel shapeStart = obSel("addStartHintWithIdref:presentationId:");
    const uint64_t here = html->totalTextRead();
    // A hint with an empty shape reference is a line hint. It has to be popped before the loop,
    // which stops at such a hint and would otherwise miss the shapes queued behind it.
    if (document->nextHintLocation() == here && document->nextHintShapeRef().empty()) {
        obSend<void>(collector, lineStart, std::string("p"));
        document->popHint();
    }
    while (document->hasHints() && document->nextHintLocation() == here) {
        const std::string shape = document->nextHintShapeRef();
        // A further line hint at this place ends the loop and stays in the queue.
        if (shape.empty()) break;
        obSend<void>(collector, shapeStart, shape, std::string("p"));
        // Popping is what moves the loop on, since the conditions above look at the next hint in
        // the queue.
        document->popHint();
    }
}

}  // namespace

bool PFXAnchor::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    if (!media || !document) return false;
    _isLayoutHint = false;  // a textbook anchor starts once per layout
    // Remembers the storage being read into before a hint overrides it below. The hint helpers and
    // the end step use this one, so it has to be set first.
    media->setOriginalStorage(media->storage());
    const std::string hint = PFXBlock::lastIdentifierOfProperty(entry, "-folians-layout-hint");
    if (hint == "page" || hint == "pageShape") {
        document->addPageStartIndex();
        _isLayoutHint = true;
    } else if (hint == "anchor") {
        // The position kept for the drawable is the present end of the body text, or 0 when there
        // is no body storage. Without an id there is nothing to file it under, but the anchor
        // still counts as a hint.
        if (const char* identifier = entry->xmlElementId())
            document->cacheCharacterPosition_forDrawableAnchorId(document->bodyStorage() ? document->bodyStorage()->length() : 0,
                                                                 identifier);
        _isLayoutHint = true;
    } else if (hint == "shape") {
        addShapeStartHints(html, document, media->originalStorage().get());
        _isLayoutHint = true;
    } else if (hint == "inline") {
        insertInlinePlaceholder(html, entry, media, document);
        _isLayoutHint = true;
    }
    if (_isLayoutHint) {
        // Its own text goes to scratch, never to the body.
        Ref<RVPObjectContext> scratch = RVPObjectContext::makeTemporaryWithDocumentContext(document->objectContext());
        media->setOverriddenStorage(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            scratch.get(), "", RVWPStorageKindTextBox, document->stylesheet()));
        // Returns without starting a run, which is why the end step leaves before endRunWithState
        // for a hint.
        return true;
    }
    if (const char* href = entry->xmlValueForAttribute("href")) entry->setHref(html->linkURLForHref(href));
    return startRunWithState(html);
}

void PFXAnchor::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // A hint anchor started no run, so there is none to end and no target to apply.
    if (!media || _isLayoutHint) return;
    endRunWithState(html);
    if (!entry->href()) return;
    const char* type = entry->xmlValueForAttribute("type");
    // Set when the anchor has exactly one child result; with none or several, a note reference
    // falls through to the ordinary hyperlink.
    OBObject* only = media->childResultCount() == 1 ? media->childResultAtIndex(0) : nullptr;
    if (type && std::string_view(type) == "noteref" && only && obConformsToProtocol(only, "RVWPopUpOwner")) {
        media->setResult(Ref<OBObject>(only));
        // The drawable is filed under the target's fragment, the part after "#", so for "#note1"
        // the identifier is "note1"; a target without a fragment is filed under the empty string.
        if (PFXHtmlDocMediaState* document = html->currentHtmlDocMediaState())
            document->setSourceDrawableInfo_forIdentifier(Ref<OBObject>(only), entry->href()->fragment().value_or(""));
        return;
    }
    RVWPStorage* storage = media->originalStorage().get();
    const uint64_t end = storage ? storage->length() : 0;
    // An anchor that added no text gets no field, since the range would be empty.
    // countRegistration is asked last, so it is not reached for such an anchor.
    if (!storage || end <= media->startCharIndex() || !html->countRegistration()) return;
    auto field = RVWPHyperlinkField::makeWithContext_url(storage->context(), entry->href());
    // The field covers what was added since the start: with a start index of 10 and a length of 15
    // the range is {10, 5}.
    storage->addSmartField_toRange(field.get(), {media->startCharIndex(), end - media->startCharIndex()});
}

void PFXAnchor::obRegister(OBRegistry& r) {
    r.def<PFXAnchor, PFXCharacterRun>("PFXAnchor")
        .ivar("mIsLayoutHint", &PFXAnchor::_isLayoutHint)
        .factory([] { return Ref<OBObject>(make()); });
}
