/*
 * Gives the enclosing PFXPattern the package path of its image, resolved from the entry path of
 * the definitions document.
 */
#include "app/import/styles/PFXDefImage.h"

#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXPattern.h"
#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXDefImage);

void PFXDefImage::end() {
    auto* pattern = dynamic_cast<PFXPattern*>(parent());
    std::optional<std::string> href = valueForAttributeName("href");
    // An image outside a pattern, or one without `href` or document, is ignored.
    if (!pattern || !href || !document()) return;
    if (std::optional<std::string> path =
            PFXGraphicStyle::packagePathForBookReference(*href, document()->entryPath(), "Pattern image"))
        pattern->setImageHref(*path);
}

void PFXDefImage::obRegister(OBRegistry& r) { r.def<PFXDefImage, PFXSvgElement>("PFXDefImage").factory(nullptr); }
