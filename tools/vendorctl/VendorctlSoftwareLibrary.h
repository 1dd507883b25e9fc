#pragma once
// vendorctl's software library commands: the store's facts of installed (91)
// and removable system (179) applications, and changes of an application's
// stored metadata (92).

#include <string>

class ToolArguments;

int vendorctlSoftwareLibrary(const std::string& service, double timeout, ToolArguments& args);
int vendorctlRemovableApplications(const std::string& service, double timeout, ToolArguments& args);
int vendorctlSoftwareLibrarySet(const std::string& service, double timeout, ToolArguments& args);
