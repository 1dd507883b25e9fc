/*
 * Builds test methods at run time by wrapping plain ones in start and end blocks.
 * addTestMethodsToObject_fromMethodNames walks the variants and names, leaving the current pair in
 * _currentSubContext and _currentSelector, and testName() and testBlock() read their input from
 * there. The finished block carries its own copies, so it no longer depends on those two fields
 * when it runs. While it runs, the thread's dictionary holds the context and the plain name, which
 * the static accessors and description() read back.
 */
#include "app/devtools/testing/TVXTestContext.h"

#include "app/devtools/testing/OBObject+TVXRunTimeMethodAdding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(TVXTestContext);

namespace {

constexpr std::string_view kCurrentContextKey = "kTVXTestContextCurrentContext";
constexpr std::string_view kCurrentSelectorNameKey = "kTVXTestContextCurrentSelectorName";

// Each thread has its own dictionary, so tests running on different threads do not see each
// other's record.
OBDictionary& threadRecord() { return OBThread::currentThread()->threadDictionary(); }

// Every line break followed by a tab: a sub-context's description inside its parent's.
std::string indented(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out += c;
        // The tab follows the break, so "a\nb" becomes "a\n\tb"; the first line gets none, and the
        // caller supplies it.
        if (c == '\n') out += '\t';
    }
    return out;
}

}  // namespace

Ref<TVXTestContext> TVXTestContext::testContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
    std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
    bool clean) {
    Ref<TVXTestContext> context = make();
    context->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        std::move(name), std::move(startBlock), std::move(startDescription), std::move(endBlock), std::move(endDescription), clean);
    return context;
}

// Null when this thread has no record, or when the stored object is not a TVXTestContext.
TVXTestContext* TVXTestContext::currentContext() {
    const OBValue* context = threadRecord().find(kCurrentContextKey);
    return context ? dynamic_cast<TVXTestContext*>(context->object().get()) : nullptr;
}

std::optional<std::string> TVXTestContext::currentMethodName() {
    const OBValue* name = threadRecord().find(kCurrentSelectorNameKey);
    return name && name->isString() ? std::optional<std::string>(name->stringValue()) : std::nullopt;
}

void TVXTestContext::setCurrentContext_methodName(TVXTestContext* context, std::string name) {
    OBDictionary& record = threadRecord();
    // Stored as a Ref, not a bare pointer, so the record itself holds on to the context until it
    // is cleared or replaced.
    record.set(std::string(kCurrentContextKey), OBValue(Ref<OBObject>(context)));
    record.set(std::string(kCurrentSelectorNameKey), OBValue(std::move(name)));
}

void TVXTestContext::clearCurrentContextAndMethodName() {
    OBDictionary& record = threadRecord();
    record.erase(kCurrentContextKey);
    record.erase(kCurrentSelectorNameKey);
}

void TVXTestContext::appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
    std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
    bool clean) {
    _contextObjects.push_back(TVXTestContextObject::testContextObjectWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        std::move(name), std::move(startBlock), std::move(startDescription), std::move(endBlock), std::move(endDescription), clean));
}

// Copies references, so both contexts share the same step objects, while later additions to one
// list do not show in the other. A null context adds nothing.
void TVXTestContext::addContext(TVXTestContext* other) {
    if (!other) return;
    const std::vector<Ref<TVXTestContextObject>> steps = other->_contextObjects;  // the same context may be added to itself
    _contextObjects.insert(_contextObjects.end(), steps.begin(), steps.end());
}

void TVXTestContext::addSubContexts(const std::vector<Ref<TVXTestContext>>& contexts) {
    _subContexts.insert(_subContexts.end(), contexts.begin(), contexts.end());
}

// Names come back grouped by variant: plain methods x and y with variants A and B give x and y for
// A, then x and y for B. Without sub-contexts there is one pass using this context's steps alone.
// A variant brings only its own steps; sub-contexts of its own are not expanded.
std::vector<std::string> TVXTestContext::addTestMethodsToObject_fromMethodNames(OBClass* testClass, const std::vector<std::string>& names) {
    // Clears a sub-context left by setCurrentSubContext, which would otherwise enter the names and
    // blocks of a pass without variants.
    _currentSubContext = nullptr;
    std::vector<std::string> added;
    if (_subContexts.empty()) {
        added = addTestMethodsForCurrentVariant(testClass, names);
    } else {
        // Iterates over a copy, so the loop stays valid even if the list of sub-contexts changes
        // during it.
        const std::vector<Ref<TVXTestContext>> variants = _subContexts;
        for (const Ref<TVXTestContext>& variant : variants) {
            _currentSubContext = variant;
            std::vector<std::string> more = addTestMethodsForCurrentVariant(testClass, names);
            added.insert(added.end(), more.begin(), more.end());
        }
    }
    _currentSubContext = nullptr;
    return added;
}

