// The file code of Windows: the wide file API, so that every name the
// program can hold can be opened.
#include "platform/native_files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_path.h"
#include "platform/file_access.h"
#include "platform/stdio_file.h"

namespace zelm {

namespace fs = std::filesystem;

namespace native {

int seekTo(std::FILE* file, std::int64_t offset, int origin) { return ::_fseeki64(file, offset, origin); }
std::int64_t positionOf(std::FILE* file) { return ::_ftelli64(file); }

}  // namespace native

namespace {

using native::StdioFile;
using native::throughLinks;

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
Result<std::unique_ptr<BinaryFile>> streamOver(HANDLE handle, int flags, const char* mode, MessageId failed,
                                               const fs::path& path) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return fileFailure(MessageId::NotAFile, path);
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return fileFailure(failed, path);
    }
    std::FILE* file = ::_fdopen(descriptor, mode);
    if (!file) {
        ::_close(descriptor);
        return fileFailure(failed, path);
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
        if (done != bytes.size()) ::SetLastError(ERROR_DISK_FULL);  // the simulated disk is full
        return done == bytes.size();
    }

    // Flushes the bytes to the disk, closes the file and puts it in the
    // target's place in one step.
    bool replace(const fs::path& target) { return finish() && moveOver(target); }

    // Flushes the bytes to the disk and closes the file. (Windows flushes a
    // whole volume only for an administrator: each file is flushed itself.)
    bool finish() {
        if (!::FlushFileBuffers(handle_)) return false;
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

    // Puts the finished file in the target's place in one step.
    bool moveOver(const fs::path& target) {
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

}  // namespace

Result<std::unique_ptr<BinaryFile>> openFileForReading(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    const Kind kind = kindOf(path);
    if (kind == Kind::Missing) return fileFailure(MessageId::CannotRead, path, MessageId::ReasonNoSuchFile);
    if (kind == Kind::Other) return fileFailure(MessageId::NotAFile, path);
    // Others may go on reading, writing and replacing the file meanwhile, as on POSIX.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return systemFileFailure(MessageId::CannotRead, path, static_cast<int>(::GetLastError()));
    return streamOver(handle, _O_RDONLY, "rb", MessageId::CannotRead, path);
}

Result<std::unique_ptr<BinaryFile>> createFileForWriting(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    if (kindOf(path) == Kind::Other) return fileFailure(MessageId::NotAFile, path);
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return systemFileFailure(MessageId::CannotWrite, path, static_cast<int>(::GetLastError()));
    return streamOver(handle, _O_WRONLY, "wb", MessageId::CannotWrite, path);
}

namespace {

// A target as the checks before a write found it: through its links, and
// the folder its temporary file goes to.
struct CheckedTarget {
    fs::path path;
    fs::path folder;
};

Result<CheckedTarget> checkTarget(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    CheckedTarget target;
    target.path = throughLinks(path);
    if (auto problem = pathProblem(target.path)) return *problem;
    DWORD attributes = 0;
    const Kind kind = kindOf(target.path, &attributes);
    if (kind == Kind::Other) return fileFailure(MessageId::NotAFile, path);
    // A read-only file is not replaced behind the user's back.
    if (kind == Kind::Regular && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return fileFailure(MessageId::CannotWrite, path, MessageId::ReasonReadOnly);
    }
    target.folder = target.path.parent_path().empty() ? fs::path(".") : target.path.parent_path();
    return target;
}

}  // namespace

Status writeFileWhole(const fs::path& path, std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
    auto checked = checkTarget(path);
    if (!checked) return checked.failure();
    TemporaryFile temporary(checked->folder);
    if (!temporary.open(checked->path.filename().wstring())) return systemFileFailure(MessageId::CannotWrite, path, static_cast<int>(::GetLastError()));
    if (!temporary.write(bytes, disk)) return systemFileFailure(MessageId::CannotWrite, path, static_cast<int>(::GetLastError()));
    if (!temporary.replace(checked->path)) return systemFileFailure(MessageId::CannotWrite, path, static_cast<int>(::GetLastError()));
    return Status::success();
}

Status writeFilesWhole(std::span<const WholeFile> files, std::size_t& failed, const SimulatedDisk& disk) {
    std::vector<CheckedTarget> targets;
    targets.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto checked = checkTarget(files[i].path);
        if (!checked) {
            failed = i;
            return checked.failure();
        }
        targets.push_back(std::move(*checked));
    }
    std::optional<std::uint64_t> room = disk.bytesUntilFull;  // the simulated disk fills across the files
    std::vector<std::unique_ptr<TemporaryFile>> temporaries;
    temporaries.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        failed = i;
        auto& temporary = temporaries.emplace_back(std::make_unique<TemporaryFile>(targets[i].folder));
        if (!temporary->open(targets[i].path.filename().wstring())) return systemFileFailure(MessageId::CannotWrite, files[failed].path, static_cast<int>(::GetLastError()));
        if (!temporary->write(files[i].bytes, SimulatedDisk{room})) return systemFileFailure(MessageId::CannotWrite, files[failed].path, static_cast<int>(::GetLastError()));
        if (room) *room -= files[i].bytes.size();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        failed = i;
        if (!temporaries[i]->finish()) return systemFileFailure(MessageId::CannotWrite, files[failed].path, static_cast<int>(::GetLastError()));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        failed = i;
        if (!temporaries[i]->moveOver(targets[i].path)) return systemFileFailure(MessageId::CannotWrite, files[failed].path, static_cast<int>(::GetLastError()));
    }
    return Status::success();
}

std::optional<MessageId> fileReasonOfSystemError(int code) {
    switch (static_cast<DWORD>(code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return MessageId::ReasonNoSuchFile;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return MessageId::ReasonNoPermission;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return MessageId::ReasonDiskFull;
        case ERROR_FILENAME_EXCED_RANGE: return MessageId::ReasonNameTooLong;
        case ERROR_WRITE_PROTECT: return MessageId::ReasonReadOnly;
        default: return std::nullopt;
    }
}

bool sameFileName(const fs::path& a, const fs::path& b) {
    const auto folded = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    const std::wstring& first = a.native();
    const std::wstring& second = b.native();
    if (first.size() != second.size()) return false;
    for (std::size_t k = 0; k < first.size(); ++k) {
        if (folded(first[k]) != folded(second[k])) return false;
    }
    return true;
}

}  // namespace zelm
