#pragma once
// The toolbar shine switch for a popover presentation: sent to its popover
// view only when that view answers it.

class OBObject;
class UXPopoverPresentationController;

void spi_setPopoverUseToolbarShine(UXPopoverPresentationController* presentation, bool on);
// The shared step: the owner's private "popoverView", when it answers, hears the flag when it answers.
void vxSendToolbarShine(OBObject* owner, bool on);
