/*
 * Adds the EPUB-specific steps to the reading of a link element. On start it records a path for
 * the current storage; on end it puts the link's URL on the drawables inside the link. A link in
 * the figure of a web widget is treated apart: it gets no path and hands its image up as its
 * result. The reference anchor hooks pass on to PFEIReferenceAnchor.
 */
#include "app/import/epub/PFEIAnchor.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/import/epub/PFEIReferenceAnchor.h"
#include "app/import/epub/PFEIWeb.h"
#include "app/textbook/model/HXImageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

OB_REGISTERS(PFEIAnchor);

namespace {

constexpr int32_t kHyperlinkFieldKind = 6;

// The link's URL on every drawable it holds: the hyperlink field at its start gives it (none without).
void linkDrawablesInStorage(RVWPStorage* storage, uint64_t start) {
    const uint64_t end = storage->length();
    // The field is looked up at the first character of the link, so the caller must make sure that
    // `start` lies inside the storage.
    Ref<RVWPSmartField> field = storage->smartFieldAtCharIndex_attributeKind_effectiveRange(start, kHyperlinkFieldKind, nullptr);
    auto* link = dynamic_cast<RVWPHyperlinkField*>(field.get());
    const std::string url = link && link->url() ? link->url()->absoluteString() : std::string();
    // The range runs from the link's start to the end of the storage, which at this point is the
    // text read since the link opened.
    storage->enumerateAttachmentsInTextRange_usingBlock({start, end - start}, [&](RVWPAttachment* attachment, uint64_t) {
        // Attachments that hold no drawable info are passed over.
        auto* holder = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        if (auto* drawable = holder ? dynamic_cast<RVDDrawableInfo*>(holder->drawable().get()) : nullptr)
            drawable->setHyperlinkURL(url);
    });
}

}  // namespace

// True for a link directly in a figure that is itself directly in an element read by PFEIWeb, as
// in object, figure, a. One more element between them makes it false, and so does a missing
// ancestor.
bool PFEIAnchor::isInWebWidgetFigure(const PFXXmlStackEntry* entry) {
    const PFXXmlStackEntry* parent = entry ? entry->parentEntry() : nullptr;
    const PFXXmlStackEntry* widget = parent ? parent->parentEntry() : nullptr;
    return widget && xmlStrEqual(parent->xmlElementName(), BAD_CAST "figure") && dynamic_cast<PFEIWeb*>(widget->reader());
}

bool PFEIAnchor::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    if (html && !isInWebWidgetFigure(html->currentXmlStackEntry())) html->setCfiPathForCurrentStorage();
    return PFXAnchor::mapStartElementWithState(state);
}

void PFEIAnchor::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    // The base class ends the link first; the steps below then work on the storage and replace the
    // result it left.
    PFXAnchor::mapEndElementWithState(state);
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    RVWPStorage* storage = media->originalStorage().get();
    // An empty link starts at the storage's length, so there is no character to ask for a field
    // and nothing to mark.
    if (storage && media->startCharIndex() < storage->length()) linkDrawablesInStorage(storage, media->startCharIndex());
    // The image replaces the link as the result, so the figure receives the picture itself.
    // Without an img child, or with one of another type, the result becomes null.
    if (isInWebWidgetFigure(entry))
        media->setResult(Ref<OBObject>(dynamic_cast<HXImageInfo*>(media->firstChildResultWithElementName("img"))));
}

void PFEIAnchor::startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) {
    PFEIReferenceAnchor::startReferenceAnchorWithStackEntry_contentState_stash(entry, dynamic_cast<PFEIReaderState*>(state),
                                                                               true);
}

// A null layout is passed on as a null stack entry.
void PFEIAnchor::endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) {
    PFEIReferenceAnchor::endReferenceAnchorOfStackEntry_contentState(layout ? layout->htmlStackEntry() : nullptr,
                                                                     dynamic_cast<PFEIReaderState*>(state));
}

void PFEIAnchor::obRegister(OBRegistry& r) {
    r.def<PFEIAnchor, PFXAnchor>("PFEIAnchor").factory([] { return Ref<OBObject>(make()); });
}
