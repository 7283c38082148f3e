#pragma once

#include <string>
#include <vector>

namespace report {

struct OutputFile {
    std::string name;
    std::string bytes;
};

// Puts each file into the folder whole or not at all: every content first goes to a temporary
// file beside its target and is flushed to disk; only when all are written are they renamed
// over their targets. On any failure the temporaries are removed and ReportError
// "cannot write "<path>": <cause>" is thrown; a target is either as it was or complete.
void writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files);

} // namespace report
