#pragma once
// Writes a graph of values and objects as a keyed archive: a binary property
// list with a table of every object, so objects shared by several holders (and
// cycles through objects) come back as one object. The layout is described in
// README.md ("Keyed archives").

#include "platform/core/OBCoder.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBKeyedArchiver : public OBCoder {
public:
    static Ref<OBKeyedArchiver> make();
    // initRequiringSecureCoding: only objects whose class adopts OBSecureCoding are archived.
    static Ref<OBKeyedArchiver> makeRequiringSecureCoding(bool requiresSecureCoding);

    // The archive of the value under OBKeyedArchiveRootObjectKey, or nothing with *outError
    // (OBCoderInvalidValueError) when something in it cannot be archived.
    static std::optional<OBData> archivedDataWithRootObject_requiringSecureCoding_error(const OBValue& root,
                                                                                       bool requiresSecureCoding,
                                                                                       Ref<OBError>* outError);
    // The same without secure coding; raises "OBInvalidArgumentException" when it cannot be archived.
    static OBData archivedDataWithRootObject(const OBValue& root);
    // Archives and writes the file atomically.
    static bool archiveRootObject_toFile(const OBValue& root, std::string_view path);

    void encodeObject_forKey(const OBValue& object, std::string_view key) override;
    void encodeBool_forKey(bool value, std::string_view key) override;
    void encodeInt32_forKey(int32_t value, std::string_view key) override;
    void encodeInt64_forKey(int64_t value, std::string_view key) override;
    void encodeFloat_forKey(float value, std::string_view key) override;
    void encodeDouble_forKey(double value, std::string_view key) override;
    void encodeBytes_length_forKey(const void* bytes, size_t length, std::string_view key) override;
    bool requiresSecureCoding() const override { return _secure; }

    // Ends the archive; nothing can be encoded after it.
    void finishEncoding();
    // The archive, finishing it first; empty when encoding failed (see error()).
    const OBData& encodedData();

    static void obRegister(OBRegistry&);

private:
    explicit OBKeyedArchiver(bool secure);

    uint64_t reference(const OBValue& value);
    uint64_t referenceLeaf(const OBValue& value);
    uint64_t referenceObject(const Ref<OBObject>& object);
    uint64_t referenceClass(const std::string& name, const std::vector<std::string>& chain);
    uint64_t reserve();
    void checkOpen() const;
    void store(std::string_view key, OBValue value);
    void failEncoding(std::string message);

    bool _secure;
    bool _finished = false;
    int _depth = 0;
    OBData _data;
    OBArray _objects;
    std::vector<OBDictionary> _frames;  // [0] is the top level; then one per object being encoded
    std::unordered_map<const OBObject*, uint64_t> _objectIds;
    std::vector<Ref<OBObject>> _kept;   // keeps addresses unique while the archive is made
    std::unordered_map<std::string, uint64_t> _leafIds;
    std::unordered_map<std::string, uint64_t> _classIds;
};

// Archives nest objects no deeper than this, on writing and reading.
inline constexpr int OBKeyedArchiveMaximumDepth = 1000;
// "$archiver" and "$version" of the archives written here.
inline constexpr std::string_view OBKeyedArchiveArchiverName = "OBKeyedArchiver";
inline constexpr int64_t OBKeyedArchiveVersion = 1;

// The names of the layout, shared with the unarchiver.
struct OBKeyedArchiveKeys {
    static constexpr std::string_view archiver = "$archiver";
    static constexpr std::string_view version = "$version";
    static constexpr std::string_view top = "$top";
    static constexpr std::string_view objects = "$objects";
    static constexpr std::string_view null = "$null";
    static constexpr std::string_view cls = "$class";
    static constexpr std::string_view className = "$classname";
    static constexpr std::string_view classes = "$classes";
    static constexpr std::string_view elements = "OB.objects";
    static constexpr std::string_view keys = "OB.keys";
    static constexpr std::string_view encoding = "OB.encoding";
    static constexpr std::string_view bytes = "OB.bytes";
};

// The class name a value is archived and checked under ("OBString", "OBNumber", …;
// an object's registered class name).
std::string obCodingClassNameOfValue(const OBValue& value);
// A key as stored: keys of the coder's own start with "$", so a caller's "$…" gains one more.
std::string obArchiveStoredKey(std::string_view key);
