#pragma once
// The pipeline download of an in-app payment's hosted content: one media asset
// carrying the record's URL, size and chunk hashes, for the application the
// content belongs to.

#include "platform/core/OBObject.h"

#include <string>

class Download;
class MicroPaymentDownload;

// The download shares the record's identifier, so its rows and the record name one another.
Ref<Download> DownloadInitWithMicroPaymentDownload_clientID(MicroPaymentDownload* download, const std::string& clientID);
