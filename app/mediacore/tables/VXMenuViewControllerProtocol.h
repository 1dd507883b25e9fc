#pragma once
// What a menu controller shows: its items. (The protocol "VXMenuViewController"; the C++ name differs from the
// controller class of the same name.)

#include <vector>

#include "platform/core/OBObject.h"

class VXMenuItem;

class VXMenuViewControllerProtocol {
public:
    virtual ~VXMenuViewControllerProtocol() = default;
    virtual const std::vector<Ref<VXMenuItem>>& menuItems() const = 0;
    virtual void setMenuItems(std::vector<Ref<VXMenuItem>> items) = 0;
};
