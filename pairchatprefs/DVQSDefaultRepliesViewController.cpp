#include "DVQSDefaultRepliesViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DVQSDefaultRepliesViewController);

void DVQSDefaultRepliesViewController::obRegister(OBRegistry& r) {
    r.def<DVQSDefaultRepliesViewController, BRCannedRepliesViewController>("DVQSDefaultRepliesViewController")
        .dispatched("category", &DVQSDefaultRepliesViewController::impl_category);
}
