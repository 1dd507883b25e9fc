/*
 * Builds predicates from format text, a fixed truth value or a callable, and evaluates the last
 * two itself. Text goes through obParsePredicateFormat, and a null result from it is raised as an
 * exception carrying the parser's message. Factories set the kind first, and evaluation and
 * printing both branch on it.
 */
#include "platform/persist/OBPredicate.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPredicateParser.h"

OB_REGISTERS(OBPredicate);

Ref<OBPredicate> OBPredicate::predicateWithFormat_argumentArray(std::string_view format, const OBArray& arguments) {
    std::string problem;
    Ref<OBPredicate> p = obParsePredicateFormat(format, arguments, problem);
    // The format is a view that need not end in a null byte, so its length is passed along with
    // its data.
    if (!p)
        OBException::raise(OBInvalidArgumentException, "Unable to parse the format string \"%.*s\" (%s)",
                           int(format.size()), format.data(), problem.c_str());
    return p;
}

Ref<OBPredicate> OBPredicate::predicateWithValue(bool value) {
    Ref<OBPredicate> p = adopt(new OBPredicate(Kind::Value));
    p->_value = value;
    return p;
}

Ref<OBPredicate> OBPredicate::predicateWithBlock(Block block) {
    Ref<OBPredicate> p = adopt(new OBPredicate(Kind::Block));
    p->_block = std::move(block);
    return p;
}

bool OBPredicate::evaluateWithObject(const OBValue& object) const {
    // An empty callable evaluates to false instead of throwing std::bad_function_call; the
    // bindings handed over are an empty dictionary.
    if (_kind == Kind::Block) return _block && _block(object, OBDictionary());
    return _value;
}

std::string OBPredicate::predicateFormat() const {
    // This text does not parse back: the parser has no such word and reads it as a key path
    // without an operator.
    if (_kind == Kind::Block) return "BLOCKPREDICATE";
    return _value ? "TRUEPREDICATE" : "FALSEPREDICATE";
}

void OBPredicate::obRegister(OBRegistry& r) {
    r.def<OBPredicate, OBObject>("OBPredicate")
        .exposed("predicateFormat", &OBPredicate::predicateFormat)
        .factory({});
}
