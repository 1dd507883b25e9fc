/*
 * Holds one test step and tidies the source text kept with its blocks. The factory method fills
 * every field and, when asked, passes both descriptions through the cleaner, which cuts the outer
 * braces, breaks the text after each semicolon and trims each piece. A missing block is a null Ref
 * that the runner skips. The registration at the end offers the factory, the cleaner and the
 * fields to callers that work by name.
 */
#include "app/devtools/testing/TVXTestContextObject.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"


OB_REGISTERS(TVXTestContextObject);

Ref<TVXTestContextObject> TVXTestContextObject::testContextObjectWithName_startBlock_description_endBlock_description_shouldCleanDescription(
    std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
    bool clean) {
    Ref<TVXTestContextObject> step = adopt(new TVXTestContextObject());
    step->_name = std::move(name);
    step->_startBlock = std::move(startBlock);
    step->_endBlock = std::move(endBlock);
    step->_startBlockDescription = clean ? cleanBlockDescription(std::move(startDescription)) : std::move(startDescription);
    step->_endBlockDescription = clean ? cleanBlockDescription(std::move(endDescription)) : std::move(endDescription);
    return step;
}

namespace {

std::string trimmed(const std::string& line) {
    const char* space = " \t\r\n\v\f";
    const size_t first = line.find_first_not_of(space);
    // A blank piece ends here, since substr at npos would throw.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string TVXTestContextObject::cleanBlockDescription(std::optional<std::string> text) {
    // Only a text that is wholly one of these words counts as none; a body that merely mentions
    // nil is cleaned as usual.
    if (!text || *text == "NULL" || *text == "nil") return {};
    std::string body = *text;
    if (const size_t open = body.find('{'); open != std::string::npos) body = body.substr(open + 1);
    // Only the last closing brace goes, so inner ones stay: "{ if (a) { b; } }" becomes the lines
    // "if (a) { b;" and "}".
    if (const size_t close = body.rfind('}'); close != std::string::npos) body.erase(close, 1);
    std::string broken;
    broken.reserve(body.size() + 8);
    for (char c : body) {
        broken += c;
        if (c == ';') broken += '\n';
    }
    // Every piece between line breaks counts, the empty ones too.
    std::string out;
    size_t from = 0;
    for (size_t cut = broken.find('\n'); cut != std::string::npos; cut = broken.find('\n', from)) {
        out += trimmed(broken.substr(from, cut - from)) + '\n';
        from = cut + 1;
    }
    // The piece after the last break gets no break of its own: "a = 1; b = 2" ends without one,
    // while "{ x; }" leaves an empty last piece and so ends with one.
    out += trimmed(broken.substr(from));
    return out;
}

// An empty closure gives a null block, which runBlock skips; calling an empty std::function would
// throw.
Ref<OBBlock> TVXTestContextObject::blockWithStep(TVXTestStep step) {
    return step ? OBBlock::make(std::function<void(OBObject*)>(std::move(step))) : nullptr;
}

void TVXTestContextObject::runBlock(OBBlock* block, OBObject* testObject) {
    if (block) block->invoke<void, OBObject*>(testObject);
}

void TVXTestContextObject::obRegister(OBRegistry& r) {
    using C = TVXTestContextObject;
    // The description setters store the text as given; cleaning happens only in the factory method
    // or by a direct call.
    r.def<C, OBObject>("TVXTestContextObject")
        .factory([] { return Ref<OBObject>(adopt(new TVXTestContextObject())); })
        .classMethod("testContextObjectWithName:startBlock:description:endBlock:description:shouldCleanDescription:",
                     &C::testContextObjectWithName_startBlock_description_endBlock_description_shouldCleanDescription)
        .classMethod("cleanBlockDescription:", +[](std::optional<std::string> text) { return C::cleanBlockDescription(std::move(text)); })
        .property("name", &C::name, &C::setName)
        .property("startBlock", &C::startBlock, &C::setStartBlock)
        .property("startBlockDescription", &C::startBlockDescription, &C::setStartBlockDescription)
        .property("endBlock", &C::endBlock, &C::setEndBlock)
        .property("endBlockDescription", &C::endBlockDescription, &C::setEndBlockDescription);
}
