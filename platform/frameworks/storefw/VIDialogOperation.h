#pragma once
// Shows a store dialog as a device alert (title, message, up to three buttons:
// the first is the alert's default, then its alternate and other) and waits,
// on its own thread, for the user's answer. The chosen button and the text
// values are kept; with default actions on, the chosen button performs its own
// (a button with a web address opens it).

#include "platform/frameworks/storefw/VIOperation.h"

#include <string>
#include <vector>

class VIDialog;
class VIDialogButton;

class VIDialogOperation : public VIOperation {
public:
    static Ref<VIDialogOperation> initWithDialog(VIDialog* dialog);

    VIDialog* dialog() const noexcept { return _dialog.get(); }
    bool performDefaultActions() const;
    void setPerformDefaultActions(bool perform);
    // After the run: the button the user chose (none when dismissed), and the text values.
    Ref<VIDialogButton> selectedButton() const;
    std::vector<std::string> textFieldValues() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    // Wakes the wait for the answer, so a cancel takes the alert down at once.
    void cancelRunningWork() override;

private:
    explicit VIDialogOperation(Ref<VIDialog> dialog);
    ~VIDialogOperation() override;

    Ref<VIDialog> _dialog;
    mutable std::mutex _lock;
    bool _performDefaultActions = true;
    Ref<VIDialogButton> _selectedButton;
    std::vector<std::string> _textFieldValues;
    class OBRunLoop* _waitingLoop = nullptr;  // the run loop the run waits on, while it does
};