std::vector<std::string> TVXTestContext::addTestMethodsForCurrentVariant(OBClass* testClass, const std::vector<std::string>& names) {
    std::vector<std::string> added;
    for (const std::string& plain : names) {
        // Must be set before the next two calls, as both take the plain name from this field.
        _currentSelector = plain;
        std::string name = testName();
        Ref<OBBlock> block = testBlock();
        // If the class refuses the name, the same block is offered again with a leading
        // underscore: "testopen_Dark" becomes "_testopen_Dark". The list returned then carries the
        // underscored name.
        if (!tvxAddMethodWithName_block(testClass, name, block)) {
            name = "_" + name;
            (void)tvxAddMethodWithName_block(testClass, name, block);
        }
        added.push_back(std::move(name));
    }
    _currentSelector = std::nullopt;
    return added;
}

// Plain method "open" with one step named "Dark" gives "testopen_Dark"; the plain name is not
// capitalised.
std::string TVXTestContext::testName() const { return "test" + _currentSelector.value_or("") + testNameSuffix(); }

// The variant's names come before this context's own: own step "A" with variant step "B" gives
// "_B_A". Unnamed steps add nothing, so variants that differ only in unnamed steps ask for the
// same method name.
std::string TVXTestContext::testNameSuffix() const {
    std::string suffix = _currentSubContext ? _currentSubContext->testNameSuffix() : std::string();
    for (const Ref<TVXTestContextObject>& step : _contextObjects)
        if (!step->name().empty()) suffix += "_" + step->name();
    return suffix;
}

// The list of steps is copied now, so steps appended later do not affect a block already built.
// The step objects are shared, and each one is asked for its start block only when the test runs.
Ref<OBBlock> TVXTestContext::startBlock() const {
    const std::vector<Ref<TVXTestContextObject>> steps = _contextObjects;
    return TVXTestContextObject::blockWithStep([steps](OBObject* test) {
        for (const Ref<TVXTestContextObject>& step : steps) TVXTestContextObject::runBlock(step->startBlock(), test);
    });
}

Ref<OBBlock> TVXTestContext::endBlock() const {
    const std::vector<Ref<TVXTestContextObject>> steps = _contextObjects;
    return TVXTestContextObject::blockWithStep([steps](OBObject* test) {
        // Walks backwards so that steps close like nested scopes: started A then B, ended B then
        // A.
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) TVXTestContextObject::runBlock((*step)->endBlock(), test);
    });
}

// Nests the variant inside this context: own start, variant start, plain method, variant end, own
// end. The blocks are built here rather than at run time, because _currentSubContext and
// _currentSelector move on to the next pair. Without a current sub-context, the variant's two
// blocks are null. The captured Ref keeps this context alive as long as the generated method's
// block.
Ref<OBBlock> TVXTestContext::testBlock() {
    Ref<OBBlock> start = startBlock(), end = endBlock();
    Ref<OBBlock> variantStart = _currentSubContext ? _currentSubContext->startBlock() : nullptr;
    Ref<OBBlock> variantEnd = _currentSubContext ? _currentSubContext->endBlock() : nullptr;
    const std::string plain = _currentSelector.value_or("");
    Ref<TVXTestContext> self(this);
    return TVXTestContextObject::blockWithStep([self, start, end, variantStart, variantEnd, plain](OBObject* test) {
        // Set ahead of the start blocks and cleared after the last end block, so steps on both
        // sides of the test can ask for the current context and method.
        setCurrentContext_methodName(self.get(), plain);
        TVXTestContextObject::runBlock(start.get(), test);
        TVXTestContextObject::runBlock(variantStart.get(), test);
        // Sends the plain selector, not the generated one, so the class must still answer to the
        // original method.
        obSend<void>(test, obSel(plain));
        TVXTestContextObject::runBlock(variantEnd.get(), test);
        TVXTestContextObject::runBlock(end.get(), test);
        clearCurrentContextAndMethodName();
    });
}

