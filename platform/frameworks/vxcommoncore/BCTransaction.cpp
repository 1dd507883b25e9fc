/*
 * Runs commit blocks on a dispatch queue while the transaction is open and, when it ends, sends
 * the blocks of that outcome to the same queue. Completing and cancelling share one function that
 * lets the first caller through; release of the last reference is the third way to end. Each
 * queued commit holds a reference, so pending work delays that release.
 */
#include "platform/frameworks/vxcommoncore/BCTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(BCTransaction);

namespace {
// The whole list goes out as one dispatched block, so its entries run one after another in the
// order they were added.
void runAll(OBDispatchQueue* queue, std::vector<BCTransaction::Block> blocks) {
    if (blocks.empty()) return;
    obDispatchAsync(queue, [blocks = std::move(blocks)] {
        for (const auto& block : blocks) block();
    });
}
}  // namespace

Ref<BCTransaction> BCTransaction::makeWithName_info_queue(std::string name, OBValue info, Ref<OBDispatchQueue> queue) {
    Ref<BCTransaction> t = adopt(new BCTransaction());
    t->_name = std::move(name);
    t->_info = std::move(info);
    t->_queue = queue ? std::move(queue) : Ref<OBDispatchQueue>(obDispatchGetMainQueue());
    return t;
}

// Let go of while open: nothing more can be committed, so the work is done.
BCTransaction::~BCTransaction() {
    // The blocks move into the dispatched closure, so they can run after this object is gone.
    if (_state == State::Open) runAll(_queue.get(), std::move(_completed));
}

void BCTransaction::commit(Block block) {
    if (!block) return;
    Ref<BCTransaction> self(this);
    obDispatchAsync(_queue.get(), [self, block = std::move(block)] {
        // Checked when the block's turn comes, so a cancel made after the commit still stops it,
        // but a block already running is not interrupted.
        if (self->isOpen()) block();
    });
}

void BCTransaction::add(std::vector<Block>& list, State wanted, Block block) {
    if (!block) return;
    std::unique_lock hold(_lock);
    if (_state == State::Open) {
        list.push_back(std::move(block));
        return;
    }
    // An ended state never changes, so the comparison still holds after unlocking. A block for the
    // other outcome is dropped.
    bool matches = _state == wanted;
    hold.unlock();
    if (matches) runAll(_queue.get(), {std::move(block)});
}

void BCTransaction::whenCompleted(Block block) { add(_completed, State::Completed, std::move(block)); }

void BCTransaction::whenCancelled(Block block) { add(_cancelled, State::Cancelled, std::move(block)); }

void BCTransaction::end(State state) {
    std::vector<Block> blocks;
    {
        std::lock_guard hold(_lock);
        if (_state != State::Open) return;
        _state = state;
        blocks = std::move(state == State::Completed ? _completed : _cancelled);
        // Both lists are emptied, which also releases whatever the unused blocks captured,
        // possibly a reference to this transaction.
        _completed.clear();
        _cancelled.clear();
    }
    runAll(_queue.get(), std::move(blocks));
}

void BCTransaction::complete() { end(State::Completed); }

void BCTransaction::cancel() { end(State::Cancelled); }

bool BCTransaction::isOpen() const {
    std::lock_guard hold(_lock);
    return _state == State::Open;
}

bool BCTransaction::isCancelled() const {
    std::lock_guard hold(_lock);
    return _state == State::Cancelled;
}

bool BCTransaction::isCompleted() const {
    std::lock_guard hold(_lock);
    return _state == State::Completed;
}

void BCTransaction::obRegister(OBRegistry& r) {
    r.def<BCTransaction, OBObject>("BCTransaction")
        .factory(nullptr)
        .exposed("commit:", &BCTransaction::commit)
        .exposed("whenCompleted:", &BCTransaction::whenCompleted)
        .exposed("whenCancelled:", &BCTransaction::whenCancelled)
        .exposed("cancel", &BCTransaction::cancel);
}
