#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
// Throws InsertError: "Unable to insert a line".
[[noreturn]] void refuseRow();

// Growing a buffer fails by exception; to the store's user it is a row that cannot be taken.
template <typename Grow> void growOrRefuse(Grow grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        refuseRow();
    } catch (const std::length_error&) {
        refuseRow();
    }
}
} // namespace detail

namespace detail {
// Values in blocks of 64 Ki: growing never copies them or needs twice their room, and appending
// is a store into the last block.
template <typename T> class BlockArray {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t index) const {
        return blocks_[index >> blockBits][index & blockMask];
    }
    // Throws std::bad_alloc when a new block cannot be had; nothing changes then.
    void push_back(T value) {
        if ((size_ & blockMask) == 0) {
            auto block = std::make_unique_for_overwrite<T[]>(blockMask + 1);
            blocks_.push_back(std::move(block));
        }
        blocks_.back()[size_ & blockMask] = value;
        ++size_;
    }
    void pop_back() {
        --size_;
        if ((size_ & blockMask) == 0) {
            blocks_.pop_back();
        }
    }

private:
    static constexpr int blockBits = 16;
    static constexpr std::size_t blockMask = (std::size_t(1) << blockBits) - 1;

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};
} // namespace detail

// Rows of text held compactly: the bytes of all rows one after another and where each row
// ends, so millions of rows cost little more than their bytes. Each end is kept in an Offset,
// modulo its range; the few rows at which the upper part of the ends moves on are listed apart.
// Rows are only appended. The row being read grows with extend and becomes a row with endRow.
template <typename Offset> class BasicRowStore {
public:
    // A store that takes at most maxRows rows.
    explicit BasicRowStore(std::size_t maxRows) : maxRows_(maxRows) {}

    std::size_t size() const { return ends_.size(); }

    std::string_view row(std::size_t index) const {
        const std::uint64_t begin = index == 0 ? 0 : end(index - 1);
        return std::string_view(bytes_).substr(static_cast<std::size_t>(begin),
                                               static_cast<std::size_t>(end(index) - begin));
    }

    void extend(std::string_view bytes) {
        detail::growOrRefuse([&] { bytes_.append(bytes); });
    }

    // Throws InsertError ("Unable to insert a line") when the store is full or out of memory;
    // the rows before stay.
    void endRow() { endRowAt(bytes_.size()); }

    // Extends the row being read by bytes, ending a row at each of the offsets into them (in
    // increasing order), as extend and endRow would piece by piece, without a call per row.
    void extend(std::string_view bytes, std::span<const std::uint32_t> rowEnds) {
        const std::uint64_t start = bytes_.size();
        extend(bytes);
        for (const std::uint32_t end : rowEnds) {
            endRowAt(start + end);
        }
    }

    // Forgets the bytes of a row that was begun but not ended.
    void dropOpenRow() {
        bytes_.resize(ends_.empty() ? 0 : static_cast<std::size_t>(end(ends_.size() - 1)));
    }

    // Room for this many more bytes, so a reading of known size grows the buffer once.
    void reserve(std::size_t moreBytes) {
        detail::growOrRefuse([&] { bytes_.reserve(bytes_.size() + moreBytes); });
    }

private:
    static constexpr int offsetBits = std::numeric_limits<Offset>::digits;

    void endRowAt(std::uint64_t total) {
        if (ends_.size() >= maxRows_) {
            detail::refuseRow();
        }
        const std::uint64_t upper = total >> offsetBits;
        detail::growOrRefuse([&] { ends_.push_back(static_cast<Offset>(total)); });
        if (upper != (uppers_.empty() ? 0 : uppers_.back().upper)) {
            try {
                detail::growOrRefuse([&] { uppers_.push_back({ends_.size() - 1, upper}); });
            } catch (...) {
                ends_.pop_back();
                throw;
            }
        }
    }

    // From row firstRow on, the ends lie at upper * 2^offsetBits and above.
    struct Upper {
        std::size_t firstRow;
        std::uint64_t upper;
    };

    std::uint64_t end(std::size_t index) const {
        const auto after =
            std::upper_bound(uppers_.begin(), uppers_.end(), index,
                             [](std::size_t row, const Upper& u) { return row < u.firstRow; });
        const std::uint64_t upper = after == uppers_.begin() ? 0 : std::prev(after)->upper;
        return upper << offsetBits | ends_[index];
    }

    std::size_t maxRows_;
    std::string bytes_;
    detail::BlockArray<Offset> ends_;
    std::vector<Upper> uppers_;
};

// Four bytes a row whatever the size of the text.
using RowStore = BasicRowStore<std::uint32_t>;

} // namespace platform
