/*
 * Passes progress up a chain of stages until it reaches the stage that has no parent, which
 * reports to the context. Both setProgress() and end() become a relative move handled by
 * advanceProgress(), so scaling and the finite check live in one place. A stage holds a counted
 * reference to its parent but a bare pointer to the context, which must therefore outlive any use
 * of the stage.
 */
#include "app/import/reader/QCProgressStage.h"

#include "app/import/reader/QCProgressContext.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(QCProgressStage);

QCProgressStage::QCProgressStage(double steps, double stepsInParent, std::string name, Ref<QCProgressStage> parent,
                                 QCProgressContext* context)
    : m_totalSteps(steps), m_stepsInParent(stepsInParent), m_name(std::move(name)), m_parentStage(std::move(parent)),
      m_context(context) {}

Ref<QCProgressStage> QCProgressStage::initRootStageInContext(QCProgressContext* context) {
    // With 100 steps in total, the root's position reads directly as a percentage; its worth of 0
    // is not used for scaling, as it has no parent.
    return adopt(new QCProgressStage(100, 0, {}, nullptr, context));
}

Ref<QCProgressStage> QCProgressStage::initWithSteps_takingSteps_name_inContext(double steps, double stepsInParent,
                                                                             std::string name, QCProgressContext* context) {
    // The parent is fixed here, so a later change of the context's current stage does not move
    // this one. With a null context there is neither parent nor report, and the stage just counts
    // for itself.
    return adopt(new QCProgressStage(steps, stepsInParent, std::move(name), context ? context->currentStage() : nullptr,
                                     context));
}

Ref<QCProgressStage> QCProgressStage::initBranchWithSteps_takingSteps_name_inContext(double steps, double stepsInParent,
                                                                                   std::string name,
                                                                                   QCProgressContext* context) {
    return adopt(new QCProgressStage(steps, stepsInParent, std::move(name), context ? context->rootStage() : nullptr,
                                     context));
}

bool QCProgressStage::scalesIntoParent() const noexcept {
    // A stage of no steps, or one whose worth is not a number, would hand its parent an infinity or
    // a NaN that no later step could undo.
    return m_totalSteps != 0 && std::isfinite(m_totalSteps) && std::isfinite(m_stepsInParent);
}

void QCProgressStage::advanceProgress(double steps) {
    const double old = m_currentPosition;
    const double now = old + steps;
    // A zero move stops here and sends no report; a move to an infinity or a NaN is dropped,
    // leaving the last good position in place.
    if (now == old || !std::isfinite(now)) return;
    m_currentPosition = now;
    if (m_parentStage) {
        // A stage of 50 steps worth 20 in the root that advances by 25 passes on 25 / 50 * 20 =
        // 10. When scaling is refused, this stage still keeps its new position.
        if (scalesIntoParent()) m_parentStage->advanceProgress((now - old) / m_totalSteps * m_stepsInParent);
    } else if (m_context) {
        m_context->reportProgress(now);
    }
}

// A target below the current position gives a negative move, which lowers the ancestors too.
void QCProgressStage::setProgress(double position) { advanceProgress(position - m_currentPosition); }

// A second call moves by zero and so reports nothing.
void QCProgressStage::end() { setProgress(m_totalSteps); }

void QCProgressStage::obRegister(OBRegistry& r) {
    using C = QCProgressStage;
    r.def<C, OBObject>("QCProgressStage")
        .factory(nullptr)
        .exposed("advanceProgress:", &C::advanceProgress)
        .exposed("setProgress:", &C::setProgress)
        .exposed("end", &C::end)
        .function("parentStage", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->parentStage()); })
        .exposed("currentPosition", &C::currentPosition)
        .ivar("m_currentPosition", &C::m_currentPosition)
        .ivar("m_totalSteps", &C::m_totalSteps)
        .ivar("m_stepsInParent", &C::m_stepsInParent)
        .ivar("m_name", &C::m_name);
}
