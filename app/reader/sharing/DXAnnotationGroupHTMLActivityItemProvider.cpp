/*
 * Replaces the inherited provider's HTML generator with the group one, so the rest of the mail
 * handling stays in the base class. Each call makes a new generator.
 */
#include "app/reader/sharing/DXAnnotationGroupHTMLActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"

OB_REGISTERS(DXAnnotationGroupHTMLActivityItemProvider);

Ref<DXAssetHTMLGenerator> DXAnnotationGroupHTMLActivityItemProvider::makeHTMLGenerator() {
    return Ref<DXAssetHTMLGenerator>(DXAnnotationGroupHTMLGenerator::make());
}

void DXAnnotationGroupHTMLActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationGroupHTMLActivityItemProvider, DXAnnotationHTMLActivityItemProvider>("DXAnnotationGroupHTMLActivityItemProvider");
}
