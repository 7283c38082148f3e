// SPDX-License-Identifier: MIT
#include "support/special_files.h"

#include "support/temp_dir.h"

#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

fs::path besideIt(const fs::path& path, const char* what) {
    return path.parent_path() / (path.filename().string() + "." + what);
}

void makeNamedPipe(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0666) != 0) {
        throw std::runtime_error("mkfifo " + path.string() + ": " + std::strerror(errno));
    }
}

void makeSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long: " + path.string());
    }
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!bound) {
        throw std::runtime_error("socket " + path.string() + ": " + std::strerror(error));
    }
}

} // namespace

std::string nameOf(SpecialFile kind) {
    switch (kind) {
    case SpecialFile::NamedPipe:
        return "NamedPipe";
    case SpecialFile::LinkToNamedPipe:
        return "LinkToNamedPipe";
    case SpecialFile::LinkToZeroDevice:
        return "LinkToZeroDevice";
    case SpecialFile::Socket:
        return "Socket";
    case SpecialFile::Folder:
        return "Folder";
    case SpecialFile::LinkToFolder:
        return "LinkToFolder";
    case SpecialFile::DanglingLink:
        return "DanglingLink";
    }
    return "Unknown";
}

const char* refusalOf(SpecialFile kind) {
    switch (kind) {
    case SpecialFile::NamedPipe:
    case SpecialFile::LinkToNamedPipe:
        return "Is a named pipe, not a file";
    case SpecialFile::LinkToZeroDevice:
        return "Is a device, not a file";
    case SpecialFile::Socket:
        return "Is a socket, not a file";
    case SpecialFile::Folder:
    case SpecialFile::LinkToFolder:
        return "Is a directory";
    case SpecialFile::DanglingLink:
        return nullptr;
    }
    return nullptr;
}

void makeSpecialFile(SpecialFile kind, const fs::path& path) {
    switch (kind) {
    case SpecialFile::NamedPipe:
        makeNamedPipe(path);
        break;
    case SpecialFile::LinkToNamedPipe:
        makeNamedPipe(besideIt(path, "pipe"));
        fs::create_symlink(besideIt(path, "pipe"), path);
        break;
    case SpecialFile::LinkToZeroDevice:
        fs::create_symlink("/dev/zero", path);
        break;
    case SpecialFile::Socket:
        makeSocket(path);
        break;
    case SpecialFile::Folder:
        fs::create_directory(path);
        break;
    case SpecialFile::LinkToFolder:
        fs::create_directory(besideIt(path, "folder"));
        fs::create_symlink(besideIt(path, "folder"), path);
        break;
    case SpecialFile::DanglingLink:
        fs::create_symlink(besideIt(path, "missing"), path);
        break;
    }
}

std::string whatStandsAt(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    switch (status.type()) {
    case fs::file_type::symlink: {
        const fs::path target = fs::read_symlink(path);
        return "<link to " + target.string() + "> " +
               whatStandsAt(target.is_absolute() ? target : path.parent_path() / target);
    }
    case fs::file_type::regular:
        return readBytes(path);
    case fs::file_type::fifo:
        return "<named pipe>";
    case fs::file_type::character:
    case fs::file_type::block:
        return "<device>";
    case fs::file_type::socket:
        return "<socket>";
    case fs::file_type::directory:
        return "<folder>";
    case fs::file_type::not_found:
        return "";
    default:
        return "<other>";
    }
}

} // namespace testsupport
