#pragma once
// A CSS value as the parser makes it: a kind (a token code of the scanner, or 44
// and 47 for the operators "," and "/") and a value: a string for every kind but
// FUNCTION, whose value is the array (name with "(", the arguments' pairs).

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OBRegistry;
class PFSPair;

// A declaration's terms in order with the operators between them. Shared, not
// copied, by every selector of a group and by the dictionaries it is merged into.
using PFSValueList = std::vector<Ref<PFSPair>>;
using PFSValueListRef = std::shared_ptr<PFSValueList>;

class PFSPair : public OBObject, public OBCoding {
public:
    // "pairWithType:value:", "pairWithPair:", "pair" (kind 0, no value).
    static Ref<PFSPair> pairWithType_value(int64_t type, OBValue value);
    static Ref<PFSPair> pairWithPair(const PFSPair& other);
    static Ref<PFSPair> pair();
    // A FUNCTION pair: the name with its "(" and the argument list.
    static Ref<PFSPair> functionPair(std::string name, const PFSValueList& arguments);

    int64_t type() const noexcept { return mType; }
    const OBValue& value() const noexcept { return mValue; }
    // The value when it is a string; none otherwise.
    const std::string* stringValue() const noexcept { return mValue.isString() ? &mValue.string() : nullptr; }
    // A FUNCTION pair's arguments (empty for any other kind).
    PFSValueList functionArguments() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    Ref<PFSPair> copy() const;
    // Two objects in order, under "type" and "value": the kind as a number, then the value.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

protected:
    PFSPair(int64_t type, OBValue value) : mType(type), mValue(std::move(value)) {}
    void p_SetType(int64_t type) { mType = type; }
    void p_SetValue(OBValue value) { mValue = std::move(value); }

private:
    int64_t mType;
    OBValue mValue;
};
