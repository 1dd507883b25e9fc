#pragma once
// vendorctl taste: the content taste's message 170.

#include <string>

class ToolArguments;

// vendorctl taste [--like ID | --dislike ID]… [--invalidate]
int vendorctlTaste(const std::string& service, double timeout, ToolArguments& args);
