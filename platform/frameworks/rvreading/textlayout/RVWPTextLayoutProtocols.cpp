// The text layout's protocols, described for the runtime so that conformance and
// the optional messages an implementer answers can be asked by name.
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

void obRegisterTextLayoutProtocols(OBRegistry& r);
OB_REGISTERS_FN(obRegisterTextLayoutProtocols);

void obRegisterTextLayoutProtocols(OBRegistry& r) {
    r.protocol("RVWPLayoutTarget");
    r.protocol("RVWPLayoutOwner");
    r.protocol("RVWPStyleProvider");
    r.protocol("RVWPColumnMetrics");
    r.protocol("RVWPLayoutParent");
    r.protocol("RVWPOffscreenColumn");
    r.protocol("RVWPTextWrap");
    r.protocol("RVWPAttachmentLayout");
}
