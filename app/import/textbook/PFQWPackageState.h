#pragma once
// What the package and navigation readers learn of one package while they read
// it: the manifest, metadata, the entries of the package document, navigation,
// glossary and search index, the spine with each item's CFI, and the required
// format version. Lives for one structure read. `limitExceeded` names a limit of
// the package that ended the read.

#include "app/import/textbook/PFXArchive.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class HXDocumentRoot;
class OBRegistry;

class PFQWPackageState : public OBObject {
public:
    static constexpr size_t kMaximumItems = 100000;  // manifest items, spine entries, navPoints

    // "initWithDocumentRoot:orivanePubURL:archive:"
    static Ref<PFQWPackageState> makeWithDocumentRoot(Ref<HXDocumentRoot> root, std::string orivanePubURL,
                                                      Ref<PFXArchive> archive);
    ~PFQWPackageState() override;

    std::optional<std::string> entryUriForId(const std::string& identifier) const;
    // "entryMeidaTypeForEntry:"
    std::optional<std::string> entryMeidaTypeForEntry(const std::string& entry) const;
    void addManifestItemAbsoluteEntryUri_withId_mediaType(const std::string& entry, const std::string& identifier,
                                                          const std::string& mediaType);
    // "setValue:forMetadata:": none removes the name.
    void setValue_forMetadata(std::optional<std::string> value, const std::string& name);
    const std::map<std::string, std::string>& metadata() const noexcept { return _metadata; }

    PFXArchive* archive() const noexcept { return _archive.get(); }
    HXDocumentRoot* hxDocumentRoot() const noexcept { return _documentRoot.get(); }
    const std::string& orivanePubZipURL() const noexcept { return _orivanePubURL; }
    const std::string& opfEntryUri() const noexcept { return _opfUri; }
    void setOpfEntryUri(std::string uri) { _opfUri = std::move(uri); }
    const std::string& ncxEntryUri() const noexcept { return _ncxUri; }
    void setNcxEntryUri(std::string uri) { _ncxUri = std::move(uri); }
    const std::string& glossaryEntryUri() const noexcept { return _glossaryUri; }
    void setGlossaryEntryUri(std::string uri) { _glossaryUri = std::move(uri); }
    const std::string& searchIndexUri() const noexcept { return _searchIndexUri; }
    void setSearchIndexUri(std::string uri) { _searchIndexUri = std::move(uri); }
    const std::vector<std::string>& spineEntries() const noexcept { return _spineEntries; }
    void setSpineEntries(std::vector<std::string> entries) { _spineEntries = std::move(entries); }
    const std::map<std::string, std::string>& spineURLToCfi() const noexcept { return _spineURLToCfi; }
    void setSpineURLToCfi(std::map<std::string, std::string> map) { _spineURLToCfi = std::move(map); }
    int64_t requiredVersion() const noexcept { return _requiredVersion; }
    void setRequiredVersion(int64_t version) { _requiredVersion = version; }

    const std::string& limitExceeded() const noexcept { return _limitExceeded; }
    void setLimitExceeded(std::string limit) {
        if (_limitExceeded.empty()) _limitExceeded = std::move(limit);
    }

    static void obRegister(OBRegistry&);

private:
    PFQWPackageState() = default;
    Ref<HXDocumentRoot> _documentRoot;
    Ref<PFXArchive> _archive;
    std::map<std::string, std::string> _manifestEntryUriById;
    std::map<std::string, std::string> _manifestEntryMeidaTypeByUri;
    std::map<std::string, std::string> _metadata;
    int64_t _requiredVersion = -1;
    std::string _orivanePubURL;
    std::string _opfUri, _ncxUri, _glossaryUri, _searchIndexUri;
    std::vector<std::string> _spineEntries;
    std::map<std::string, std::string> _spineURLToCfi;
    std::string _limitExceeded;
};
