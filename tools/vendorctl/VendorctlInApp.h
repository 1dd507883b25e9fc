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