// The steps' start (or end) descriptions, each "name {text}" on its own line; the ends last step first.
std::string TVXTestContext::stepDescriptions(bool ends) const {
    std::vector<const TVXTestContextObject*> shown;
    // Filters before formatting, so the loop below knows which shown step is last and leaves out
    // the line break after it.
    for (const Ref<TVXTestContextObject>& step : _contextObjects)
        if (!(ends ? step->endBlockDescription() : step->startBlockDescription()).empty()) shown.push_back(step.get());
    if (ends) std::reverse(shown.begin(), shown.end());
    std::string out;
    for (size_t i = 0; i < shown.size(); ++i) {
        const TVXTestContextObject* step = shown[i];
        const std::string prefix = step->name().empty() ? std::string() : obStringWithFormat("%@ ", step->name());
        // A step "Dark" described as "on\n" prints as "Dark {", "on" and "}" on three lines; an
        // unnamed step starts at the brace.
        out += obStringWithFormat("%@{\n%@}%@", prefix, ends ? step->endBlockDescription() : step->startBlockDescription(),
                                  std::string(i + 1 == shown.size() ? "" : "\n"));
    }
    return out;
}

// Start descriptions come first and end descriptions last, with what runs in between. That middle
// is the first that applies: the variants, the method running on this thread, the listed method
// names, or a placeholder. The running name comes from the thread's record, whichever context set
// it.
std::string TVXTestContext::description() const {
    std::string text = obStringWithFormat("\n<%p>\n", static_cast<const void*>(this)) + stepDescriptions(false);
    if (!_subContexts.empty()) {
        // Recursive: each level indents the text it receives, so a variant's own variants end up
        // one tab deeper.
        for (const Ref<TVXTestContext>& variant : _subContexts) text += obStringWithFormat("\t%@\n", indented(variant->description()));
    } else if (std::optional<std::string> running = currentMethodName()) {
        text += obStringWithFormat("\n\t<<%@>>\n", *running);
    } else if (!_methodNames.empty()) {
        for (const std::string& name : _methodNames) text += obStringWithFormat("\n\t<<%@>>\n", name);
    } else {
        text += "\n\t<<Methods>>\n";
    }
    return text + stepDescriptions(true);
}

// The underscored selector reaches the single-variant pass directly; a caller using it chooses the
// variant beforehand through currentSubContext.
void TVXTestContext::obRegister(OBRegistry& r) {
    using C = TVXTestContext;
    r.def<C, OBObject>("TVXTestContext")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("currentContext", +[] { return Ref<OBObject>(currentContext()); })
        .classMethod("currentMethodName", +[] { return currentMethodName(); })
        .classMethod("setCurrentContext:methodName:", +[](TVXTestContext* context, std::string name) { setCurrentContext_methodName(context, std::move(name)); })
        .classMethod("clearCurrentContextAndMethodName", &C::clearCurrentContextAndMethodName)
        .classMethod("testContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:",
                     &C::testContextWithName_startBlock_description_endBlock_description_shouldCleanDescription)
        .exposed("appendContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:",
                 &C::appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription)
        .exposed("addContext:", &C::addContext)
        .exposed("addSubContexts:", &C::addSubContexts)
        .exposed("addTestMethodsToObject:fromMethodNames:", &C::addTestMethodsToObject_fromMethodNames)
        .exposed("_addTestMethodsToObject:fromMethodNames:", &C::addTestMethodsForCurrentVariant)
        .exposed("testName", &C::testName)
        .exposed("testBlock", &C::testBlock)
        .exposed("startBlock", &C::startBlock)
        .exposed("endBlock", &C::endBlock)
        .exposed("testNameSuffix", &C::testNameSuffix)
        .exposed("description", &C::description)
        .property("contextObjects", &C::contextObjects, &C::setContextObjects)
        .property("subContexts", &C::subContexts, &C::setSubContexts)
        .property("currentClass", &C::currentClass, &C::setCurrentClass)
        .property("methodNames", &C::methodNames, &C::setMethodNames)
        .property("currentSubContext", &C::currentSubContext, &C::setCurrentSubContext)
        .property("currentSelector", &C::currentSelector, &C::setCurrentSelector);
}
