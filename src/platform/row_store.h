#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// Rows of text held compactly: the bytes of all rows one after another and where each row ends,
// so millions of rows cost little more than their bytes. Rows are only appended. The row being
// read grows with extend and becomes a row with endRow.
class RowStore {
public:
    // A store that takes at most maxRows rows.
    explicit RowStore(std::size_t maxRows);

    std::size_t size() const { return ends_.size(); }
    std::string_view row(std::size_t index) const;

    void extend(std::string_view bytes);
    // Throws InsertError ("Unable to insert a line") when the store is full or out of memory;
    // the rows before stay.
    void endRow();
    // Forgets the bytes of a row that was begun but not ended.
    void dropOpenRow();
    // Room for this many more bytes, so a reading of known size grows the buffer once.
    void reserve(std::size_t moreBytes);

private:
    std::size_t maxRows_;
    std::string bytes_;
    std::deque<std::uint64_t> ends_; // in blocks: growing never copies it or needs twice its room
};

} // namespace platform
