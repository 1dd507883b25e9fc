/*
 * Finds the path of an XML resource in the import bundle, trying the compressed form before the
 * plain one.
 */
#include "app/import/reader/QCXmlUtilities.h"

#include "app/import/reader/QCBundle.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(QCXmlUtilities);

std::string QCXmlUtilities::bundlePathForXmlResource(const std::string& name) {
    OBBundle* bundle = QCBundle();
    if (!bundle) return {};
    std::string path = bundle->pathForResource(name, "xml.gz");
    // An empty path counts as not found and moves the search on.
    return path.empty() ? bundle->pathForResource(name, "xml") : path;
}

void QCXmlUtilities::obRegister(OBRegistry& r) { r.def<QCXmlUtilities, OBObject>("QCXmlUtilities").factory(nullptr); }
