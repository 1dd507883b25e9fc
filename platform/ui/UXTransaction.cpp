/*
 * Keeps a stack of open transactions per thread and carries out their commits. Setters write to
 * the innermost record, opening an implicit one when the stack is empty; the duration, timing and
 * action getters search outward from it. When the last record is popped, pending layer trees are
 * laid out, the generation goes up and the observers run, in that order. Each record's group is
 * shared with the animations added under it, so its completion can wait for them after the record
 * is gone.
 */
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransaction+Observing.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

OB_REGISTERS(UXTransaction);

namespace {

struct Record {
    bool implicit = false;
    std::optional<double> duration;
    std::optional<bool> disableActions;
    // An engaged null counts as a choice: it hides an outer transaction's function, while an empty
    // optional lets the lookup go on outward.
    std::optional<Ref<UXMediaTimingFunction>> timing;
    std::shared_ptr<UXTransactionGroup> group = std::make_shared<UXTransactionGroup>();
};

struct State {
    std::vector<Record> stack;  // the implicit record, when open, is at the bottom
    std::vector<Weak<UXLayer>> layoutRoots;
    // Where each root stands in layoutRoots, so scheduling many stays linear; an address a dead layer left may
    // come back as another layer, which the weak reference there tells apart.
    std::unordered_map<const UXLayer*, size_t> layoutRootIndex;
    uint64_t generation = 1;
    // True while a flush waits on the main queue. A change, a direct flush and another change in
    // one turn queue a single block.
    bool implicitScheduled = false;
    std::vector<std::pair<UXTransactionCommitObserver, std::function<void()>>> observers;
    UXTransactionCommitObserver lastObserver = 0;
};

State& state() {
    thread_local State s;
    return s;
}

void runCompletionSoon(std::function<void()> completion) {
    if (!completion) return;
    obDispatchAsync(obDispatchGetMainQueue(), std::move(completion));
}

void layoutPending() {
    // Layout may ask for more layout; take rounds until none is left.
    for (int round = 0; round < 8 && !state().layoutRoots.empty(); ++round) {
        // List and index are emptied together before any layout runs, because layout can call back
        // into scheduleLayout, which writes both. Roots asked for now land in the next round;
        // those from the eighth stay listed for a later commit.
        std::vector<Weak<UXLayer>> roots = std::move(state().layoutRoots);
        state().layoutRoots.clear();
        state().layoutRootIndex.clear();
        for (const auto& weak : roots)
            if (Ref<UXLayer> layer = weak.lock()) layer->layoutIfNeeded();
    }
}

void finishRecord(Record& record) {
    record.group->committed = true;
    record.group->finishIfDone();
}

void commitOutermost() {
    // Layout comes before the count, so changes made by it still see the old generation, and
    // before the observers, so they find the trees laid out.
    layoutPending();
    ++state().generation;
    // A copy: an observer may add or remove observers; one removed meanwhile hears nothing more.
    auto observers = state().observers;
    for (auto& [token, block] : observers) {
        const auto& now = state().observers;
        if (std::any_of(now.begin(), now.end(), [token = token](const auto& entry) { return entry.first == token; })) block();
    }
}

void ensureImplicit() {
    State& s = state();
    if (!s.stack.empty()) return;
    Record implicit;
    implicit.implicit = true;
    s.stack.push_back(std::move(implicit));
    if (s.implicitScheduled) return;
    s.implicitScheduled = true;
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        // Cleared before the flush: layout inside it can open a new implicit record, which must
        // find the flag down to queue its own turn.
        state().implicitScheduled = false;
        UXTransaction::flush();
    });
}

// With a duration of 2 set outside and nothing inside, the answer is 2; with 0.5 inside it is 0.5.
// Being set is what counts, so an inner false for disableActions beats an outer true.
template <class T>
std::optional<T> lookUp(std::optional<T> Record::*field) {
    const auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it).*field) return (*it).*field;
    return std::nullopt;
}

}  // namespace

void UXTransactionGroup::animationStopped() {
    if (running > 0) --running;
    finishIfDone();
}

void UXTransactionGroup::finishIfDone() {
    if (!committed || running > 0 || !completion) return;
    // The exchange empties the stored block, so a later call finds none and it is queued once.
    runCompletionSoon(std::exchange(completion, nullptr));
}

void UXTransaction::begin() {
    Record r;
    state().stack.push_back(std::move(r));
}

