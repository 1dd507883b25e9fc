/*
 * Keeps one progress context per thread and routes static calls to its current stage. Opening a
 * stage makes it current and ending it goes back to its parent, while a pushed branch replaces the
 * current stage until popped. Stages do the scaling, and a percentage reaches the outside through
 * reportProgress and the optional parent context. Messages take another path: they are posted as
 * notifications with the context as their object. Calls must come from the thread that created the
 * context, except for the one that takes a context as an argument.
 */
#include "app/import/reader/QCProgressContext.h"

#include "app/import/reader/QCProgressStage.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUProgressContext.h"

OB_REGISTERS(QCProgressContext);

namespace {

// The thread's own slot, as a thread dictionary entry would be: nothing else reaches it.
thread_local Ref<QCProgressContext> tContext;

}  // namespace

QCProgressContext::QCProgressContext(Ref<RVUProgressContext> parent) : m_parentProgressContext(std::move(parent)) {}

QCProgressContext::~QCProgressContext() = default;

// The context has to exist before its root stage, which is created with a pointer to it.
Ref<QCProgressContext> QCProgressContext::initWithParentContext(Ref<RVUProgressContext> parent) {
    Ref<QCProgressContext> context = adopt(new QCProgressContext(std::move(parent)));
    context->m_currentStage = QCProgressStage::initRootStageInContext(context.get());
    return context;
}

// Walks up from the current stage, so while a branch is pushed the walk starts at that branch.
// Null when there is no current stage.
QCProgressStage* QCProgressContext::rootStage() const noexcept {
    QCProgressStage* stage = m_currentStage.get();
    while (stage && stage->parentStage()) stage = stage->parentStage();
    return stage;
}

// Without a parent context the percentage is dropped, though the stages keep counting.
void QCProgressContext::reportProgress(double percent) {
    if (m_parentProgressContext) m_parentProgressContext->setPercentageProgressFromQCProgressContext(percent);
}

QCProgressContext* QCProgressContext::contextForCurrentThread() { return tContext.get(); }

QCProgressStage* QCProgressContext::stageForCurrentThread() { return tContext ? tContext->currentStage() : nullptr; }

// Replaces a context the thread already has, together with its hold on the current stage and the
// pushed branches; nothing is ended or reported on the way.
Ref<QCProgressContext> QCProgressContext::createContextForCurrentThreadWithParentContext(Ref<RVUProgressContext> parent) {
    tContext = initWithParentContext(std::move(parent));
    return tContext;
}

// Drops just the thread's reference. Whoever else holds the context keeps it alive, but the static
// calls no longer find it.
void QCProgressContext::removeContextForCurrentThread() { tContext = nullptr; }

// The observer is tied to the context current at this moment. Create the context first, and add
// the observer again after replacing it, or it hears nothing from the new one.
void QCProgressContext::addProgressObserver_selector(OBObject* observer, OBSel selector) {
    if (tContext)
        OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(observer, selector, QCProgressNotification,
                                                                                tContext.get());
}

// Looks for the registration under the current context, so call it before that context is removed
// or replaced.
void QCProgressContext::removeProgressObserver(OBObject* observer) {
    if (tContext)
        OBNotificationCenter::defaultCenter()->removeObserver_name_object(observer, QCProgressNotification, tContext.get());
}

void QCProgressContext::createStageWithSteps_takingSteps(double steps, double stepsInParent) {
    createStageWithSteps_takingSteps_name(steps, stepsInParent, {});
}

void QCProgressContext::createStageWithSteps_takingSteps_name(double steps, double stepsInParent, std::string name) {
    if (!tContext) return;
    // The new stage is built while the old one is still current, and only then takes its place.
    // From here on the context no longer holds the old stage itself; endStage finds it again
    // through parentStage.
    tContext->m_currentStage =
        QCProgressStage::initWithSteps_takingSteps_name_inContext(steps, stepsInParent, std::move(name), tContext.get());
}

void QCProgressContext::endStage() {
    QCProgressContext* context = tContext.get();
    if (!context || !context->m_currentStage) return;
    // Ends the stage while it is still current, which hands the rest of its share upwards: a stage
    // worth 10 that stood at 2 leaves its parent at 10. The parent is referenced before the ended
    // stage is let go.
    context->m_currentStage->end();
    // The root stage stays: a stray end leaves the context usable.
    if (QCProgressStage* parent = context->m_currentStage->parentStage()) context->m_currentStage = Ref<QCProgressStage>(parent);
}

// Leaves the current stage alone. Null without a context, so callers must be ready for that.
Ref<QCProgressStage> QCProgressContext::createBranchWithSteps_takingSteps_name(double steps, double stepsInParent,
                                                                               std::string name) {
    if (!tContext) return nullptr;
    return QCProgressStage::initBranchWithSteps_takingSteps_name_inContext(steps, stepsInParent, std::move(name),
                                                                         tContext.get());
}

