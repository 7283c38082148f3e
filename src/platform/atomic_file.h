// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

// The new content of one file, prepared first and put in place afterwards, so that several
// files can be prepared before any of them changes.
//
// The file replaced is the one the path names once symbolic links are followed (a relative
// link from the link's own folder), so a link stays a link and the file it points to gets the
// content; a link to a missing file creates that file, in its own folder, which must exist.
// A link of another user in a folder that others may write is not followed (see link_rule.h):
// UntrustedLinkError, and nothing changes.
//
// The usual way is a temporary file beside the target, created exclusively under a name that
// cannot be guessed, ".<name>.<pid>-<16 hex digits>.tmp", given the mode, owner and group of
// the file it replaces, written, flushed to disk, and renamed over the target at commit, after
// which the folder is flushed too: a crash leaves the old file or the new one, whole.
// The file is written in place instead (its content overwritten and cut to the new length,
// then flushed) when it has more than one hard link, so that every name sees the new content,
// when its folder may not be written by this user, or when the temporary file cannot be given
// the target's owner and group. Then a crash in the middle of the write leaves it torn; space
// is reserved first where the file system can, and a file-size limit is checked first, so
// that a full disk or the limit refuses the write before any byte changes.
//
// A file that this user may not write (by its mode, the system's own rule: root may write
// anything) is refused and left as it is; so is a folder in place of the file.
//
// Temporary files of this kind that a killed process left beside the target are removed on
// the way: a regular file named by the pattern above (or by the patterns of the last release,
// "<name>.<pid>-<n>.tmp" and ".<name>.tmp-<pid>"), owned by this user, whose process is no
// longer running here, and not modified for an hour (a writer on another machine or in another
// process namespace sharing the folder may look dead by its number). Nothing else is touched.
//
// Every failure throws std::system_error with the system's error number; a replacement that
// is not committed removes its temporary file when it goes.
class FileReplacement {
public:
    FileReplacement(const std::string& path, std::string_view bytes);
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Puts the content in place; once only.
    void commit();

private:
    void prepare(std::string_view bytes);
    void prepareTemporary(const struct stat* old, std::string_view bytes);
    void prepareInPlace();
    void release();

    std::string target_;
    std::string folder_;
    std::string temporary_; // empty when writing in place, or once renamed
    std::string inPlaceBytes_;
    int inPlaceFd_ = -1;
    bool committed_ = false;
};

// Prepares and commits at once.
void replaceFile(const std::string& path, std::string_view bytes);

// Stale temporaries are those not modified for this many seconds.
inline constexpr long staleTemporarySeconds = 3600;

// For tests: called by every commit before it changes anything, when the new content is
// complete and flushed, so a test can stand for a crash at that moment. An exception from it
// leaves the commit as it is. An empty function removes the hook.
void setBeforeReplaceHook(std::function<void()> hook);

} // namespace platform
