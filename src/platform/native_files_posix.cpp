// The file code of POSIX systems (Linux and the like).
#include "platform/native_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/file_access.h"
#include "platform/stdio_file.h"

namespace zelm {

namespace fs = std::filesystem;

namespace native {

int seekTo(std::FILE* file, std::int64_t offset, int origin) { return std::fseek(file, static_cast<long>(offset), origin); }
std::int64_t positionOf(std::FILE* file) { return std::ftell(file); }

}  // namespace native

namespace {

using native::StdioFile;
using native::throughLinks;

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
    if (done != bytes.size()) errno = ENOSPC;  // the simulated disk is full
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

}  // namespace

Result<std::unique_ptr<BinaryFile>> openFileForReading(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return systemFileFailure(MessageId::CannotRead, path, errno);
    if (!S_ISREG(info.st_mode)) return fileFailure(MessageId::NotAFile, path);
    // Not blocking: should the name have become a FIFO since, the open still returns.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return systemFileFailure(MessageId::CannotRead, path, errno);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return fileFailure(MessageId::NotAFile, path);
    }
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        ::close(descriptor);
        return fileFailure(MessageId::CannotRead, path);
    }
    return std::unique_ptr<BinaryFile>(std::make_unique<StdioFile>(file));
}

Result<std::unique_ptr<BinaryFile>> createFileForWriting(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return fileFailure(MessageId::NotAFile, path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return systemFileFailure(MessageId::CannotWrite, path, errno);
    return std::unique_ptr<BinaryFile>(std::make_unique<StdioFile>(file));
}

namespace {

// A target as the checks before a write found it.
struct CheckedTarget {
    fs::path path;    // through its links
    fs::path folder;  // where its temporary file goes
    bool replacing = false;
    struct stat replaced {};
};

Result<CheckedTarget> checkTarget(const fs::path& path) {
    if (auto problem = pathProblem(path)) return *problem;
    CheckedTarget target;
    target.path = throughLinks(path);
    if (auto problem = pathProblem(target.path)) return *problem;
    target.replacing = ::stat(target.path.c_str(), &target.replaced) == 0;
    if (target.replacing && !S_ISREG(target.replaced.st_mode)) return fileFailure(MessageId::NotAFile, path);
    // A file the user may not write is not replaced behind their back.
    if (target.replacing && ::access(target.path.c_str(), W_OK) != 0) return systemFileFailure(MessageId::CannotWrite, path, errno);
    target.folder = target.path.parent_path().empty() ? fs::path(".") : target.path.parent_path();
    return target;
}

// Puts what is written to the temporary files on the disk: one flush of
// each file system they are on where the system can flush a whole file
// system, else a flush of each file.
bool flushAll(const std::vector<std::unique_ptr<TemporaryFile>>& temporaries) {
#ifdef __linux__
    std::vector<dev_t> flushed;
    for (const auto& temporary : temporaries) {
        struct stat info {};
        if (::fstat(temporary->descriptor(), &info) != 0) return false;
        if (std::find(flushed.begin(), flushed.end(), info.st_dev) != flushed.end()) continue;
        if (::syncfs(temporary->descriptor()) != 0) return false;
        flushed.push_back(info.st_dev);
    }
    return true;
#else
    return std::all_of(temporaries.begin(), temporaries.end(),
                       [](const auto& temporary) { return ::fsync(temporary->descriptor()) == 0; });
#endif
}

// How many temporary files may be open at once: half of what the process may
// open, leaving the rest to whatever else it has open.
std::size_t openAtOnce() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 2, 8, 4096);
}

}  // namespace

Status writeFileWhole(const fs::path& path, std::span<const std::uint8_t> bytes, const SimulatedDisk& disk) {
    auto checked = checkTarget(path);
    if (!checked) return checked.failure();
    const CheckedTarget& target = *checked;
    TemporaryFile temporary(target.folder, target.path.filename().string());
    if (!temporary.open()) return systemFileFailure(MessageId::CannotWrite, path, errno);
    if (!writeAll(temporary.descriptor(), bytes, disk)) return systemFileFailure(MessageId::CannotWrite, path, errno);
    if (target.replacing) keepOwnerAndMode(temporary.descriptor(), target.replaced);
    if (::fsync(temporary.descriptor()) != 0) return systemFileFailure(MessageId::CannotWrite, path, errno);
    if (!temporary.replace(target.path)) return systemFileFailure(MessageId::CannotWrite, path, errno);
    syncFolder(target.folder);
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
    const std::size_t group = openAtOnce();
    for (std::size_t start = 0; start < files.size(); start += group) {
        const std::size_t end = std::min(files.size(), start + group);
        std::vector<std::unique_ptr<TemporaryFile>> temporaries;
        temporaries.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            failed = i;
            const CheckedTarget& target = targets[i];
            auto& temporary = temporaries.emplace_back(
                std::make_unique<TemporaryFile>(target.folder, target.path.filename().string()));
            if (!temporary->open()) return systemFileFailure(MessageId::CannotWrite, files[failed].path, errno);
            if (!writeAll(temporary->descriptor(), files[i].bytes, SimulatedDisk{room})) return systemFileFailure(MessageId::CannotWrite, files[failed].path, errno);
            if (room) *room -= files[i].bytes.size();
            if (target.replacing) keepOwnerAndMode(temporary->descriptor(), target.replaced);
        }
        failed = start;
        if (!flushAll(temporaries)) return systemFileFailure(MessageId::CannotWrite, files[failed].path, errno);
        std::vector<fs::path> folders;
        for (std::size_t i = start; i < end; ++i) {
            failed = i;
            if (!temporaries[i - start]->replace(targets[i].path)) return systemFileFailure(MessageId::CannotWrite, files[failed].path, errno);
            if (std::find(folders.begin(), folders.end(), targets[i].folder) == folders.end()) {
                folders.push_back(targets[i].folder);
            }
        }
        for (const fs::path& folder : folders) syncFolder(folder);
    }
    return Status::success();
}

bool sameFileName(const fs::path& a, const fs::path& b) { return a.native() == b.native(); }

std::optional<MessageId> fileReasonOfSystemError(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR: return MessageId::ReasonNoSuchFile;
        case EACCES:
        case EPERM: return MessageId::ReasonNoPermission;
        case ENOSPC:
        case EDQUOT: return MessageId::ReasonDiskFull;
        case ENAMETOOLONG: return MessageId::ReasonNameTooLong;
        case EROFS: return MessageId::ReasonReadOnly;
        default: return std::nullopt;
    }
}

}  // namespace zelm
