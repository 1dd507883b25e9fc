/*
 * Reaches the importer only by selector name, so nothing here depends on its types and its absence
 * shows up at run time as an error.
 */
#include "HXOrivanePubController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRuntime.h"

bool HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(HXDocumentRoot* root, const std::string& packagePath,
                                                                   Ref<OBError>* error) {
    // Cleared first, so a null root returns false without an error.
    if (error) *error = nullptr;
    if (!root) return false;
    root->setZipPackage(packagePath);
    static const OBSel readSel = obSel("readStructureFromURL:error:");
    if (!obRespondsToSelector(root, readSel)) {
        if (error) *error = OBError::make(std::string(HXOrivanePubImportErrorDomain), 0, "The book could not be read.");
        return false;
    }
    return obSend<bool>(root, readSel, packagePath, error);
}
