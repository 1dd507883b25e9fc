#pragma once
// Switches for the toolkit popover's chrome: the toolbar shine (sent only when
// the popover's view answers it) and the private background styles.

class UXPopoverController;

void spi_setPopoverUseToolbarShine(UXPopoverController* popover, bool on);
// Nothing in the app calls these two: background style 2 (cream) and 1 (clear).
void spi_setPopoverBackgroundStyleCream(UXPopoverController* popover);
void spi_setPopoverBackgroundStyleClear(UXPopoverController* popover);
