#pragma once
// Thin wrappers of the view controller's appearance, orientation and trait calls.

#include "platform/ui/UXScreen.h"

class UXViewController;

void spi_beginAppearanceTransition_animated(UXViewController* controller, bool isAppearing, bool animated);
void spi_endAppearanceTransition(UXViewController* controller);
void spi_cancelBeginAppearanceTransition(UXViewController* controller);
void spi_setInterfaceOrientation(UXViewController* controller, UXInterfaceOrientation orientation);
void spi_updateTraitsIfNecessary(UXViewController* controller);
