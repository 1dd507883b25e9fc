#pragma once
// One user transaction of a BCTransactionQueue. It is open until it completes
// or is cancelled, whichever comes first, once:
// - it completes when `complete` is called, or when the last reference to it
//   goes (its maker and every pending commit have let go of it);
// - it is cancelled by `cancel`, or by a newer transaction of a queue that
//   cancels previous ones.
// Commit blocks run in order on the queue's dispatch queue, each only while the
// transaction is still open when its turn comes; a commit after the end never
// runs. The blocks of whenCompleted:/whenCancelled: run on that queue once the
// transaction ends that way (queued at once when it already has), never the other.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBDispatchQueue;

class BCTransaction : public OBObject {
public:
    using Block = std::function<void()>;

    static Ref<BCTransaction> makeWithName_info_queue(std::string name, OBValue info, Ref<OBDispatchQueue> queue);
    ~BCTransaction() override;

    const std::string& name() const noexcept { return _name; }
    const OBValue& info() const noexcept { return _info; }

    // "commit:": runs the block on the queue while the transaction is open.
    void commit(Block block);
    void whenCompleted(Block block);
    void whenCancelled(Block block);
    void complete();
    void cancel();
    bool isOpen() const;
    bool isCancelled() const;
    bool isCompleted() const;

    static void obRegister(OBRegistry&);

private:
    enum class State { Open, Completed, Cancelled };
    BCTransaction() = default;
    void end(State state);
    void add(std::vector<Block>& list, State wanted, Block block);

    std::string _name;
    OBValue _info;
    Ref<OBDispatchQueue> _queue;
    mutable std::mutex _lock;
    State _state = State::Open;
    std::vector<Block> _completed;
    std::vector<Block> _cancelled;
};
