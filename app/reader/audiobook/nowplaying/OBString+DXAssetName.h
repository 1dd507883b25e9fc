#pragma once
// The string class's "DXAssetName": image names by device.

#include <string>
#include <string_view>

// "dx_stringByAddingDeviceSuffix": the name with "_megaPad" appended on the largest tablet (a tablet whose
// screen's longer side is at least 1366 points), else the name itself.
std::string dx_stringByAddingDeviceSuffix(std::string_view name);
