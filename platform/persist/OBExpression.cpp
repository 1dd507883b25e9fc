/*
 * Builds the operands of predicates, evaluates them against an object and writes them back as
 * format text. Each factory sets the type and fills only the field that belongs to it, and
 * evaluation and description both switch on that type. Aggregates recurse into their elements in
 * either direction. Constants and key paths are escaped on output so that the parser does not
 * mistake their content for syntax.
 */
#include "platform/persist/OBExpression.h"

#include "platform/core/OBRuntime.h"

#include <cctype>

OB_REGISTERS(OBExpression);

namespace {

// Entries must be in upper case, because the lookup folds only the word it is given.
const char* const kReservedWords[] = {"AND", "OR", "NOT", "IN", "ANY", "SOME", "ALL", "NONE", "LIKE", "MATCHES",
                                      "CONTAINS", "BEGINSWITH", "ENDSWITH", "BETWEEN", "TRUE", "FALSE", "YES",
                                      "NO", "NULL", "NIL", "SELF", "TRUEPREDICATE", "FALSEPREDICATE"};

bool isReservedWord(std::string_view word) {
    for (const char* r : kReservedWords) {
        std::string_view w(r);
        if (w.size() != word.size()) continue;
        bool same = true;
        // The lengths are equal here, so both indexes stay in range. The cast to unsigned char
        // matters because toupper is undefined for negative values, which bytes of non-ASCII text
        // can be.
        for (size_t i = 0; i < w.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(word[i])) == w[i];
        if (same) return true;
    }
    return false;
}

// A string literal the parser reads back: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& s) {
    // For example, the three characters a"b come out as "a\"b", outer quotes included.
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c; break;
        }
    }
    return out + "\"";
}

}  // namespace

Ref<OBExpression> OBExpression::expressionForConstantValue(OBValue value) {
    Ref<OBExpression> e = adopt(new OBExpression(OBConstantValueExpressionType));
    e->_constant = std::move(value);
    return e;
}

Ref<OBExpression> OBExpression::expressionForEvaluatedObject() {
    return adopt(new OBExpression(OBEvaluatedObjectExpressionType));
}

Ref<OBExpression> OBExpression::expressionForKeyPath(std::string keyPath) {
    Ref<OBExpression> e = adopt(new OBExpression(OBKeyPathExpressionType));
    e->_keyPath = std::move(keyPath);
    return e;
}

Ref<OBExpression> OBExpression::expressionForAggregate(std::vector<Ref<OBExpression>> collection) {
    Ref<OBExpression> e = adopt(new OBExpression(OBAggregateExpressionType));
    e->_collection = std::move(collection);
    return e;
}

// SELF hands back the object as given, and a constant ignores it. An aggregate evaluates its
// elements in order against the same object, so {SELF, 1} yields a two-element array.
OBValue OBExpression::expressionValueWithObject(const OBValue& object) const {
    switch (_type) {
        case OBConstantValueExpressionType: return _constant;
        case OBEvaluatedObjectExpressionType: return object;
        case OBKeyPathExpressionType: return obValueForKeyPath(object, _keyPath);
        case OBAggregateExpressionType: {
            OBArray out;
            for (const auto& e : _collection) out.push_back(e->expressionValueWithObject(object));
            return OBValue(std::move(out));
        }
    }
    return OBValue();
}

std::string OBExpression::formatConstant(const OBValue& value) {
    switch (value.kind()) {
        case OBValue::Kind::Null: return "nil";
        case OBValue::Kind::String: return quoted(value.string());
        case OBValue::Kind::Array: {
            std::string out = "{";
            for (size_t i = 0; i < value.array().size(); ++i)
                out += (i ? ", " : "") + formatConstant(value.array()[i]);
            return out + "}";
        }
        // A date is written as its seconds from the reference date inside a cast, which keeps it
        // distinct from a plain number. The seconds pass through OBValue so that they are
        // formatted like any other numeric constant.
        case OBValue::Kind::Date: return "CAST(" + OBValue(value.date().timeIntervalSinceReferenceDate()).description() + ", \"OBDate\")";
        default: return value.description();
    }
}

std::string OBExpression::description() const {
    switch (_type) {
        case OBConstantValueExpressionType: return formatConstant(_constant);
        case OBEvaluatedObjectExpressionType: return "SELF";
        case OBKeyPathExpressionType: {
            // Steps that are words of the language are escaped with '#'.
            std::string out, step;
            // The index runs one past the last character so that the final step, which has no dot
            // after it, is flushed too.
            for (size_t i = 0; i <= _keyPath.size(); ++i) {
                if (i == _keyPath.size() || _keyPath[i] == '.') {
                    // With "item.in", the dot flushes "item" unchanged and the end flushes "in" as
                    // "#in", giving "item.#in". Without the mark the last step would read as the
                    // IN operator.
                    out += (out.empty() ? "" : ".") + (isReservedWord(step) ? "#" + step : step);
                    step.clear();
                } else {
                    step += _keyPath[i];
                }
            }
            return out;
        }
        case OBAggregateExpressionType: {
            std::string out = "{";
            for (size_t i = 0; i < _collection.size(); ++i) out += (i ? ", " : "") + _collection[i]->description();
            return out + "}";
        }
    }
    return {};
}

void OBExpression::obRegister(OBRegistry& r) {
    r.def<OBExpression, OBObject>("OBExpression")
        .exposed("expressionType", &OBExpression::expressionType)
        .exposed("keyPath", &OBExpression::keyPath)
        .exposed("constantValue", &OBExpression::constantValue)
        .factory({});
}
