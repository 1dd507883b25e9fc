/*
 * Builds, compares, archives and registers CSS values. A function is stored as an ordinary pair
 * whose value is a two-item array, so equality, hashing and archiving need no special case for it,
 * and functionArguments() unpacks what functionPair() packed.
 */
#include "app/import/css/PFSPair.h"

#include "app/import/css/PFSCssLexer.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSPair);

Ref<PFSPair> PFSPair::pairWithType_value(int64_t type, OBValue value) {
    return Ref<PFSPair>::adopt(new PFSPair(type, std::move(value)));
}

Ref<PFSPair> PFSPair::pairWithPair(const PFSPair& other) { return pairWithType_value(other.mType, other.mValue); }

Ref<PFSPair> PFSPair::pair() { return pairWithType_value(0, OBValue()); }

Ref<PFSPair> PFSPair::functionPair(std::string name, const PFSValueList& arguments) {
    OBArray args;
    args.reserve(arguments.size());
    // The array refers to the same argument pairs; they are not copied.
    for (const Ref<PFSPair>& p : arguments) args.emplace_back(p);
    return pairWithType_value(PFSTokenFUNCTION, OBArray{OBValue(std::move(name)), OBValue(std::move(args))});
}

PFSValueList PFSPair::functionArguments() const {
    PFSValueList out;
    // Anything not shaped as functionPair() builds it gives an empty list, the same answer as a
    // function without arguments.
    if (mType != PFSTokenFUNCTION || !mValue.isArray() || mValue.array().size() != 2) return out;
    for (const OBValue& v : mValue.array()[1].array())
        if (Ref<PFSPair> p = v.objectAs<PFSPair>()) out.push_back(std::move(p));
    return out;
}

bool PFSPair::isEqual(const OBObject* other) const {
    if (other == this) return true;
    // The cast accepts subclasses, so a PFSMutablePair equals a plain pair with the same kind and
    // value.
    const auto* o = dynamic_cast<const PFSPair*>(other);
    return o && o->mType == mType && o->mValue == mValue;
}

// Uses just the two fields isEqual compares, so equal pairs hash alike; a field added to one must
// be added to the other.
size_t PFSPair::hash() const { return size_t(mType) ^ mValue.hash(); }

std::string PFSPair::description() const {
    return "<PFSPair>" + std::to_string(mType) + "," + mValue.description() + "</PFSPair>";
}

// The result is a plain PFSPair even when called on a subclass object.
Ref<PFSPair> PFSPair::copy() const { return Ref<PFSPair>::adopt(new PFSPair(mType, mValue)); }

void PFSPair::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(mType), "type");
    coder->encodeObject_forKey(mValue, "value");
}

bool PFSPair::initWithCoder(OBCoder* coder) {
    const OBValue type = coder->decodeObjectForKey("type");
    // Without a numeric kind decoding fails before either field is changed; the value is taken as
    // decoded, with no check on its form.
    if (!type.isNumber()) return false;
    mType = type.longLongValue();
    mValue = coder->decodeObjectForKey("value");
    return true;
}

void PFSPair::obRegister(OBRegistry& r) {
    r.def<PFSPair, OBObject>("PFSPair")
        .adopts("OBCoding")
        .exposed("encodeWithCoder:", &PFSPair::encodeWithCoder)
        .exposed("initWithCoder:", &PFSPair::initWithCoder)
        .ivar("mType", &PFSPair::mType)
        .exposed("type", &PFSPair::type)
        .classMethod("pairWithType:value:", +[](int64_t type, OBValue value) { return pairWithType_value(type, std::move(value)); })
        .factory([] { return pair(); });
}
