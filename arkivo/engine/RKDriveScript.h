#pragma once
// The plan of a run's drive calls, written before the run and checked while it
// performs them: each performed call must be of the next planned kind, and the
// progress advances by the planned call's duration. Misuse is reported to the
// assertion handler; the script never reads past its plan.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RKDriveOperation;
class RKProgress;

class RKDriveScript : public OBObject {
public:
    enum State : int32_t { StateWriting = 0, StatePerforming = 1, StateFinished = 2 };

    static Ref<RKDriveScript> make(RKProgress* progress);

    uint64_t operationCount() const noexcept { return _operations.size(); }
    // None past the end (reported).
    Ref<RKDriveOperation> operationAtIndex(uint64_t index) const;
    uint64_t index() const noexcept { return _index; }
    int32_t state() const noexcept { return _state; }
    const Ref<RKProgress>& progress() const noexcept { return _progress; }

    void addOperation(RKDriveOperation* operation);
    void addOperations(const std::vector<Ref<RKDriveOperation>>& operations);
    void insertOperation_atIndex(RKDriveOperation* operation, uint64_t index);
    void beginPerforming();
    void performingOperation(RKDriveOperation* operation);
    void finishedPerforming();

    static void obRegister(OBRegistry&);

private:
    explicit RKDriveScript(RKProgress* progress);

    std::vector<Ref<RKDriveOperation>> _operations;
    Ref<RKProgress> _progress;
    int32_t _state = StateWriting;
    uint64_t _index = 0;
};
