#pragma once
// folians-library's "purchases" command.

#include <string>
#include <vector>

// purchases [--refresh] [--account DSID]: with --refresh, updates the purchase history
// politely through the client, its parameters from the store's bag (the address the store's
// preferences name, as `store-fixture --set-bag-url` writes it), as the account DSID with the
// store token of the environment's FOLIANS_STORE_TOKEN; then prints the cached purchases of the
// account, one JSON object a line: "storeID", "title", "hidden". A failure is one line on
// standard error and status 1; a usage error status 2.
int runPurchases(const std::vector<std::string>& arguments);
