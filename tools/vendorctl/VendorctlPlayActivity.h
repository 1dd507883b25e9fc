#pragma once
// vendorctl play-activity: the daemon's play-activity messages.

#include <string>

class ToolArguments;

// vendorctl play-activity record [--account DSID] [--count N] ITEM… | flush | pending [--account DSID]
int vendorctlPlayActivity(const std::string& service, double timeout, ToolArguments& args);