// Neither pops the branch nor needs it to be current. A branch that was pushed has to be popped
// separately.
void QCProgressContext::endBranch(QCProgressStage* branch) {
    if (tContext && branch) branch->end();
}

void QCProgressContext::pushBranch(QCProgressStage* branch) {
    if (!tContext || !branch) return;
    // The stack keeps a reference to the interrupted stage, so it survives until popBranch even if
    // nobody else holds it.
    tContext->m_stackOfBranches.push_back(tContext->m_currentStage);
    tContext->m_currentStage = Ref<QCProgressStage>(branch);
}

// Goes back to exactly the stage that was current at the push, even if stages opened on the branch
// were not ended. A pop without a push is ignored.
void QCProgressContext::popBranch() {
    if (!tContext || tContext->m_stackOfBranches.empty()) return;
    tContext->m_currentStage = std::move(tContext->m_stackOfBranches.back());
    tContext->m_stackOfBranches.pop_back();
}

void QCProgressContext::advanceProgress(double steps) {
    if (QCProgressStage* stage = stageForCurrentThread()) stage->advanceProgress(steps);
}

// Works on the context it is given, not on the calling thread's, and ignores a null one.
void QCProgressContext::advanceProgressInContext_progress(QCProgressContext* context, double steps) {
    if (context && context->m_currentStage) context->m_currentStage->advanceProgress(steps);
}

// Sets an absolute position in the current stage's own steps, and it may lie before the present
// one: from 25 back to 10 in a stage of 50 worth 10, the root goes from 5 to 2.
void QCProgressContext::setProgress(double position) {
    if (QCProgressStage* stage = stageForCurrentThread()) stage->setProgress(position);
}

// Unlike the other operations this one acts without a context too: the notification goes out with
// a null object, which observers added for a particular context do not receive.
void QCProgressContext::setMessage(const std::string& message) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        QCProgressNotification, tContext.get(), OBDictionary{{std::string(QCProgressMessage), OBValue(message)}});
}

// Counted in the current stage's steps, not in percent. 0 also stands for a thread without a
// context.
double QCProgressContext::currentPosition() {
    QCProgressStage* stage = stageForCurrentThread();
    return stage ? stage->currentPosition() : 0;
}

void QCProgressContext::obRegister(OBRegistry& r) {
    using C = QCProgressContext;
    // The lambdas adapt signatures: raw pointers and typed references are returned as
    // Ref<OBObject>, and object arguments are cast to the type the C++ method takes. Methods whose
    // types already fit are registered directly.
    r.def<C, OBObject>("QCProgressContext")
        .factory(nullptr)
        .function("currentStage", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->currentStage()); })
        .function("rootStage", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->rootStage()); })
        .exposed("reportProgress:", &C::reportProgress)
        .classMethod("contextForCurrentThread", +[] { return Ref<OBObject>(C::contextForCurrentThread()); })
        .classMethod("stageForCurrentThread", +[] { return Ref<OBObject>(C::stageForCurrentThread()); })
        .classMethod("createContextForCurrentThreadWithParentContext:",
                     +[](Ref<OBObject> parent) {
                         return Ref<OBObject>(C::createContextForCurrentThreadWithParentContext(obCast<RVUProgressContext>(parent)));
                     })
        .classMethod("removeContextForCurrentThread", &C::removeContextForCurrentThread)
        .classMethod("addProgressObserver:selector:", &C::addProgressObserver_selector)
        .classMethod("removeProgressObserver:", &C::removeProgressObserver)
        .classMethod("createStageWithSteps:takingSteps:", &C::createStageWithSteps_takingSteps)
        .classMethod("createStageWithSteps:takingSteps:name:", &C::createStageWithSteps_takingSteps_name)
        .classMethod("endStage", &C::endStage)
        .classMethod("createBranchWithSteps:takingSteps:name:",
                     +[](double steps, double worth, std::string name) {
                         return Ref<OBObject>(C::createBranchWithSteps_takingSteps_name(steps, worth, std::move(name)));
                     })
        .classMethod("endBranch:", +[](Ref<OBObject> branch) { C::endBranch(obCast<QCProgressStage>(branch).get()); })
        .classMethod("pushBranch:", +[](Ref<OBObject> branch) { C::pushBranch(obCast<QCProgressStage>(branch).get()); })
        .classMethod("popBranch", &C::popBranch)
        .classMethod("advanceProgress:", &C::advanceProgress)
        .classMethod("advanceProgressInContext:progress:",
                     +[](Ref<OBObject> context, double steps) {
                         C::advanceProgressInContext_progress(obCast<C>(context).get(), steps);
                     })
        .classMethod("setProgress:", &C::setProgress)
        .classMethod("setMessage:", &C::setMessage)
        .classMethod("currentPosition", &C::currentPosition);
}
