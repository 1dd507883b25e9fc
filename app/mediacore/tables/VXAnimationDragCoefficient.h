#pragma once
// The factor animation durations are multiplied by (1: durations as written).

float VXAnimationDragCoefficient();
