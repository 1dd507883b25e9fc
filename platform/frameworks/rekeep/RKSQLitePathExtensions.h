#pragma once
// The path extensions of SQLite databases: a backup that holds damaged databases
// restores none of the files that carry one.

#include <set>
#include <string>

const std::set<std::string>& RKSQLitePathExtensions();
