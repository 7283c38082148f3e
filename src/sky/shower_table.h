// SPDX-License-Identifier: MIT
#pragma once

#include "sky/shower.h"

#include <string>

namespace sky {

// The International Meteor Organization's working list of visual showers, as its calendar for
// 2026 gives them, and the daytime radio showers (see the README and shower_table.cpp).
const ShowerTable& builtinShowers();

// Where the observer's own showers live: showers.csv in the program's folder of the user's
// configuration (~/.config/radiometeor/showers.csv).
std::string observerShowerPath();

// The built-in table with the rows of the observer's file over it: a row whose code the table
// has replaces that shower, another is added. Without the file, the built-in table. Throws
// ShowerFileError for a bad row or a file that is there but cannot be read.
ShowerTable showerTable(const std::string& observerFile = observerShowerPath());

// The table with the rows over it, as showerTable does.
ShowerTable withRows(ShowerTable table, const ShowerTable& rows);

} // namespace sky
