#pragma once
// One level of an import's progress: a number of steps done out of a total, worth a number of steps
// of the stage above it. Advancing travels up level by level, scaled at each; the root stage (100
// steps, no parent) reports its position, a percentage, to its context.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;
class QCProgressContext;

class QCProgressStage : public OBObject {
public:
    static Ref<QCProgressStage> initRootStageInContext(QCProgressContext* context);
    // A stage below the context's current stage.
    static Ref<QCProgressStage> initWithSteps_takingSteps_name_inContext(double steps, double stepsInParent, std::string name,
                                                                       QCProgressContext* context);
    // A stage beside the nesting: its parent is the context's root stage.
    static Ref<QCProgressStage> initBranchWithSteps_takingSteps_name_inContext(double steps, double stepsInParent,
                                                                             std::string name, QCProgressContext* context);

    void advanceProgress(double steps);
    void setProgress(double position);
    void end();
    QCProgressStage* parentStage() const noexcept { return m_parentStage.get(); }
    double currentPosition() const noexcept { return m_currentPosition; }
    double totalSteps() const noexcept { return m_totalSteps; }
    double stepsInParent() const noexcept { return m_stepsInParent; }
    const std::string& name() const noexcept { return m_name; }

    static void obRegister(OBRegistry&);

private:
    QCProgressStage(double steps, double stepsInParent, std::string name, Ref<QCProgressStage> parent,
                    QCProgressContext* context);
    // What a move of this stage is worth to its parent; none when the stage cannot be scaled.
    bool scalesIntoParent() const noexcept;

    double m_currentPosition = 0;
    double m_totalSteps;
    double m_stepsInParent;
    std::string m_name;
    Ref<QCProgressStage> m_parentStage;
    QCProgressContext* m_context;  // the context owns the stages, not the other way round
};
