/*
 * Drives one package read with a single state object: constants first, then the package document,
 * the version check, and the navigation document, which is either read or updated. A failed
 * package read returns false and skips the rest.
 */
#include "app/import/textbook/PFQWDocument.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/textbook/PFQWNavigation.h"
#include "app/import/textbook/PFQWPackage.h"
#include "app/import/textbook/PFQWPackageState.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWDocument);

bool PFQWDocument::mapArchive_toDocumentRoot_withUrl_isUpdate(PFXArchive* archive, HXDocumentRoot* root,
                                                              const std::string& url, bool update, std::string* limit) {
    PFXConstants::initialize();
    Ref<PFQWPackageState> state = PFQWPackageState::makeWithDocumentRoot(Ref<HXDocumentRoot>(root), url, Ref<PFXArchive>(archive));
    // The limit is copied out because the state is local to this call. The caller's string is left
    // alone if no limit was exceeded.
    auto noteLimit = [&] {
        if (limit && !state->limitExceeded().empty()) *limit = state->limitExceeded();
    };
    bool read = PFQWPackage::readWithState(state.get());
    // A required version of 2 goes on to the navigation document; 3 or more raises.
    if (read && state->requiredVersion() >= kUnsupportedRequiredVersion) {
        noteLimit();
        OBException::raise(OBGenericException, "%s", "Wrong orivanepub version");
    }
    if (read) {
        try {
            read = update ? PFQWNavigation::updateDocumentWithState(state.get())
                          : PFQWNavigation::readDocumentWithState(state.get());
        } catch (...) {
            noteLimit();
            throw;
        }
    }
    noteLimit();
    return read;
}

void PFQWDocument::obRegister(OBRegistry& r) { r.def<PFQWDocument, OBObject>("PFQWDocument").factory(nullptr); }
