/*
 * Base behaviour of the keyed coders: the virtual encode and decode calls raise until a subclass
 * overrides them. The convenience forms that take class names or a class all lead to the one
 * virtual decode that takes a vector, so overriding that one serves them all. Failures go through
 * failWithError(), which keeps the first and throws or returns as the policy says. The coder class
 * and the two coding protocols are registered separately.
 */
#include "platform/core/OBCoder.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBCoder);
OB_REGISTERS_FN(obRegisterCodingProtocols);

Ref<OBError> obCoderError(int64_t code, std::string_view message) {
    return OBError::make(std::string(OBCocoaErrorDomain), code, message);
}

// Adopting the protocol is required but can be enough: a class that does not respond to the
// selector counts as supporting it, and one that does has the last word. A null class or an
// unregistered protocol answers false.
bool obClassSupportsSecureCoding(const OBClass* cls) {
    static const OBSel sel = obSel("supportsSecureCoding");
    OBProtocol* secure = obProtocolNamed("OBSecureCoding");
    if (!cls || !secure || !cls->conformsTo(secure)) return false;
    return !obRespondsToSelector(cls, sel) || obSend<bool>(cls, sel);
}

// Names the class of the actual object, so the message points at the subclass that lacks the call.
void OBCoder::raiseNotHere(const char* selector) const {
    OBException::raise(OBInvalidArgumentException, "-[%s %s]: not answered by this kind of coder",
                       obClassNameOf(this).c_str(), selector);
}

void OBCoder::encodeObject_forKey(const OBValue&, std::string_view) { raiseNotHere("encodeObject:forKey:"); }
void OBCoder::encodeBool_forKey(bool, std::string_view) { raiseNotHere("encodeBool:forKey:"); }
void OBCoder::encodeInt32_forKey(int32_t, std::string_view) { raiseNotHere("encodeInt32:forKey:"); }
void OBCoder::encodeInt64_forKey(int64_t, std::string_view) { raiseNotHere("encodeInt64:forKey:"); }
void OBCoder::encodeFloat_forKey(float, std::string_view) { raiseNotHere("encodeFloat:forKey:"); }
void OBCoder::encodeDouble_forKey(double, std::string_view) { raiseNotHere("encodeDouble:forKey:"); }
void OBCoder::encodeBytes_length_forKey(const void*, size_t, std::string_view) {
    raiseNotHere("encodeBytes:length:forKey:");
}

// raiseNotHere() is [[noreturn]], which is why these bodies need no return value.
bool OBCoder::containsValueForKey(std::string_view) const { raiseNotHere("containsValueForKey:"); }
OBValue OBCoder::decodeObjectForKey(std::string_view) { raiseNotHere("decodeObjectForKey:"); }
OBValue OBCoder::decodeObjectOfClasses_forKey(const std::vector<std::string>&, std::string_view) {
    raiseNotHere("decodeObjectOfClasses:forKey:");
}
bool OBCoder::decodeBoolForKey(std::string_view) { raiseNotHere("decodeBoolForKey:"); }
int32_t OBCoder::decodeInt32ForKey(std::string_view) { raiseNotHere("decodeInt32ForKey:"); }
int64_t OBCoder::decodeInt64ForKey(std::string_view) { raiseNotHere("decodeInt64ForKey:"); }
float OBCoder::decodeFloatForKey(std::string_view) { raiseNotHere("decodeFloatForKey:"); }
double OBCoder::decodeDoubleForKey(std::string_view) { raiseNotHere("decodeDoubleForKey:"); }
const uint8_t* OBCoder::decodeBytesForKey_returnedLength(std::string_view, size_t*) {
    raiseNotHere("decodeBytesForKey:returnedLength:");
}

// Copies the views into strings, so the names no longer depend on the caller's storage during the
// decode.
OBValue OBCoder::decodeObjectOfClasses_forKey(std::initializer_list<std::string_view> classNames, std::string_view key) {
    return decodeObjectOfClasses_forKey(std::vector<std::string>(classNames.begin(), classNames.end()), key);
}

// A null class is not dereferenced; the list still gets one entry.
OBValue OBCoder::decodeObjectOfClass_forKey(const OBClass* cls, std::string_view key) {
    return decodeObjectOfClasses_forKey(std::vector<std::string>{cls ? cls->name() : std::string()}, key);
}

// The first error stays: a null error or a later one returns at once, under either policy.
void OBCoder::failWithError(Ref<OBError> error) {
    if (_error || !error) return;
    // Stored before the throw, so error() still answers it after the exception is caught.
    _error = std::move(error);
    if (_policy == OBDecodingFailurePolicyRaiseException)
        throw OBException(OBInvalidUnarchiveOperationException, _error->localizedDescription());
}

void OBCoder::obRegister(OBRegistry& r) {
    r.def<OBCoder, OBObject>("OBCoder")
        .exposed("requiresSecureCoding", &OBCoder::requiresSecureCoding)
        .exposed("allowsKeyedCoding", &OBCoder::allowsKeyedCoding)
        .exposed("error", &OBCoder::error)
        .factory({});
}

void obRegisterCodingProtocols(OBRegistry& r) {
    r.protocol("OBCoding")
        .required<void(OBCoder*)>("encodeWithCoder:")
        .required<bool(OBCoder*)>("initWithCoder:");
    // A class-side requirement, matching obClassSupportsSecureCoding(), which sends the selector
    // to the class and not to an instance.
    r.protocol("OBSecureCoding").inherits("OBCoding").requiredClass<bool()>("supportsSecureCoding");
}
