#pragma once
// The names of a drive backup's own records beside its prefix folders: a walk
// over the backup's folder passes over them, since they name no backed-up file.

#include <set>
#include <string>

const std::set<std::string>& RKBackupMetadataFilenames();
