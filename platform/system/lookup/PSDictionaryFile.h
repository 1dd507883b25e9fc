#pragma once
// One installed dictionary in the index-and-data form: "NAME.index" lines of headword,
// offset and length (the latter two in the form's base-64 digits), and "NAME.dict" or its
// random-access compressed form "NAME.dict.dz" (gzip whose extra field lists the sizes of
// independently deflated chunks), read chunk by chunk with zlib.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class PSDictionaryFile : public OBObject {
public:
    // The dictionary whose index is "<folder>/<name>.index"; null when its files are missing or broken.
    static Ref<PSDictionaryFile> makeWithFolder(const std::string& folder, const std::string& name);
    // Every dictionary of a folder (each "*.index" with its data file).
    static std::vector<Ref<PSDictionaryFile>> dictionariesInFolder(const std::string& folder);
    // Every dictionary of the device's installed dictionary assets, as the last local query knows them.
    static std::vector<Ref<PSDictionaryFile>> installedDictionaries();

    const std::string& name() const noexcept { return _name; }
    // The definitions of the term, compared without regard to case; none when absent.
    std::vector<std::string> definitionsForTerm(const std::string& term) const;

    // Bounds on what a dictionary from outside may cost.
    static constexpr size_t kMaximumIndexBytes = 64u << 20;
    static constexpr size_t kMaximumDefinitionBytes = 1u << 20;
    static constexpr size_t kMaximumDataBytes = size_t(1) << 32;
    // A term's definitions: each place in the data once, at most so many and so many bytes.
    static constexpr size_t kMaximumDefinitionsPerTerm = 256;
    static constexpr size_t kMaximumTermBytes = 4u << 20;

    static void obRegister(OBRegistry&);

private:
    PSDictionaryFile(std::string name, std::string indexPath, std::string dataPath, bool compressed)
        : _name(std::move(name)), _indexPath(std::move(indexPath)), _dataPath(std::move(dataPath)), _compressed(compressed) {}
    // The index's bytes: a regular file of at most kMaximumIndexBytes.
    std::optional<std::string> readIndex() const;

    std::string _name, _indexPath, _dataPath;
    bool _compressed;
};
