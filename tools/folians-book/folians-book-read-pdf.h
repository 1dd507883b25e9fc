#pragma once
// folians-book read on a PDF: the page opened through the PDF plug-in in its book view
// controller, its text and where the page is drawn in the window printed.
#include <string>
#include <vector>

// Whether the command's book is a PDF file (by its extension, in any case).
bool foliansBookNamesPdf(const std::vector<std::string>& args);
// The words of the command line from "read" on; answers the exit status.
int foliansBookReadPdf(const std::vector<std::string>& args);
