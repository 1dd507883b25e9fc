#pragma once
// Tells the store of every preorder the user cancelled on the device
// ("canceled_preorder" rows, "p2-cancel-pre-order"), deleting each row once the
// store took its cancel; a failed cancel stays for the next run.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string_view>

class OBRegistry;

class CancelPreordersOperation : public VIOperation {
public:
    static constexpr std::string_view kUniqueKey = "com.orivane.vendord.CancelPreordersOperation";
    static Ref<CancelPreordersOperation> make() { return adopt(new CancelPreordersOperation()); }
    std::string uniqueKey() const { return std::string(kUniqueKey); }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CancelPreordersOperation() = default;
    bool _cancelPreorder(int64_t preorderID, int64_t accountID, Ref<OBError>* outError);
};
