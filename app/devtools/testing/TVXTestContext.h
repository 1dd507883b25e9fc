#pragma once
// A test context: named steps (a start and an end block each) and, optionally,
// sub-contexts, the variants to run. From a test class's plain test methods it
// adds one method per plain method and variant, named "test", the plain
// method's name and the names of the steps; the method records which context
// and plain method run on the current thread, runs the start steps, calls the
// plain method, runs the end steps last first, and clears the record.

#include "app/devtools/testing/TVXTestContextObject.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class OBClass;
class OBRegistry;

class TVXTestContext : public OBObject {
public:
    static Ref<TVXTestContext> make() { return adopt(new TVXTestContext()); }
    // "testContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:": one step.
    static Ref<TVXTestContext> testContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
        bool clean);

    // The running thread's record: the context of the generated method running on it and the plain method's name.
    static TVXTestContext* currentContext();
    static std::optional<std::string> currentMethodName();
    static void setCurrentContext_methodName(TVXTestContext* context, std::string name);
    static void clearCurrentContextAndMethodName();

    void appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
        bool clean);
    // The other context's steps (not its sub-contexts).
    void addContext(TVXTestContext* other);
    void addSubContexts(const std::vector<Ref<TVXTestContext>>& contexts);

    // Generates the methods for every variant on the class; answers the names added, by sub-context.
    std::vector<std::string> addTestMethodsToObject_fromMethodNames(OBClass* testClass, const std::vector<std::string>& names);
    // "_addTestMethodsToObject:fromMethodNames:": for the current sub-context only.
    std::vector<std::string> addTestMethodsForCurrentVariant(OBClass* testClass, const std::vector<std::string>& names);

    std::string testName() const;  // for the selector being generated
    Ref<OBBlock> testBlock();
    Ref<OBBlock> startBlock() const;
    Ref<OBBlock> endBlock() const;
    std::string testNameSuffix() const;
    std::string description() const;

    const std::vector<Ref<TVXTestContextObject>>& contextObjects() const noexcept { return _contextObjects; }
    void setContextObjects(std::vector<Ref<TVXTestContextObject>> steps) { _contextObjects = std::move(steps); }
    const std::vector<Ref<TVXTestContext>>& subContexts() const noexcept { return _subContexts; }
    void setSubContexts(std::vector<Ref<TVXTestContext>> contexts) { _subContexts = std::move(contexts); }
    OBClass* currentClass() const noexcept { return _currentClass; }
    void setCurrentClass(OBClass* cls) { _currentClass = cls; }
    const std::vector<std::string>& methodNames() const noexcept { return _methodNames; }
    void setMethodNames(std::vector<std::string> names) { _methodNames = std::move(names); }
    TVXTestContext* currentSubContext() const noexcept { return _currentSubContext.get(); }
    void setCurrentSubContext(TVXTestContext* context) { _currentSubContext = Ref<TVXTestContext>(context); }
    const std::optional<std::string>& currentSelector() const noexcept { return _currentSelector; }
    void setCurrentSelector(std::optional<std::string> name) { _currentSelector = std::move(name); }

    static void obRegister(OBRegistry&);

private:
    TVXTestContext() = default;
    std::string stepDescriptions(bool ends) const;

    std::vector<Ref<TVXTestContextObject>> _contextObjects;
    std::vector<Ref<TVXTestContext>> _subContexts;
    OBClass* _currentClass = nullptr;
    std::vector<std::string> _methodNames;
    Ref<TVXTestContext> _currentSubContext;
    std::optional<std::string> _currentSelector;
};
