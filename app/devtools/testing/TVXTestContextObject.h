#pragma once
// One step of a test context: a name, and a start and an end block run with the
// test object, each with the readable text of its source.

#include "platform/core/OBBlock.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <optional>
#include <string>

class OBRegistry;

// A step's block: called with the test object.
using TVXTestStep = std::function<void(OBObject*)>;

class TVXTestContextObject : public OBObject {
public:
    // "testContextObjectWithName:startBlock:description:endBlock:description:shouldCleanDescription:"; with clean
    // set, both descriptions are stored as `cleanBlockDescription` gives them.
    static Ref<TVXTestContextObject> testContextObjectWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        std::string name, Ref<OBBlock> startBlock, std::string startDescription, Ref<OBBlock> endBlock, std::string endDescription,
        bool clean);
    // A block's source text as its statements, one a line: braces, indentation and "NULL"/"nil" dropped.
    static std::string cleanBlockDescription(std::optional<std::string> text);
    // A block of a step from a C++ closure.
    static Ref<OBBlock> blockWithStep(TVXTestStep step);
    // Runs a step's block with the test object; none runs nothing.
    static void runBlock(OBBlock* block, OBObject* testObject);

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    OBBlock* startBlock() const noexcept { return _startBlock.get(); }
    void setStartBlock(Ref<OBBlock> block) { _startBlock = std::move(block); }
    const std::string& startBlockDescription() const noexcept { return _startBlockDescription; }
    void setStartBlockDescription(std::string text) { _startBlockDescription = std::move(text); }
    OBBlock* endBlock() const noexcept { return _endBlock.get(); }
    void setEndBlock(Ref<OBBlock> block) { _endBlock = std::move(block); }
    const std::string& endBlockDescription() const noexcept { return _endBlockDescription; }
    void setEndBlockDescription(std::string text) { _endBlockDescription = std::move(text); }

    static void obRegister(OBRegistry&);

private:
    std::string _name;
    Ref<OBBlock> _startBlock;
    std::string _startBlockDescription;
    Ref<OBBlock> _endBlock;
    std::string _endBlockDescription;
};
