#include "arkivo/engine/RKDriveScript.h"

#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKProgress.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKDriveScript);

RKDriveScript::RKDriveScript(RKProgress* progress) : _progress(progress) {}

Ref<RKDriveScript> RKDriveScript::make(RKProgress* progress) { return adopt(new RKDriveScript(progress)); }

Ref<RKDriveOperation> RKDriveScript::operationAtIndex(uint64_t index) const {
    if (index >= _operations.size()) {
        OB_REPORT("-[RKDriveScript operationAtIndex:]", "Index %llu beyond the script's %zu operations",
                  (unsigned long long)index, _operations.size());
        return nullptr;
    }
    return _operations[index];
}

void RKDriveScript::addOperation(RKDriveOperation* operation) {
    if (_state != StateWriting) {
        OB_REPORT("-[RKDriveScript addOperation:]", "Invalid state");
        return;
    }
    _operations.emplace_back(operation);
    _progress->addDuration(operation->duration());
}

void RKDriveScript::addOperations(const std::vector<Ref<RKDriveOperation>>& operations) {
    for (const auto& operation : operations) addOperation(operation.get());
}

void RKDriveScript::insertOperation_atIndex(RKDriveOperation* operation, uint64_t index) {
    if (index > _operations.size()) {
        OB_REPORT("-[RKDriveScript insertOperation:atIndex:]", "Index %llu beyond the script's %zu operations",
                  (unsigned long long)index, _operations.size());
        return;
    }
    _operations.insert(_operations.begin() + ptrdiff_t(index), Ref<RKDriveOperation>(operation));
    _progress->addDuration(operation->duration());
}

void RKDriveScript::beginPerforming() {
    if (_state != StateWriting || _index != 0) {
        OB_REPORT("-[RKDriveScript beginPerforming]", "Invalid state");
        return;
    }
    _state = StatePerforming;
}

void RKDriveScript::performingOperation(RKDriveOperation* operation) {
    static constexpr const char* kMethod = "-[RKDriveScript performingOperation:]";
    if (_state == StateWriting) return;
    if (_state != StatePerforming) {
        OB_REPORT(kMethod, "Invalid state");
        return;
    }
    if (_index >= _operations.size()) {
        OB_REPORT(kMethod, "Deviating from script (expecting nothing, got %s)",
                  RKDriveOperation::stringForType(operation->type()).value_or("(null)").c_str());
        return;
    }
    RKDriveOperation* expected = _operations[_index].get();
    if (expected->type() != operation->type())
        OB_REPORT(kMethod, "Deviating from script (expecting %s, got %s)",
                  RKDriveOperation::stringForType(expected->type()).value_or("(null)").c_str(),
                  RKDriveOperation::stringForType(operation->type()).value_or("(null)").c_str());
    _progress->updateWithDuration_size(expected->duration(), uint64_t(expected->size()));
    ++_index;
}

void RKDriveScript::finishedPerforming() {
    static constexpr const char* kMethod = "-[RKDriveScript finishedPerforming]";
    if (_state != StatePerforming) {
        OB_REPORT(kMethod, "Invalid state");
        return;
    }
    if (_index != _operations.size()) OB_REPORT(kMethod, "Script not finished");
    if (!_progress->isFinished()) OB_REPORT(kMethod, "Progress not finished");
    _state = StateFinished;
}

void RKDriveScript::obRegister(OBRegistry& r) {
    r.def<RKDriveScript, OBObject>("RKDriveScript")
        .property("operationCount", &RKDriveScript::operationCount)
        .property("index", &RKDriveScript::index)
        .property("state", &RKDriveScript::state);
}
