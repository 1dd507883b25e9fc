#pragma once
// Transactions group layer changes. An explicit one runs from begin to commit;
// changes made outside one open an implicit transaction that commits on the
// main queue's next turn. Each sets the duration and timing of the implicit
// animations made inside it, can turn actions off, and runs its completion
// block once every animation added inside it has stopped. At the commit of the
// outermost transaction, layer trees that asked for layout are laid out.
// Main thread only.

#include "platform/core/OBObject.h"

#include <functional>
#include <memory>

class OBRegistry;
class UXLayer;
class UXMediaTimingFunction;

// The animations of one transaction still running, and what to run when none is left.
struct UXTransactionGroup {
    size_t running = 0;
    bool committed = false;
    std::function<void()> completion;
    void animationStopped();
    void finishIfDone();
};

class UXTransaction : public OBObject {
public:
    static void begin();
    static void commit();
    // Commits the implicit transaction now, if one is open and no explicit one is.
    static void flush();
    static void lock() {}
    static void unlock() {}

    static double animationDuration();
    static void setAnimationDuration(double duration);
    static Ref<UXMediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(Ref<UXMediaTimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static std::function<void()> completionBlock();
    static void setCompletionBlock(std::function<void()> block);

    // For layers: a change was made (opens the implicit transaction when none is open).
    static void noteChange();
    // An animation was added: every open transaction waits for it.
    static std::vector<std::shared_ptr<UXTransactionGroup>> groupsForAddedAnimation();
    // Lays out the tree of the layer at the next commit.
    static void scheduleLayout(UXLayer* root);
    // Counts outermost commits, so a layer knows whether it has been committed yet.
    static uint64_t commitGeneration();
    static bool isInsideExplicitTransaction();

    static void obRegister(OBRegistry&);

private:
    UXTransaction() = default;
};
