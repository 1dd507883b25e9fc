#pragma once
// Whether a page control's page change is spoken as a layout change.
class UXPageControl;

bool rvaxPageChangeCausesLayoutChange(const UXPageControl* control);
void rvaxSetPageChangeCausesLayoutChange(const UXPageControl* control, bool causes);
