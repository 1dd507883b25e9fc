#pragma once
// vendorctl redeem: code redemption (message 93).

#include <string>

class ToolArguments;

// vendorctl redeem [--dialogs] [--camera] CODE…
//     Redeems the codes (headless unless --dialogs) and prints one line per code in the order given,
//     "redeemed CODE" or "failed CODE error DOMAIN CODE", then "redeemed N failed M". A code the daemon
//     reports neither way (a headless batch the store stopped) prints "skipped CODE". Status 1 when the
//     daemon refused the request, failed or did not answer.
int vendorctlRedeem(const std::string& service, double timeout, ToolArguments& args);
