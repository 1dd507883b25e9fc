/*
 * Holds what is learned of one package during a read, and answers lookups from manifest id to
 * entry path and from entry path to media type. The two manifest maps belong together: the add
 * method changes both in one call, and a lookup by id followed by one by path relies on that.
 */
#include "app/import/textbook/PFQWPackageState.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWPackageState);

Ref<PFQWPackageState> PFQWPackageState::makeWithDocumentRoot(Ref<HXDocumentRoot> root, std::string orivanePubURL,
                                                             Ref<PFXArchive> archive) {
    Ref<PFQWPackageState> state = adopt(new PFQWPackageState());
    state->_documentRoot = std::move(root);
    state->_orivanePubURL = std::move(orivanePubURL);
    state->_archive = std::move(archive);
    return state;
}

PFQWPackageState::~PFQWPackageState() = default;

std::optional<std::string> PFQWPackageState::entryUriForId(const std::string& identifier) const {
    auto found = _manifestEntryUriById.find(identifier);
    if (found == _manifestEntryUriById.end()) return std::nullopt;
    return found->second;
}

// Keyed by path, so a caller with an id first gets the path from entryUriForId. An unknown path
// gives none.
std::optional<std::string> PFQWPackageState::entryMeidaTypeForEntry(const std::string& entry) const {
    auto found = _manifestEntryMeidaTypeByUri.find(entry);
    if (found == _manifestEntryMeidaTypeByUri.end()) return std::nullopt;
    return found->second;
}

void PFQWPackageState::addManifestItemAbsoluteEntryUri_withId_mediaType(const std::string& entry,
                                                                        const std::string& identifier,
                                                                        const std::string& mediaType) {
    // If id "a" moves from "/x.png" to "/y.png", the media type of "/x.png" must go too. It is
    // erased first, because its path is read from the id record that the next line removes.
    if (auto old = _manifestEntryUriById.find(identifier); old != _manifestEntryUriById.end()) {
        _manifestEntryMeidaTypeByUri.erase(old->second);
        _manifestEntryUriById.erase(old);
    }
    _manifestEntryUriById[identifier] = entry;
    _manifestEntryMeidaTypeByUri[entry] = mediaType;
}

void PFQWPackageState::setValue_forMetadata(std::optional<std::string> value, const std::string& name) {
    // An empty string is a value and is stored. None removes the name, and does nothing if the
    // name is not there.
    if (value) _metadata[name] = std::move(*value);
    else _metadata.erase(name);
}

void PFQWPackageState::obRegister(OBRegistry& r) {
    // Registered with a null factory: makeWithDocumentRoot creates the state, as it needs the
    // root, the location and the archive.
    r.def<PFQWPackageState, OBObject>("PFQWPackageState")
        .ivar("mRequiredVersion", &PFQWPackageState::_requiredVersion)
        .ivar("mOpfUri", &PFQWPackageState::_opfUri)
        .ivar("mNcxUri", &PFQWPackageState::_ncxUri)
        .ivar("mGlossaryUri", &PFQWPackageState::_glossaryUri)
        .ivar("mSearchIndexUri", &PFQWPackageState::_searchIndexUri)
        .exposed("opfEntryUri", &PFQWPackageState::opfEntryUri)
        .exposed("ncxEntryUri", &PFQWPackageState::ncxEntryUri)
        .exposed("glossaryEntryUri", &PFQWPackageState::glossaryEntryUri)
        .exposed("requiredVersion", &PFQWPackageState::requiredVersion)
        .factory(nullptr);
}
