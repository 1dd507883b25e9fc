#pragma once
// vendorctl bio-alert: plays the home screen's fingerprint alert.

#include <string>

class ToolArguments;

int vendorctlBioAlert(const std::string& service, double timeout, ToolArguments& args);
