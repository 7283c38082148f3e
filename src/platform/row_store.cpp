#include "platform/row_store.h"

#include "platform/errors.h"

namespace platform::detail {

void refuseRow() {
    throw InsertError("Unable to insert a line");
}

} // namespace platform::detail
