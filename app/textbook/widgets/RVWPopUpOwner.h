#pragma once
// An info that carries a pop-up: a press on its rep opens the pop-up's pop-over.

class OBObject;

class RVWPopUpOwner {
public:
    virtual ~RVWPopUpOwner() = default;
    virtual OBObject* popUpInfo() = 0;  // "popUpInfo": an RVWPopUpInfo, or none
};
