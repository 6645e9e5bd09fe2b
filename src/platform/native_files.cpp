#include "platform/native_files.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "platform/file_path.h"
#include "platform/file_access.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;

// Positions in files of any size: long has 32 bits on Windows.
#ifdef _WIN32
int seekTo(std::FILE* file, std::int64_t offset, int origin) { return ::_fseeki64(file, offset, origin); }
std::int64_t positionOf(std::FILE* file) { return ::_ftelli64(file); }
#else
int seekTo(std::FILE* file, std::int64_t offset, int origin) { return std::fseek(file, static_cast<long>(offset), origin); }
std::int64_t positionOf(std::FILE* file) { return std::ftell(file); }
#endif

class StdioFile final : public BinaryFile {
public:
    explicit StdioFile(std::FILE* file) : file_(file) {}
    ~StdioFile() override { close(); }

    std::size_t read(std::span<std::uint8_t> buffer) override {
        if (!file_ || buffer.empty()) return 0;
        return std::fread(buffer.data(), 1, buffer.size(), file_);
    }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!file_) return false;
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    bool seekForward(std::int64_t count) override { return file_ && seekTo(file_, count, SEEK_CUR) == 0; }
    std::int64_t length() override {
        if (!file_) return 0;
        const std::int64_t here = positionOf(file_);
        seekTo(file_, 0, SEEK_END);
        const std::int64_t end = positionOf(file_);
        seekTo(file_, here, SEEK_SET);
        return end;
    }
    bool close() override {
        if (!file_) return true;
        const bool ok = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE* file_;
};

// The file a symbolic link finally names; a path that is no link stands for
// itself. Writing goes there, so that the link stays a link.
fs::path throughLinks(fs::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(path, error)) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

#ifdef _WIN32

// What the file system says of a path: nothing there, a regular file, or
// something else (a folder, a device).
enum class Kind { Missing, Regular, Other };

Kind kindOf(const fs::path& path, DWORD* attributes = nullptr) {
    const DWORD found = ::GetFileAttributesW(path.c_str());
    if (attributes) *attributes = found;
    if (found == INVALID_FILE_ATTRIBUTES) return Kind::Missing;
    if (found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return Kind::Other;
    return Kind::Regular;
}

// A C stream over an open handle, which it then owns; only a file on a disk
// is taken (no console, pipe or device).
FileResult<std::unique_ptr<BinaryFile>> streamOver(HANDLE handle, int flags, const char* mode, FileErrorKind failed) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return FileErrorKind::NotAFile;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return failed;
    }
    std::FILE* file = ::_fdopen(descriptor, mode);
    if (!file) {
        ::_close(descriptor);
        return failed;
    }
    return std::unique_ptr<BinaryFile>(std::make_unique<StdioFile>(file));
}

// A name for a temporary file beside the target, no longer than the target's
// own name, so that whatever path holds the target holds it too.
std::wstring temporaryName(const std::wstring& targetName) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    std::wstring name;
    do {
        name.clear();
        if (targetName.size() > 1) name += L'~';
        while (name.size() < std::max<std::size_t>(targetName.size(), 1)) name += kLetters[pick(random)];
    } while (name == targetName);
    return name;
}

// The temporary file of one write: created new beside the target, and
// removed on every path out unless it has replaced the target.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path folder) : folder_(std::move(folder)) {}
    ~TemporaryFile() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        if (!named_.empty()) ::DeleteFileW(named_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool open(const std::wstring& targetName) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = folder_ / temporaryName(targetName);
            handle_ = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) {
                named_ = candidate;
                return true;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
        }
        return false;
    }

    // Every byte, in pieces the API takes; false at the first failure, and
    // where the simulated disk is full.
    bool write(std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
        std::size_t allowed = bytes.size();
        if (disk.bytesUntilFull) {
            allowed = static_cast<std::size_t>(std::min<std::uint64_t>(allowed, *disk.bytesUntilFull));
        }
        std::size_t done = 0;
        while (done < allowed) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(allowed - done, std::size_t{1} << 24));
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
            done += written;
        }
        return done == bytes.size();
    }

    // Flushes the bytes to the disk, closes the file and puts it in the
    // target's place in one step.
    bool replace(const fs::path& target) {
        if (!::FlushFileBuffers(handle_)) return false;
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        if (!closed) return false;
        if (!::MoveFileExW(named_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return false;
        }
        named_.clear();
        return true;
    }

private:
    fs::path folder_;
    fs::path named_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

#else

// A name for a temporary file beside `target`, as long as the target's own
// name, so that whatever path holds the target holds it too.
std::string temporaryName(const std::string& targetName) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name;
    do {
        name.clear();
        if (targetName.size() > 1) name += '.';
        while (name.size() < std::max<std::size_t>(targetName.size(), 1)) name += kLetters[pick(random)];
    } while (name == targetName);
    return name;
}

