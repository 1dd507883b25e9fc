/*
 * A constant factor of 1, which leaves whatever it multiplies unchanged.
 */
#include "app/mediacore/tables/VXAnimationDragCoefficient.h"

float VXAnimationDragCoefficient() { return 1.0f; }
