#include "platform/system/PSDeviceModel.h"

PSDeviceModel PSDeviceModel::phone() {
    PSDeviceModel m;
    m.idiom = PSDeviceIdiomPhone;
    m.screenWidth = 375;
    m.screenHeight = 812;
    m.scale = 3;
    m.modelName = "Vyn Phone";
    m.productType = "VynPhone12,1";
    m.thinningVariantIdentifier = "VynPhone12,1-3x";
    m.deviceClassNumber = 1;
    m.systemVersion = "15.2";
    m.buildVersion = "19C56";
    m.hostUUID = "6A1F0C3E-2B7D-4E58-9C41-0D3B5E7A9F12";
    return m;
}

PSDeviceModel PSDeviceModel::tablet() {
    PSDeviceModel m;
    m.idiom = PSDeviceIdiomPad;
    m.screenWidth = 768;
    m.screenHeight = 1024;
    m.scale = 2;
    m.modelName = "Vyn Tablet";
    m.productType = "VynTablet8,1";
    m.thinningVariantIdentifier = "VynTablet8,1-2x";
    m.deviceClassNumber = 3;
    m.systemVersion = "15.2";
    m.buildVersion = "19C56";
    m.hostUUID = "C47E2A19-8F3B-4D6C-A1E5-73B90F2D4C68";
    return m;
}

PSDeviceModel PSDeviceModel::largePhone() {
    PSDeviceModel m = phone();
    m.screenWidth = 428;
    m.screenHeight = 926;
    m.modelName = "Vyn Phone Max";
    m.productType = "VynPhone12,3";
    m.thinningVariantIdentifier = "VynPhone12,3-3x";
    m.hostUUID = "0E5B7C2A-94D1-4F36-8B2E-5A7C1D9F3E40";
    return m;
}