// The temporary file of one write. Where Linux allows, it has no name until
// it is complete; otherwise its name is removed on every path out.
class TemporaryFile {
public:
    TemporaryFile(fs::path folder, std::string targetName)
        : folder_(std::move(folder)), targetName_(std::move(targetName)) {}
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!named_.empty()) ::unlink(named_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool open() {
#ifdef O_TMPFILE
        // Linking an unnamed file in goes through /proc; without it, use a name.
        if (::access("/proc/self/fd", X_OK) == 0) {
            descriptor_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) return true;
        }
#endif
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = folder_ / temporaryName(targetName_);
            descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) {
                named_ = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int descriptor() const { return descriptor_; }

    // Puts the complete file in the target's place in one step.
    bool replace(const fs::path& target) {
        // The name exists only between these two calls.
        if (named_.empty() && !linkIn()) return false;
        if (::rename(named_.c_str(), target.c_str()) != 0) return false;
        named_.clear();
        const bool closed = ::close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

private:
    bool linkIn() {
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = folder_ / temporaryName(targetName_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                named_ = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    fs::path folder_;
    std::string targetName_;
    fs::path named_;
    int descriptor_ = -1;
};

// A large buffer of whole, aligned pages goes to the disk directly, past the
// system's file cache: the flush that follows then only has the file's
// records left to write, instead of copying every page to the cache first
// and then out of it. Where the file system refuses, the usual way is taken.
constexpr std::size_t kDirectUnit = 4096;
constexpr std::size_t kDirectFrom = std::size_t{1} << 20;

bool startDirectWrite(int descriptor, std::span<const std::uint8_t> bytes) {
#ifdef O_DIRECT
    if (bytes.size() < kDirectFrom || bytes.size() % kDirectUnit != 0) return false;
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % kDirectUnit != 0) return false;
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags | O_DIRECT) == 0;
#else
    (void)descriptor;
    (void)bytes;
    return false;
#endif
}

void endDirectWrite(int descriptor) {
#ifdef O_DIRECT
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_DIRECT);
#else
    (void)descriptor;
#endif
}

// Every byte, however the system splits the writes; false at the first
// failure, and where the simulated disk is full.
bool writeAll(int descriptor, std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
    std::size_t allowed = bytes.size();
    if (disk.bytesUntilFull) allowed = static_cast<std::size_t>(std::min<std::uint64_t>(allowed, *disk.bytesUntilFull));
    bool direct = allowed == bytes.size() && startDirectWrite(descriptor, bytes);
    std::size_t done = 0;
    while (done < allowed) {
        const std::size_t chunk = std::min<std::size_t>(allowed - done, std::size_t{1} << 24);
        const ssize_t written = ::write(descriptor, bytes.data() + done, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EINVAL && direct) {
            // Not taken directly after all (or a short write left the rest
            // unaligned): the rest goes the usual way.
            endDirectWrite(descriptor);
            direct = false;
            continue;
        }
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    if (direct) endDirectWrite(descriptor);
    return done == bytes.size();
}

// The replacement keeps what the user set on the file it replaces. Where the
// process may not give the file its owner, it keeps the group if it can.
void keepOwnerAndMode(int descriptor, const struct stat& replaced) {
    if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
    }
    [[maybe_unused]] const int mode = ::fchmod(descriptor, replaced.st_mode & 07777);
}

// So that the rename itself survives a power cut.
void syncFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    [[maybe_unused]] const int synced = ::fsync(descriptor);
    ::close(descriptor);
}

