/*
 * Opens and closes the body of an XHTML document around the readers of its content. The start
 * raises the in-body flag on the shared reader state and puts the default paragraph style on the
 * media state, where later text finds it. The end joins each pop-up target to its source drawable,
 * which has to wait until the content on both sides has been read.
 */
#include "app/import/reader/PFXBody.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXBody);

bool PFXBody::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return false;
    html->setInBody(true);
    Ref<RVSStyle> style = PFXBlock::defaultParagraphStyleForState(html);
    media->setParagraphStyle(style);
    RVWPStorage* storage = media->storage().get();
    // Only an empty storage has its first paragraph styled here; one that already holds text keeps
    // the styles it has.
    if (storage && style && storage->length() == 0)
        storage->applyObject_toParagraphIndexRange_forKind(style.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    media->setStartCharIndex(storage ? storage->length() : 0);
    return true;
}

void PFXBody::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    if (!html) return;
    if (PFXHtmlDocMediaState* document = html->currentHtmlDocMediaState()) {
        for (const auto& [identifier, target] : html->popoversByIdentifier()) {
            OBObject* source = document->sourceDrawableInfoForIdentifier(identifier);
            // An identifier needs both a source and a target drawable; with one side alone there
            // is nothing to link.
            if (!source || !html->targetDrawableInfoForIdentifier(identifier)) continue;
            // Only a source that takes a pop-up is given one; a widget owns its picture's.
            static const OBSel popUp = OB_SEL("popUpInfo"), setPopUp = OB_SEL("setPopUpInfo:");
            // A pop-up the source already has is kept, not replaced.
            if (!obSend<OBObject*>(source, popUp) && obRespondsToSelector(source, setPopUp))
                obSend<void>(source, setPopUp, target.get());
        }
    }
    PFXXmlStackEntry* entry = html->currentXmlStackEntry();
    PFXXmlStackEntry* parent = entry ? entry->parentEntry() : nullptr;
    // Only a body directly under html lowers the flag, so a body nested deeper does not end the
    // outer one.
    if (parent && xmlStrEqual(parent->xmlElementName(), BAD_CAST "html")) html->setInBody(false);
}

void PFXBody::obRegister(OBRegistry& r) {
    r.def<PFXBody, PFXElementReader>("PFXBody").factory([] { return Ref<OBObject>(make()); });
}
