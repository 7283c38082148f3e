#pragma once

#include "report/month.h"
#include "report/options.h"

#include <string>
#include <vector>

namespace report {

struct Summary {
    Month month;
    std::string zone;
    CountMode count = CountMode::echoes;
    std::size_t filesRead = 0;
    std::size_t linesRead = 0;
    std::size_t linesCounted = 0; // registrations that lie in the month
    std::size_t echoes = 0;
    int hoursObserved = 0;
    std::size_t linesRefused = 0;
    std::vector<std::string> notes;
    std::vector<std::string> written;
};

// What the command did, one fact a line, for standard output.
std::string summaryText(const Summary& summary);

} // namespace report
