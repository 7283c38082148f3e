// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// The bytes of a text file mapped read-only, for rows that are cut from them only when they are
// asked for: a file of millions of lines is then neither copied nor held in the process's own
// memory, and only the pages of the rows looked at are ever brought in.
// The mapping stays when the file is closed. Another process may still change the file: what
// it appends lies past the text and is never seen; a file replaced under its name keeps its old
// bytes here; a file cut short loses its bytes past its new end, and every row that reaches
// them reads as empty (a guard catches the system's signal for a page that is gone, so the
// program goes on); a file rewritten in place shows what it then holds.
class MappedText {
public:
    // The first size bytes of the open file, or nullptr when the system cannot map it (a file
    // system without mappings, no address space); the text ends at first at size.
    static std::unique_ptr<MappedText> map(int fd, std::size_t size);
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText();

    // Where the text ends: its rows lie before this offset, the last one up to it.
    std::size_t end() const { return end_; }
    void setEnd(std::size_t end) { end_ = end; }

    // Of the line beginning at offset, or the skip-th line after it: the row by the reader's line
    // rules (its bytes up to its LF or the text's end, cut at a byte 26, without its CRs), of at
    // most limit bytes.
    std::string row(std::size_t offset, std::size_t skip, std::size_t limit) const;

private:
    MappedText(const char* bytes, std::size_t length)
        : bytes_(bytes), length_(length), end_(length) {}

    const char* bytes_;
    std::size_t length_;
    std::size_t end_;
};

} // namespace platform
