// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The lines a reading refused: the first few word for word, the rest only counted, so that a
// file of garbage costs a few lines of messages, not one for each of its lines.
class Refusals {
public:
    static constexpr std::size_t shown = 10;

    // A refused line: its file, its number, its text (cut, see readLines), its whole length and
    // why, as "<path>:<line>: "<text>" <reason>".
    void add(const std::string& path, std::size_t line, std::string_view text, std::size_t length,
             std::string_view reason) {
        if (++count_ <= shown) {
            keep(path, line, text, length, reason);
        }
    }
    // A refusal worded so already.
    void add(std::string message) {
        if (++count_ <= shown) {
            first_.push_back(std::move(message));
        }
    }
    std::size_t count() const { return count_; }
    // One message a line: the first refusals, then how many more there were of `what`
    // ("lines", "journal rows").
    std::string messages(std::string_view what) const;

private:
    void keep(const std::string& path, std::size_t line, std::string_view text, std::size_t length,
              std::string_view reason);

    std::vector<std::string> first_;
    std::size_t count_ = 0;
};

} // namespace report
