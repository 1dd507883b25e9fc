#include "DVQSFrameworkBundle.h"

#include "platform/core/OBBundle.h"

extern "C" {

OBBundle* DVQSFrameworkBundle() {
    static OBBundle* const bundle = OBBundle::bundleWithIdentifier(DVQSBundleIdentifier);
    return bundle;
}

const long kDefaultNumberOfSMSAlerts = 2;
const char* const kIncomingMessageAlertCount = "IncomingMessageAlertCount";
const char* const kIncomingMessageAlertFiltration = "IncomingMessageAlertFiltration";
const char* const kIncomingMessageAlertFiltrationGroup = "SENDER_ALERT";
}
