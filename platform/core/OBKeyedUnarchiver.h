#pragma once
// Reads a keyed archive back into values and objects: each archived object is
// made once (its class's factory, then initWithCoder), so shared references and
// cycles come back as they were. decodeObjectOfClass… checks what it answers
// against the classes asked for; under secure coding (the default of
// makeForReadingFromData_error) the check covers every object inside too, before
// it is made, and only classes adopting OBSecureCoding are made. A failure
// answers null with an error (OBCocoaErrorDomain, OBCoderReadCorruptError),
// never a crash.

#include "platform/core/OBCoder.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBKeyedUnarchiver : public OBCoder {
public:
    // initForReadingFromData:error: — requires secure coding; null with *outError when the data is not an archive.
    static Ref<OBKeyedUnarchiver> makeForReadingFromData_error(const OBData& data, Ref<OBError>* outError);
    // initForReadingWithData: — without secure coding; null when the data is not an archive.
    static Ref<OBKeyedUnarchiver> makeForReadingWithData(const OBData& data);

    // The root object, checked against the classes; null with *outError.
    static OBValue unarchivedObjectOfClasses_fromData_error(const std::vector<std::string>& classNames,
                                                            const OBData& data, Ref<OBError>* outError);
    static OBValue unarchivedObjectOfClass_fromData_error(const OBClass* cls, const OBData& data,
                                                          Ref<OBError>* outError);
    template <class T>
    static Ref<T> unarchivedObjectOfClass_fromData_error(const OBData& data, Ref<OBError>* outError) {
        return unarchivedObjectOfClass_fromData_error(obClassOf<T>(), data, outError).template objectAs<T>();
    }
    // The root object without secure coding; null with *outError.
    static OBValue unarchiveTopLevelObjectWithData_error(const OBData& data, Ref<OBError>* outError);
    // The same; raises "OBInvalidUnarchiveOperationException" when the archive cannot be read.
    static OBValue unarchiveObjectWithData(const OBData& data);
    // Null when the file cannot be read; raises like unarchiveObjectWithData.
    static OBValue unarchiveObjectWithFile(std::string_view path);

    bool requiresSecureCoding() const override { return _secure; }
    void setRequiresSecureCoding(bool secure) { _secure = secure; }
    // Objects archived under the name are made as cls.
    void setClass_forClassName(OBClass* cls, std::string_view className);
    void finishDecoding() { _finished = true; }

    bool containsValueForKey(std::string_view key) const override;
    OBValue decodeObjectForKey(std::string_view key) override;
    OBValue decodeObjectOfClasses_forKey(const std::vector<std::string>& classNames, std::string_view key) override;
    using OBCoder::decodeObjectOfClasses_forKey;
    bool decodeBoolForKey(std::string_view key) override;
    int32_t decodeInt32ForKey(std::string_view key) override;
    int64_t decodeInt64ForKey(std::string_view key) override;
    float decodeFloatForKey(std::string_view key) override;
    double decodeDoubleForKey(std::string_view key) override;
    const uint8_t* decodeBytesForKey_returnedLength(std::string_view key, size_t* length) override;

    static void obRegister(OBRegistry&);

private:
    OBKeyedUnarchiver() = default;
    bool open(const OBData& data, Ref<OBError>* outError);

    using Allowed = std::vector<std::string>;
    const OBValue* stored(std::string_view key) const;
    OBValue decodeStored(const OBValue& stored, const Allowed* allowed);
    OBValue decodeEntry(uint64_t index, const Allowed* allowed);
    OBValue decodeContainer(uint64_t index, const OBDictionary& entry, const std::string& className,
                            const Allowed* allowed);
    OBValue decodeObject(uint64_t index, const OBDictionary& entry, const std::string& className,
                         const Allowed* allowed);
    OBClass* classForName(const std::string& name) const;
    const OBValue* number(std::string_view key);
    OBValue fail(std::string message);

    bool _secure = false;
    bool _finished = false;
    int _depth = 0;
    OBValue _archive;
    const OBArray* _objects = nullptr;
    std::vector<OBValue> _decoded;   // by index of the object table
    std::vector<uint8_t> _state;     // 0 not read, 1 being read, 2 read
    std::vector<const OBDictionary*> _frames;
    std::vector<const Allowed*> _allowed;  // the classes the enclosing decodes allow
    std::unordered_map<std::string, OBClass*> _classes;
};
