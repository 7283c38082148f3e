// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// What may stand where the program expects a file, made for real.
enum class SpecialFile {
    NamedPipe,        // mkfifo: an open for reading waits for a writer, a read for its bytes
    LinkToNamedPipe,  // a symbolic link to a named pipe beside it
    LinkToZeroDevice, // a symbolic link to /dev/zero, which reads without end
    Socket,           // a Unix socket bound to the name
    Folder,           // a folder of that name
    LinkToFolder,     // a symbolic link to a folder beside it
    DanglingLink,     // a symbolic link to a file that does not exist
};

inline constexpr SpecialFile allSpecialFiles[] = {
    SpecialFile::NamedPipe,    SpecialFile::LinkToNamedPipe, SpecialFile::LinkToZeroDevice,
    SpecialFile::Socket,       SpecialFile::Folder,          SpecialFile::LinkToFolder,
    SpecialFile::DanglingLink,
};

// "NamedPipe", "LinkToZeroDevice", …: for the names of parameterised tests.
std::string nameOf(SpecialFile kind);

// The reason the program gives when it refuses what stands there: "Is a named pipe, not a
// file", "Is a device, not a file", "Is a socket, not a file", "Is a directory". Nothing for a
// link to a missing file, which is a missing file to every reader.
const char* refusalOf(SpecialFile kind);

// Makes it at the path; what a link points to lies beside it, named after it.
void makeSpecialFile(SpecialFile kind, const std::filesystem::path& path);

// What stands at the path, for comparing before and after, found without opening anything but
// a regular file: the bytes of a regular file, "<named pipe>", "<device>", "<socket>",
// "<folder>", "" where nothing stands, and for a symbolic link "<link to TARGET> " followed by
// what stands at its target.
std::string whatStandsAt(const std::filesystem::path& path);

} // namespace testsupport
