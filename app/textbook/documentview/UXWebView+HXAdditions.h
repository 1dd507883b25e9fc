#pragma once
// The textbook's web-view addition: whether a double tap acts on the page, set
// on the inner browser view under "doubleTapEnabled". Registered as
// "spi_setDoubleTapEnabled:" on the toolkit's web view.

class UXWebView;

void spi_setDoubleTapEnabled(UXWebView* view, bool enabled);
