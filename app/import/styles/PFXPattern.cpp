/*
 * Turns a finished `pattern` element into an image fill and caches it as the definition other
 * styles can refer to. The work waits for the end of the element, since the image path is handed
 * over by a child through setImageHref. The bytes come from the reader state of the owning
 * document, so without a document or a state no definition is made.
 */
#include "app/import/styles/PFXPattern.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(PFXPattern);

// The position in the list is the technique value handed to the fill, so the order of the names
// matters. "tile" gives 2; an empty or unknown name gives 0, the same as "naturalSize".
int32_t PFXPattern::techniqueForName(const std::string& name) {
    static const char* const kNames[] = {"naturalSize", "stretch", "tile", "scaleToFill", "scaleToFit"};
    for (int32_t i = 0; i < 5; ++i)
        if (name == kNames[i]) return i;
    return 0;
}

void PFXPattern::end() {
    PFXHtmlReaderState* state = document() ? document()->readerState() : nullptr;
    // The image's package path, from the package root: the reader state reads it (bounded, inside the package).
    Ref<RVPData> data = state && !mImageHref.empty() ? state->imageDataForUri("/" + mImageHref) : nullptr;
    // A missing state, an empty path and a failed read all end here with nothing cached, but just
    // a pattern that named an image is logged. Past this point the state is known to be non-null.
    if (!data) {
        if (!mImageHref.empty())
            OBLog::logWithSubsystem_category("folians", "import")
                ->error("Pattern image '%s' not read: missing or outside the package", mImageHref);
        return;
    }
    Ref<RVUColor> tint = PFXStyleUtilities::htmlStringToColor(valueForAttributeName("tintColor").value_or(""));
    if (Ref<RVDMutableImageFill> fill = PFXGraphicStyle::newImageFillWithImageData_technique_tintColor_contentState(
            data.get(), techniqueForName(valueForAttributeName("fillTechnique").value_or("")), tint.get(), state))
        cacheDefinition(fill);
}

void PFXPattern::obRegister(OBRegistry& r) { r.def<PFXPattern, PFXSvgElement>("PFXPattern").factory(nullptr); }