#endif  // _WIN32

}  // namespace

std::optional<FileError> pathProblem(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return FileError{FileErrorKind::NoFileName};
    if (path.is_relative()) {
        std::error_code error;
        [[maybe_unused]] const fs::path working = fs::current_path(error);
        if (error) return FileError{FileErrorKind::NoWorkingFolder};
    }
    return std::nullopt;
}

std::string nameForMessages(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return utf8FromPath(path);
    return utf8FromPath(name);
}

#ifdef _WIN32

FileResult<std::unique_ptr<BinaryFile>> openFileForReading(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    const Kind kind = kindOf(path);
    if (kind == Kind::Missing) return FileErrorKind::CannotRead;
    if (kind == Kind::Other) return FileErrorKind::NotAFile;
    // Others may go on reading, writing and replacing the file meanwhile, as on POSIX.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileErrorKind::CannotRead;
    return streamOver(handle, _O_RDONLY, "rb", FileErrorKind::CannotRead);
}

FileResult<std::unique_ptr<BinaryFile>> createFileForWriting(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    if (kindOf(path) == Kind::Other) return FileErrorKind::NotAFile;
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileErrorKind::CannotWrite;
    return streamOver(handle, _O_WRONLY, "wb", FileErrorKind::CannotWrite);
}

FileStatus writeFileWhole(const fs::path& path, std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
    if (auto problem = pathProblem(path)) return *problem;
    const fs::path target = throughLinks(path);
    if (auto problem = pathProblem(target)) return *problem;
    DWORD attributes = 0;
    const Kind kind = kindOf(target, &attributes);
    if (kind == Kind::Other) return FileErrorKind::NotAFile;
    // A read-only file is not replaced behind the user's back.
    if (kind == Kind::Regular && (attributes & FILE_ATTRIBUTE_READONLY)) return FileErrorKind::CannotWrite;

    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    TemporaryFile temporary(folder);
    if (!temporary.open(target.filename().wstring())) return FileErrorKind::CannotWrite;
    if (!temporary.write(bytes, disk)) return FileErrorKind::CannotWrite;
    if (!temporary.replace(target)) return FileErrorKind::CannotWrite;
    return fileWritten();
}
#else


FileResult<std::unique_ptr<BinaryFile>> openFileForReading(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileErrorKind::CannotRead;
    if (!S_ISREG(info.st_mode)) return FileErrorKind::NotAFile;
    // Not blocking: should the name have become a FIFO since, the open still returns.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return FileErrorKind::CannotRead;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return FileErrorKind::NotAFile;
    }
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        ::close(descriptor);
        return FileErrorKind::CannotRead;
    }
    return std::unique_ptr<BinaryFile>(std::make_unique<StdioFile>(file));
}

FileResult<std::unique_ptr<BinaryFile>> createFileForWriting(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return FileErrorKind::NotAFile;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return FileErrorKind::CannotWrite;
    return std::unique_ptr<BinaryFile>(std::make_unique<StdioFile>(file));
}

FileStatus writeFileWhole(const fs::path& path, std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
    if (auto problem = pathProblem(path)) return *problem;
    const fs::path target = throughLinks(path);
    if (auto problem = pathProblem(target)) return *problem;
    struct stat replaced {};
    const bool replacing = ::stat(target.c_str(), &replaced) == 0;
    if (replacing && !S_ISREG(replaced.st_mode)) return FileErrorKind::NotAFile;
    // A file the user may not write is not replaced behind their back.
    if (replacing && ::access(target.c_str(), W_OK) != 0) return FileErrorKind::CannotWrite;

    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    TemporaryFile temporary(folder, target.filename().string());
    if (!temporary.open()) return FileErrorKind::CannotWrite;
    if (!writeAll(temporary.descriptor(), bytes, disk)) return FileErrorKind::CannotWrite;
    if (replacing) keepOwnerAndMode(temporary.descriptor(), replaced);
    if (::fsync(temporary.descriptor()) != 0) return FileErrorKind::CannotWrite;
    if (!temporary.replace(target)) return FileErrorKind::CannotWrite;
    syncFolder(folder);
    return fileWritten();
}

#endif  // _WIN32

}  // namespace zelm
