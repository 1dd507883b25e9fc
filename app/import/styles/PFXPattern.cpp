#include "app/import/styles/PFXPattern.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDImageFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(PFXPattern);

int32_t PFXPattern::techniqueForName(const std::string& name) {
    static const char* const kNames[] = {"naturalSize", "stretch", "tile", "scaleToFill", "scaleToFit"};
    for (int32_t i = 0; i < 5; ++i)
        if (name == kNames[i]) return i;
    return 0;
}

void PFXPattern::end() {
    PFXHtmlReaderState* state = document() ? document()->readerState() : nullptr;
    PFXEntryArchive* archive = state ? state->archive() : nullptr;
    Ref<SFUDataRepresentation> image = archive && !mImageHref.empty() ? archive->entryWithName(mImageHref) : nullptr;
    if (!image || image->dataLength() > kMaximumImageBytes) return;
    std::optional<OBData> bytes = image->bytes();
    if (!bytes) return;
    Ref<RVPData> data = RVPData::makeWithData_filename_context(std::move(*bytes), mImageHref, state->rvpContext());
    Ref<RVUColor> tint = PFXStyleUtilities::htmlStringToColor(valueForAttributeName("tintColor").value_or(""));
    if (Ref<RVDImageFill> fill = RVDImageFill::imageFillWithData_technique_tintColor(
            data.get(), techniqueForName(valueForAttributeName("fillTechnique").value_or("")), tint.get()))
        cacheDefinition(fill);
}

void PFXPattern::obRegister(OBRegistry& r) { r.def<PFXPattern, PFXSvgElement>("PFXPattern").factory(nullptr); }
