/*
 * Puts a formula into the text as a single attachment character. The start of the element does all
 * the work: it expands the subtree in the XML reader, writes it out as text, wraps that in an
 * equation info and appends the attachment to the current storage. No state is kept for the end of
 * the element.
 */
#include "app/import/drawables/PFXMath.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

OB_REGISTERS(PFXMath);

namespace {

// The element's MathML as text; "" when the reader cannot expand it.
std::string mathMLSource(PFXXmlStreamReaderState* state) {
    xmlTextReaderPtr stream = state->streamAPI();
    // Expanding builds the full subtree without moving the reader on. The node still belongs to
    // the reader, so it is not freed here; only the buffer is.
    xmlNodePtr node = stream ? xmlTextReaderExpand(stream) : nullptr;
    if (!node) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return {};
    std::string source;
    // node->doc, not xmlTextReaderCurrentDoc: asking the reader for its document hands it over to the caller.
    if (xmlNodeDump(buffer, node->doc, node, 0, 0) >= 0)
        source.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return source;
}

}  // namespace

bool PFXMath::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    RVWPStorage* storage = media ? media->storage().get() : nullptr;
    if (!storage) return false;
    // The picture is drawn from the source when the equation is laid out.
    Ref<RVWPEquationInfo> equation = RVWPEquationInfo::makeWithContext_geometry_imageData_source(
        state->rvpContext(), RVDInfoGeometry::make(), nullptr, mathMLSource(state));
    equation->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(0, 2, 0, 0));
    Ref<RVWPDrawableAttachment> attachment =
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(state->rvpContext(), equation, false);
    // Taken before the insertion, because the old length is the index at which the new character
    // lands and the style range below needs it.
    const uint64_t at = storage->length();
    if (storage->insertAttachment_atCharIndex(attachment.get(), at)) {
        // The character belongs to the surrounding run, so it takes the style of the parent entry
        // rather than that of the math element. It is set only when the insertion succeeded, since
        // otherwise the range would lie past the end.
        PFXHtmlEntryMediaState* parent = media->parentEntryMediaState();
        if (parent && parent->characterStyle()) storage->setCharacterStyle_range(parent->characterStyle().get(), {at, 1});
    }
    // False after a successful insertion too, since the subtree has already been consumed as
    // source and is not to be read as text.
    return false;
}

void PFXMath::obRegister(OBRegistry& r) {
    r.def<PFXMath, PFXElementReader>("PFXMath").factory([] { return Ref<OBObject>(make()); });
}
