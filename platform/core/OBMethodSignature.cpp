#include "platform/core/OBMethodSignature.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <functional>
#include <optional>

OB_REGISTERS(OBMethodSignature);

namespace {

// Qualifiers (const, in, out, by copy, by reference, one way) and frame offsets carry no type.
bool isQualifier(char c) { return c == 'r' || c == 'n' || c == 'N' || c == 'o' || c == 'O' || c == 'R' || c == 'V'; }

// The end of the bracketed type starting at `at` ("{…}", "(…)", "[…]"), nested ones included.
std::optional<size_t> closing(std::string_view types, size_t at) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = at; i < types.size(); ++i) {
        char c = types[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '{' || c == '(' || c == '[') ++depth;
        if ((c == '}' || c == ')' || c == ']') && --depth == 0) return i + 1;
    }
    return std::nullopt;
}

// One type from `at`, qualifiers kept; the position after it (and its offset digits).
std::optional<size_t> oneType(std::string_view types, size_t at) {
    size_t i = at;
    while (i < types.size() && isQualifier(types[i])) ++i;
    if (i >= types.size()) return std::nullopt;
    char c = types[i];
    std::optional<size_t> end;
    if (c == '{' || c == '(' || c == '[') {
        end = closing(types, i);
    } else if (c == '^') {
        end = oneType(types, i + 1);
    } else if (c == '@') {
        end = i + 1;
        if (*end < types.size() && types[*end] == '?') ++*end;
        else if (*end < types.size() && types[*end] == '"') {
            size_t q = types.find('"', *end + 1);
            end = q == std::string_view::npos ? std::nullopt : std::optional<size_t>(q + 1);
        }
    } else if (c == 'b') {
        end = i + 1;
        while (*end < types.size() && std::isdigit(static_cast<unsigned char>(types[*end]))) ++*end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '"') {
        return std::nullopt;
    } else {
        end = i + 1;
    }
    return end;
}

}  // namespace

Ref<OBMethodSignature> OBMethodSignature::signatureWithObjCTypes(std::string_view types) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < types.size()) {
        std::optional<size_t> end = oneType(types, at);
        if (!end) return nullptr;
        parts.emplace_back(types.substr(at, *end - at));
        at = *end;
        while (at < types.size() && std::isdigit(static_cast<unsigned char>(types[at]))) ++at;
    }
    if (parts.size() < 3) return nullptr;
    std::string returnType = std::move(parts.front());
    parts.erase(parts.begin());
    return adopt(new OBMethodSignature(std::move(returnType), std::move(parts)));
}

Ref<OBMethodSignature> OBMethodSignature::makeWithSignature(const OBSignature& signature) {
    return adopt(new OBMethodSignature(signature.returnEncoding, signature.argumentEncodings));
}

const std::string& OBMethodSignature::getArgumentTypeAtIndex(uint64_t index) const {
    if (index >= _arguments.size())
        OBException::raise(OBInvalidArgumentException, "-[OBMethodSignature getArgumentTypeAtIndex:]: index (%llu) out of bounds [0, %llu]",
                           static_cast<unsigned long long>(index),
                           static_cast<unsigned long long>(_arguments.size() - 1));
    return _arguments[index];
}

std::string OBMethodSignature::typeString() const {
    std::string s = _returnType;
    for (const auto& a : _arguments) s += a;
    return s;
}

bool OBMethodSignature::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBMethodSignature*>(other);
    return o && o->_returnType == _returnType && o->_arguments == _arguments;
}

size_t OBMethodSignature::hash() const { return std::hash<std::string>{}(typeString()); }

std::string OBMethodSignature::description() const {
    return "<OBMethodSignature: " + typeString() + ">";
}

Ref<OBMethodSignature> obMethodSignatureForSelector(const OBObject* object, OBSel selector) {
    const OBClass* cls = object && selector ? object->obClass() : nullptr;
    const OBMethod* method = cls ? cls->lookupMethod(selector) : nullptr;
    return method ? OBMethodSignature::makeWithSignature(method->signature()) : nullptr;
}

void OBMethodSignature::obRegister(OBRegistry& r) {
    r.def<OBMethodSignature, OBObject>("OBMethodSignature")
        .classMethod("signatureWithObjCTypes:", +[](const std::string& types) { return signatureWithObjCTypes(types); })
        .exposed("numberOfArguments", &OBMethodSignature::numberOfArguments);
}
