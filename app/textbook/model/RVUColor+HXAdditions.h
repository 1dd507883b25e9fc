#pragma once
// The textbook's additions to the engine's colour: how light a colour looks,
// used to keep text readable on the reading theme.

class RVUColor;

// "relativeLuminance": the WCAG 2.0 relative luminance of the colour's RGB
// components (alpha ignored); 0 for no colour.
double relativeLuminance(const RVUColor* color);
// The contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05) with L1 the lighter.
double HXContrastRatio(const RVUColor* a, const RVUColor* b);
