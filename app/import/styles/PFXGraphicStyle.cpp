#include "app/import/styles/PFXGraphicStyle.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXGraphicStyle);

void PFXGraphicStyle::obRegister(OBRegistry& r) { r.def<PFXGraphicStyle, OBObject>("PFXGraphicStyle").factory(nullptr); }
