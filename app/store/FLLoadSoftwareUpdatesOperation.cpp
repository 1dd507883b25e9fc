/*
 * Posts one book's identifier and installed version to the store and keeps the purchase text that
 * comes back. run() drives the static helpers in order, from property list to gzipped bytes to
 * request properties, then runs the request as a sub-operation and reads the answer from its data
 * provider. The text is shared with callers of parameters() under a lock, and the error and
 * success flag are set last.
 */
#include "FLLoadSoftwareUpdatesOperation.h"

#include "FLLibraryBookUpdateCountOperation.h"
#include "FLUpdatesDataProvider.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

OB_REGISTERS(FLLoadSoftwareUpdatesOperation);

Ref<FLLoadSoftwareUpdatesOperation> FLLoadSoftwareUpdatesOperation::initWithDavuId_version(std::string davuId, std::string version) {
    return adopt(new FLLoadSoftwareUpdatesOperation(std::move(davuId), std::move(version)));
}

std::string FLLoadSoftwareUpdatesOperation::parameters() const {
    // run() may store the text while another thread asks for it, so a copy is returned under the
    // lock, not a reference. It is empty until an answer has supplied one.
    std::lock_guard hold(_parametersLock);
    return _parameters;
}

OBDictionary FLLoadSoftwareUpdatesOperation::bodyPlistWithDavuId_version_guid(const std::string& davuId, const std::string& version,
                                                                              const std::string& guid) {
    // The list holds a single entry: book 101 at version 3 becomes one dictionary with davu-id 101
    // and installed-version-identifier 3, both sent as text.
    OBDictionary body{{"local-books", OBValue(OBArray{OBValue(OBDictionary{{"davu-id", OBValue(davuId)},
                                                                           {"installed-version-identifier", OBValue(version)}})})}};
    // With no guid the key is left out altogether; an empty one is not sent.
    if (!guid.empty()) body.set("guid", OBValue(guid));
    return body;
}

std::optional<OBData> FLLoadSoftwareUpdatesOperation::_newBodyDataWithBodyPlist_error(const OBDictionary& body, Ref<OBError>* outError) {
    std::optional<OBData> plist =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0, outError);
    // The serializer was given outError, so its reason goes back to the caller along with the
    // empty result.
    if (!plist) return plist;
    // The service reads gzip only; an XML property list always shrinks, so no answer here means a failure.
    return VICopyGzippedDataForData(*plist);
}

Ref<VSURLRequestProperties> FLLoadSoftwareUpdatesOperation::_newRequestPropertiesWithBodyData(const OBData& body) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(std::string(FLBookUpdateParametersBagKey));
    properties->setAllowedRetryCount(0);
    properties->setHTTPBody(OBValue(body));
    properties->setHTTPMethod("POST");
    // This header has to agree with the compression in _newBodyDataWithBodyPlist_error; change one
    // and the other must follow.
    properties->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
    properties->setValue_forHTTPHeaderField(std::string(FLStorePropertyListContentType), "Content-Type");
    return properties;
}

void FLLoadSoftwareUpdatesOperation::run() {
    Ref<OBError> error;
    std::optional<OBData> body;
    // Both values are needed before a request is built; _davuId is also the key that finds this
    // book in the answer.
    if (_davuId.empty() || _version.empty())
        error = OBError::make("FLLoadSoftwareUpdatesOperationErrorDomain", 1, "A book update needs the book's store identifier and version.");
    else
        body = _newBodyDataWithBodyPlist_error(bodyPlistWithDavuId_version_guid(_davuId, _version, VIDevice::currentDevice()->guid()), &error);
    OBValue output;
    if (body) {
        Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(_newRequestPropertiesWithBodyData(*body).get());
        Ref<FLUpdatesDataProvider> provider = FLUpdatesDataProvider::make();
        // Attached before the run because the answer is read from this same provider afterwards.
        // If the run fails, output stays empty and error carries the reason.
        request->setDataProvider(provider.get());
        if (runSubOperation(request.get(), &error)) output = provider->output();
    }
    // An output that is empty or has no text for this book fails the isString test and leaves
    // _parameters untouched.
    if (const OBValue& buyParams = output[_davuId]["buyParams"]; buyParams.isString()) {
        std::lock_guard hold(_parametersLock);
        _parameters = buyParams.string();
    }
    setError(error);
    // Success rests on the answer being a dictionary, not on finding buyParams, so an operation
    // can succeed while parameters() is still empty.
    setSuccess(output.isDictionary());
}

void FLLoadSoftwareUpdatesOperation::obRegister(OBRegistry& r) {
    r.def<FLLoadSoftwareUpdatesOperation, VIOperation>("FLLoadSoftwareUpdatesOperation")
        .exposed("davuId", &FLLoadSoftwareUpdatesOperation::davuId)
        .exposed("version", &FLLoadSoftwareUpdatesOperation::version)
        .exposed("parameters", &FLLoadSoftwareUpdatesOperation::parameters);
}
