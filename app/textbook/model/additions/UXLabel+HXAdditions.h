#pragma once
// Setting a label in an engine paragraph style: its alignment, text colour and font.

class RVSStyle;
class UXLabel;

// A missing style is reported and changes nothing.
void applyParagraphStyle(UXLabel* label, const RVSStyle* paragraphStyle);
