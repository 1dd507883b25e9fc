/*
 * Caches the outline a child PFXDefPath stored through setBezierPath; the child element ends
 * first, so it is ready.
 */
#include "app/import/styles/PFXClipPath.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

OB_REGISTERS(PFXClipPath);

void PFXClipPath::end() {
    if (mBezierPath) cacheDefinition(mBezierPath);
}

void PFXClipPath::obRegister(OBRegistry& r) { r.def<PFXClipPath, PFXSvgElement>("PFXClipPath").factory(nullptr); }
