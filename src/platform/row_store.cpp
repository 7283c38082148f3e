#include "platform/row_store.h"

#include "platform/errors.h"

#include <new>
#include <stdexcept>

namespace platform {
namespace {

// Growing the buffers fails by exception; to the reader it is a row that cannot be taken.
template <typename Grow> void growOrFail(Grow grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        throw InsertError("Unable to insert a line");
    } catch (const std::length_error&) {
        throw InsertError("Unable to insert a line");
    }
}

} // namespace

RowStore::RowStore(std::size_t maxRows) : maxRows_(maxRows) {}

std::string_view RowStore::row(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : static_cast<std::size_t>(ends_[index - 1]);
    return std::string_view(bytes_).substr(begin, static_cast<std::size_t>(ends_[index]) - begin);
}

void RowStore::extend(std::string_view bytes) {
    growOrFail([&] { bytes_.append(bytes); });
}

void RowStore::endRow() {
    if (ends_.size() >= maxRows_) {
        throw InsertError("Unable to insert a line");
    }
    growOrFail([&] { ends_.push_back(bytes_.size()); });
}

void RowStore::dropOpenRow() {
    bytes_.resize(ends_.empty() ? 0 : static_cast<std::size_t>(ends_.back()));
}

void RowStore::reserve(std::size_t moreBytes) {
    growOrFail([&] { bytes_.reserve(bytes_.size() + moreBytes); });
}

} // namespace platform
