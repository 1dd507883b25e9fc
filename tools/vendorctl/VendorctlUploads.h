#pragma once
// vendorctl uploads and share: the direct uploads' messages.

#include <string>

class ToolArguments;

// vendorctl uploads list | pause [ID…] | resume [ID…] | cancel [ID…] | watch [--count N]
int vendorctlUploads(const std::string& service, double timeout, ToolArguments& args);
// vendorctl share [--text T] [--image FILE | --video FILE | --song ID]…
int vendorctlShare(const std::string& service, double timeout, ToolArguments& args);