void UXTransaction::commit() {
    State& s = state();
    if (s.stack.empty() || s.stack.back().implicit) {
        OB_REPORT("+[UXTransaction commit]", "commit without a matching begin");
        return;
    }
    // Popped before layout runs, so changes made there do not join this record. An inner commit
    // only finishes its group; layout and observers wait for the stack to empty.
    Record record = std::move(s.stack.back());
    s.stack.pop_back();
    finishRecord(record);
    if (s.stack.empty()) commitOutermost();
}

void UXTransaction::flush() {
    State& s = state();
    if (s.stack.size() != 1 || !s.stack.back().implicit) {
        if (s.stack.empty()) layoutPending();
        return;
    }
    Record record = std::move(s.stack.back());
    s.stack.pop_back();
    finishRecord(record);
    commitOutermost();
}

double UXTransaction::animationDuration() { return lookUp(&Record::duration).value_or(UXAnimation::defaultDuration); }

void UXTransaction::setAnimationDuration(double duration) {
    ensureImplicit();
    state().stack.back().duration = duration;
}

Ref<UXMediaTimingFunction> UXTransaction::animationTimingFunction() {
    return lookUp(&Record::timing).value_or(nullptr);
}

void UXTransaction::setAnimationTimingFunction(Ref<UXMediaTimingFunction> function) {
    ensureImplicit();
    state().stack.back().timing = std::move(function);
}

bool UXTransaction::disableActions() { return lookUp(&Record::disableActions).value_or(false); }

void UXTransaction::setDisableActions(bool disable) {
    ensureImplicit();
    state().stack.back().disableActions = disable;
}

// Reads the innermost record alone; an outer transaction's block is not reported.
std::function<void()> UXTransaction::completionBlock() {
    const auto& stack = state().stack;
    return stack.empty() ? nullptr : stack.back().group->completion;
}

void UXTransaction::setCompletionBlock(std::function<void()> block) {
    ensureImplicit();
    state().stack.back().group->completion = std::move(block);
}

void UXTransaction::noteChange() { ensureImplicit(); }

std::vector<std::shared_ptr<UXTransactionGroup>> UXTransaction::groupsForAddedAnimation() {
    ensureImplicit();
    std::vector<std::shared_ptr<UXTransactionGroup>> groups;
    // An outer completion thus waits for inner animations too. The caller owes every returned
    // group one animationStopped; without it running never reaches 0 and the completion never
    // runs.
    for (auto& r : state().stack) {
        ++r.group->running;
        groups.push_back(r.group);
    }
    return groups;
}

void UXTransaction::scheduleLayout(UXLayer* root) {
    if (!root) return;
    State& s = state();
    auto [at, added] = s.layoutRootIndex.try_emplace(root, s.layoutRoots.size());
    // An old entry counts only if its slot still holds this layer. Say slot 1 of 3 belonged to a
    // dead layer at the same address: the index moves to 3 and the root is appended there.
    if (!added && s.layoutRoots[at->second].refersTo(root)) return;
    at->second = s.layoutRoots.size();
    s.layoutRoots.emplace_back(root);
    ensureImplicit();
}

UXTransactionCommitObserver UXTransactionAddCommitObserver(std::function<void()> block) {
    // Numbers start at 1 and are not reused, so the check during a commit cannot take a new
    // observer for a removed one.
    State& s = state();
    s.observers.emplace_back(++s.lastObserver, std::move(block));
    return s.lastObserver;
}

void UXTransactionRemoveCommitObserver(UXTransactionCommitObserver observer) {
    auto& observers = state().observers;
    std::erase_if(observers, [observer](const auto& entry) { return entry.first == observer; });
}

uint64_t UXTransaction::commitGeneration() { return state().generation; }

bool UXTransaction::isInsideExplicitTransaction() {
    for (const auto& r : state().stack)
        if (!r.implicit) return true;
    return false;
}

void UXTransaction::obRegister(OBRegistry& r) {
    r.def<UXTransaction, OBObject>("UXTransaction")
        .factory({})
        .classMethod("begin", &UXTransaction::begin)
        .classMethod("commit", &UXTransaction::commit)
        .classMethod("flush", &UXTransaction::flush)
        .classMethod("animationDuration", &UXTransaction::animationDuration)
        .classMethod("setAnimationDuration:", &UXTransaction::setAnimationDuration)
        .classMethod("disableActions", &UXTransaction::disableActions)
        .classMethod("setDisableActions:", &UXTransaction::setDisableActions);
}
