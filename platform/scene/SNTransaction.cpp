/*
 * Forwards each transaction call to UXTransaction and keeps no state of its own, so a begin here
 * nests with those made there, and a duration or completion block set through either class is read
 * back through both.
 */
#include "platform/scene/SNTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(SNTransaction);

void SNTransaction::begin() { UXTransaction::begin(); }
void SNTransaction::commit() { UXTransaction::commit(); }
void SNTransaction::flush() { UXTransaction::flush(); }
double SNTransaction::animationDuration() { return UXTransaction::animationDuration(); }
void SNTransaction::setAnimationDuration(double d) { UXTransaction::setAnimationDuration(d); }
bool SNTransaction::disableActions() { return UXTransaction::disableActions(); }
void SNTransaction::setDisableActions(bool d) { UXTransaction::setDisableActions(d); }
std::function<void()> SNTransaction::completionBlock() { return UXTransaction::completionBlock(); }
void SNTransaction::setCompletionBlock(std::function<void()> b) { UXTransaction::setCompletionBlock(std::move(b)); }

// Registers the class by name alone; the static calls are not exposed to selectors here.
void SNTransaction::obRegister(OBRegistry& r) { r.def<SNTransaction, OBObject>("SNTransaction"); }
