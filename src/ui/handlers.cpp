#include "ui/handlers.h"

namespace ui {

std::exception_ptr*& failureHandedBack() {
    static std::exception_ptr* failure = nullptr;
    return failure;
}

} // namespace ui
