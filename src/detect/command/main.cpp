// SPDX-License-Identifier: MIT
#include "detect/command/run_detect.h"
#include "platform/locale_values.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    try {
        platform::setCurrentLocale(platform::readLocaleValues(""));
    } catch (const std::exception& e) {
        std::cerr << "radiometeor-detect: " << e.what() << '\n';
        return 1;
    }
    return detect::command::runDetect({argv + 1, argv + argc}, std::cout, std::cerr,
                                      ::isatty(STDERR_FILENO) == 1);
}
