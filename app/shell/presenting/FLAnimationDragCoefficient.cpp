/*
 * Supplies the constant 1.0, which leaves a duration multiplied by it unchanged.
 */
#include "app/shell/presenting/FLAnimationDragCoefficient.h"

double FLAnimationDragCoefficient() { return 1.0; }
