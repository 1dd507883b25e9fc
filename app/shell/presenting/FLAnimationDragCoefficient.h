#pragma once
// The one factor by which the open and close animators multiply the durations they compute.

// "FLAnimationDragCoefficient": 1.0.
double FLAnimationDragCoefficient();
