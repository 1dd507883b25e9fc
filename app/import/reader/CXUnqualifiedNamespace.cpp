/*
 * Registers the class under its base, without a factory; instances come from make().
 */
#include "app/import/reader/CXUnqualifiedNamespace.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(CXUnqualifiedNamespace);

void CXUnqualifiedNamespace::obRegister(OBRegistry& r) {
    r.def<CXUnqualifiedNamespace, CXNamespace>("CXUnqualifiedNamespace").factory(nullptr);
}
