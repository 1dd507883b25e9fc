#pragma once
// One layer transaction with implicit actions off, for the GL renderers' layer swaps.

#include "platform/ui/UXTransaction.h"

class SWXQuietTransaction {
public:
    SWXQuietTransaction() {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    ~SWXQuietTransaction() { UXTransaction::commit(); }
    SWXQuietTransaction(const SWXQuietTransaction&) = delete;
    SWXQuietTransaction& operator=(const SWXQuietTransaction&) = delete;
};
