#include "report/network/csv_text.h"

#include <cstdio>

namespace report {

std::string csvText(const HourGrid& grid) {
    std::string text = "date,hour,count\n";
    const Month& m = grid.month();
    for (int day = 1; day <= daysIn(m); ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            if (const auto count = grid.cell(day, hour)) {
                char row[48];
                std::snprintf(row, sizeof row, "%04d-%02d-%02d,%02d,%d\n", m.year, m.month, day,
                              hour, *count);
                text += row;
            }
        }
    }
    return text;
}

} // namespace report
