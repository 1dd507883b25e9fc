#pragma once
// What an object sees while it archives or unarchives itself: values by key.
// The keyed archiver answers the encode messages, the keyed unarchiver the
// decode ones; sending one to the other kind of coder raises
// "OBInvalidArgumentException".
//
// Objects are values: null, numbers, strings, data, dates, arrays, dictionaries,
// structures, or held objects that adopt OBCoding. Class names in the
// decodeObjectOfClass… lists are registered class names, with these for values:
// "OBString", "OBNumber" (booleans too), "OBData", "OBDate", "OBArray",
// "OBDictionary" and "OBValue" (structures).

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class OBClass;
class OBError;
class OBRegistry;

// The key of the root object in archives made by the class methods.
inline constexpr std::string_view OBKeyedArchiveRootObjectKey = "root";

enum OBDecodingFailurePolicy : int64_t {
    OBDecodingFailurePolicyRaiseException = 0,
    OBDecodingFailurePolicySetErrorAndReturn = 1,
};

class OBCoder : public OBObject {
public:
    // Encoding.
    virtual void encodeObject_forKey(const OBValue& object, std::string_view key);
    virtual void encodeBool_forKey(bool value, std::string_view key);
    virtual void encodeInt32_forKey(int32_t value, std::string_view key);
    virtual void encodeInt64_forKey(int64_t value, std::string_view key);
    void encodeInteger_forKey(int64_t value, std::string_view key) { encodeInt64_forKey(value, key); }
    virtual void encodeFloat_forKey(float value, std::string_view key);
    virtual void encodeDouble_forKey(double value, std::string_view key);
    virtual void encodeBytes_length_forKey(const void* bytes, size_t length, std::string_view key);

    // Decoding. A missing key answers null or zero; a failure answers them too and sets error().
    virtual bool containsValueForKey(std::string_view key) const;
    // Under secure coding, objects are only those the enclosing decode allows.
    virtual OBValue decodeObjectForKey(std::string_view key);
    virtual OBValue decodeObjectOfClasses_forKey(const std::vector<std::string>& classNames, std::string_view key);
    OBValue decodeObjectOfClasses_forKey(std::initializer_list<std::string_view> classNames, std::string_view key);
    OBValue decodeObjectOfClass_forKey(const OBClass* cls, std::string_view key);
    template <class T>
    Ref<T> decodeObjectOfClass_forKey(std::string_view key) {
        return decodeObjectOfClass_forKey(obClassOf<T>(), key).template objectAs<T>();
    }
    virtual bool decodeBoolForKey(std::string_view key);
    virtual int32_t decodeInt32ForKey(std::string_view key);
    virtual int64_t decodeInt64ForKey(std::string_view key);
    int64_t decodeIntegerForKey(std::string_view key) { return decodeInt64ForKey(key); }
    virtual float decodeFloatForKey(std::string_view key);
    virtual double decodeDoubleForKey(std::string_view key);
    // The bytes stay valid while the coder lives; null (and 0) when absent.
    virtual const uint8_t* decodeBytesForKey_returnedLength(std::string_view key, size_t* length);

    virtual bool requiresSecureCoding() const { return false; }
    bool allowsKeyedCoding() const { return true; }

    // The first failure; decoding answers null and zero after it.
    Ref<OBError> error() const { return _error; }
    // From initWithCoder: the archive cannot be read (raises under the raising policy).
    void failWithError(Ref<OBError> error);
    OBDecodingFailurePolicy decodingFailurePolicy() const { return _policy; }
    void setDecodingFailurePolicy(OBDecodingFailurePolicy policy) { _policy = policy; }

    static void obRegister(OBRegistry&);

protected:
    OBCoder() = default;
    [[noreturn]] void raiseNotHere(const char* selector) const;

    Ref<OBError> _error;
    OBDecodingFailurePolicy _policy = OBDecodingFailurePolicySetErrorAndReturn;
};

// Whether a coder requiring secure coding may take objects of the class: it adopts
// OBSecureCoding and, when it answers "supportsSecureCoding", answers true.
bool obClassSupportsSecureCoding(const OBClass* cls);

// An error of the archive kind (OBCocoaErrorDomain), its message as the description.
Ref<OBError> obCoderError(int64_t code, std::string_view message);
