#pragma once
// The mobile user's ID: the owner that system containers' files get on restore.
// On this device it is the user that runs the programs.

#include <sys/types.h>

uid_t RKMobileUID();
