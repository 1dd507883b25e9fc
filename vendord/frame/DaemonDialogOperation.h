#pragma once
// Shows one store dialog through the store framework's dialog operation and
// hands the user's choice back as a dialog response: to the output block when
// there is one (the caller acts on it), else the chosen button performs its
// own action.

#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>

class VIDialog;
class VSVDialogResponse;

class DaemonDialogOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(VSVDialogResponse* response, OBError* error)>;

    static Ref<DaemonDialogOperation> initWithDialog(VIDialog* dialog);

    Ref<VIDialog> dialog() const;
    // A copy, once the dialog was answered.
    Ref<VSVDialogResponse> dialogResponse() const;
    bool displaysOnLockscreen() const;
    void setDisplaysOnLockscreen(bool displays);
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit DaemonDialogOperation(Ref<VIDialog> dialog);
    ~DaemonDialogOperation() override;

    mutable std::mutex _lock;
    Ref<VIDialog> _dialog;
    bool _displaysOnLockscreen = false;
    OutputBlock _outputBlock;
    Ref<VSVDialogResponse> _dialogResponse;
};
