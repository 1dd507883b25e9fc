#pragma once
// vendorctl in-app: an application's in-app requests, made as that application.

#include <string>

class ToolArguments;

int vendorctlInApp(const std::string& service, double timeout, ToolArguments& args);
// vendorctl in-app products --bundle ID [--sandbox] [--cancel] PRODUCT...
//     Asks for the products (10004) naming the application by its payment-queue client record
//     (heard only when vendorctl holds the private or the client-override entitlement), and prints
//     "product ID PRICE LOCALE TITLE" (with " hosted SIZE VERSION" for hosted content) per product,
//     "invalid ID" per identifier the store does not know, then "error DOMAIN CODE|none".
//     With --cancel a first request is sent and cancelled (10003) before the one printed, and
//     "cancelled request: no reply|replied" says whether the cancelled one was answered.
//     Status 1 when the request failed or was not answered.
// vendorctl in-app register|add|finish|list|restore|downloads --bundle ID [--sandbox] [--wait SECONDS] ...
//     Plays that application's payment queue: registers it first (10005, printing "open TXID STATE PRODUCT
//     [download ID state STATE progress P [content]]..." per open transaction), then
//       add PRODUCT [--quantity N] [--deferred] [--download]   10000; waits for the payment's end (a state
//           other than purchasing); with --download starts its hosted content (10010) and waits for it
//       finish TXID                                          10001; waits for its removal (20004)
//       list [--refresh]                                     10006; "transaction TXID STATE PRODUCT" each
//       restore [--username NAME]                            10002; waits for 20005
//       downloads start|pause|resume|cancel ID...            10010, 10008, 10009, 10007
//     Every message of the daemon is printed as "message NUMBER ..." (transactions as above, removed
//     identifiers, "error DOMAIN CODE|none", "ID state STATE progress P [content]" per download changeset).
//     --wait keeps printing messages that long at the end. Status 1 when the payment failed, the finish or
//     restore did not end, or nothing answered in time.
