#pragma once
// A thread's import progress: the stages code below it opens, advances and ends without knowing
// who listens, and an optional utility-framework progress context that hears the root stage's
// position as a percentage. Without a context on the thread every class operation does nothing.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class QCProgressStage;
class RVUProgressContext;

inline constexpr std::string_view QCProgressNotification = "QCProgressNotification";
inline constexpr std::string_view QCProgressMessage = "QCProgressMessage";

class QCProgressContext : public OBObject {
public:
    static Ref<QCProgressContext> initWithParentContext(Ref<RVUProgressContext> parent);
    ~QCProgressContext() override;

    QCProgressStage* currentStage() const noexcept { return m_currentStage.get(); }
    QCProgressStage* rootStage() const noexcept;
    void reportProgress(double percent);

    static QCProgressContext* contextForCurrentThread();
    static QCProgressStage* stageForCurrentThread();
    static Ref<QCProgressContext> createContextForCurrentThreadWithParentContext(Ref<RVUProgressContext> parent);
    static void removeContextForCurrentThread();
    static void addProgressObserver_selector(OBObject* observer, OBSel selector);
    static void removeProgressObserver(OBObject* observer);
    static void createStageWithSteps_takingSteps(double steps, double stepsInParent);
    static void createStageWithSteps_takingSteps_name(double steps, double stepsInParent, std::string name);
    static void endStage();
    // The caller owns the branch; it does not become current until pushed.
    static Ref<QCProgressStage> createBranchWithSteps_takingSteps_name(double steps, double stepsInParent, std::string name);
    static void endBranch(QCProgressStage* branch);
    static void pushBranch(QCProgressStage* branch);
    static void popBranch();
    static void advanceProgress(double steps);
    static void advanceProgressInContext_progress(QCProgressContext* context, double steps);
    static void setProgress(double position);
    static void setMessage(const std::string& message);
    static double currentPosition();

    static void obRegister(OBRegistry&);

private:
    explicit QCProgressContext(Ref<RVUProgressContext> parent);

    Ref<RVUProgressContext> m_parentProgressContext;
    Ref<QCProgressStage> m_currentStage;
    std::vector<Ref<QCProgressStage>> m_stackOfBranches;
};
