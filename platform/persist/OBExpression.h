#pragma once
// One side of a comparison: a constant, the evaluated object itself (SELF), a
// key path into it, or an aggregate of expressions ({a, b}).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

enum OBExpressionType : uint64_t {
    OBConstantValueExpressionType = 0,
    OBEvaluatedObjectExpressionType = 1,
    OBKeyPathExpressionType = 3,
    OBAggregateExpressionType = 14,
};

class OBExpression : public OBObject {
public:
    static Ref<OBExpression> expressionForConstantValue(OBValue value);
    static Ref<OBExpression> expressionForEvaluatedObject();
    static Ref<OBExpression> expressionForKeyPath(std::string keyPath);
    static Ref<OBExpression> expressionForAggregate(std::vector<Ref<OBExpression>> collection);

    OBExpressionType expressionType() const noexcept { return _type; }
    const OBValue& constantValue() const noexcept { return _constant; }
    const std::string& keyPath() const noexcept { return _keyPath; }
    const std::vector<Ref<OBExpression>>& collection() const noexcept { return _collection; }

    // The expression's value for an object (a held object or a dictionary).
    OBValue expressionValueWithObject(const OBValue& object) const;
    // The expression in the format language.
    std::string description() const override;
    // A constant as the format language writes it ("text" quoted, nil, {a, b}).
    static std::string formatConstant(const OBValue& value);

    static void obRegister(OBRegistry&);

private:
    explicit OBExpression(OBExpressionType type) : _type(type) {}
    OBExpressionType _type;
    OBValue _constant;
    std::string _keyPath;
    std::vector<Ref<OBExpression>> _collection;
};
