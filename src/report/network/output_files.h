// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace report {

struct OutputFile {
    std::string name;
    std::string bytes;
};

// Puts each file into the folder through platform::FileReplacement: every content is prepared
// first (a temporary file beside its target, flushed to disk); only when all are prepared are
// they put in place, one after the other. On any failure the temporaries not yet renamed are
// removed and ReportError "cannot write "<path>": <cause>" is thrown; a target is either as it
// was or complete, but for one written in place (FileReplacement says when) that fails midway.
void writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files);

} // namespace report
