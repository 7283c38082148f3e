#include "report/output_files.h"

#include "report/report_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace report {
namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw ReportError("cannot write \"" + path + "\": " + std::strerror(error));
}

// Temporary files that are removed unless they have been renamed.
class Temporaries {
public:
    Temporaries() = default;
    Temporaries(const Temporaries&) = delete;
    Temporaries& operator=(const Temporaries&) = delete;
    ~Temporaries() {
        for (const std::string& path : paths_) {
            ::unlink(path.c_str());
        }
    }
    void add(const std::string& path) { paths_.push_back(path); }
    void renamed(const std::string& path) { std::erase(paths_, path); }

private:
    std::vector<std::string> paths_;
};

// Writes and flushes the bytes into a new temporary file; failures name the target.
void writeNew(const std::string& path, const std::string& bytes, const std::string& target,
              Temporaries& temporaries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(target, errno);
    }
    temporaries.add(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail(target, error);
        }
        done += static_cast<std::size_t>(n);
    }
    const int flushed = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (flushed != 0 || closed != 0) {
        fail(target, flushed != 0 ? flushed : closed);
    }
}

} // namespace

void writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files) {
    Temporaries temporaries;
    std::vector<std::pair<std::string, std::string>> moves; // temporary, target
    for (const OutputFile& file : files) {
        const std::string target =
            (std::filesystem::path(folder) / file.name).lexically_normal().string();
        const std::string temporary = (std::filesystem::path(folder) /
                                       ("." + file.name + ".tmp-" + std::to_string(::getpid())))
                                          .string();
        ::unlink(temporary.c_str()); // left by a run of a process with the same id
        writeNew(temporary, file.bytes, target, temporaries);
        moves.emplace_back(temporary, target);
    }
    for (const auto& [temporary, target] : moves) {
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            fail(target, errno);
        }
        temporaries.renamed(temporary);
    }
}

} // namespace report
