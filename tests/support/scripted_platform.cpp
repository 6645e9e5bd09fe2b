/*
 * Answers dialogs and questions from queues, and keeps files in a map of shared byte vectors or
 * passes them on to the disk. File calls look paths up by keyOf; a path found in the map stays in
 * memory, as does everything written in memory-only mode. MemoryFile is the open file over that
 * map. The writing calls check the unwritable list first, so it holds for memory and disk alike.
 */
#include "support/scripted_platform.h"

#include <algorithm>
#include <cstring>

namespace zelm {
namespace {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A file held in memory: one opened for reading shares the bytes kept in the
// owner's map; one opened for writing lands there when it is closed.
class MemoryFile final : public BinaryFile {
public:
    explicit MemoryFile(SharedBytes source) : source_(std::move(source)) {}
    // The sink points into the owner's map, whose nodes do not move when others are added. The
    // platform must outlive the file, since closing writes through this pointer.
    explicit MemoryFile(SharedBytes* sink) : sink_(sink) {}
    ~MemoryFile() override { close(); }

    std::size_t read(std::span<std::uint8_t> buffer) override {
        const std::vector<std::uint8_t>& bytes = contents();
        // A seek may have gone past the end; the test keeps the subtraction from wrapping.
        const std::size_t available = position_ < bytes.size() ? bytes.size() - position_ : 0;
        const std::size_t count = std::min(available, buffer.size());
        if (count) std::memcpy(buffer.data(), bytes.data() + position_, count);
        position_ += count;
        return count;
    }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!sink_) return false;
        // A gap left by seekForward is filled with zeros: 2 bytes written at position 4 of an
        // empty file give size 6, the first four zero.
        if (position_ + bytes.size() > written_.size()) written_.resize(position_ + bytes.size());
        std::copy(bytes.begin(), bytes.end(), written_.begin() + static_cast<std::ptrdiff_t>(position_));
        position_ += bytes.size();
        return true;
    }
    bool seekForward(std::int64_t count) override {
        if (count < 0) return false;
        position_ += static_cast<std::size_t>(count);
        return true;
    }
    std::int64_t length() override { return static_cast<std::int64_t>(contents().size()); }
    bool close() override {
        // Stores the bytes as a new vector, so a reader opened earlier keeps what it had. Clearing
        // sink_ makes a second close, such as the destructor's, store nothing, and later writes
        // fail.
        if (sink_) *sink_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(written_));
        sink_ = nullptr;
        return true;
    }

private:
    const std::vector<std::uint8_t>& contents() const { return source_ ? *source_ : written_; }

    SharedBytes source_;
    std::vector<std::uint8_t> written_;
    SharedBytes* sink_ = nullptr;
    std::size_t position_ = 0;
};

// Where a file is kept: its absolute path, never throwing.
std::filesystem::path keyOf(const std::filesystem::path& path) { return chosenFileFromPath(path).fullPath; }

}  // namespace

// An empty queue and a queued cancel both give nullopt, but only the cancel uses up an answer.
std::optional<ChosenFile> ScriptedPlatform::nextAnswer() {
    if (answers_.empty()) return std::nullopt;
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (!answer.path) return std::nullopt;
    ChosenFile chosen = chosenFileFromPath(*answer.path);
    chosen.filterIndex = answer.filterIndex;
    return chosen;
}

std::optional<ChosenFile> ScriptedPlatform::saveFileDialog(const FileDialogRequest& request) {
    saveRequests_.push_back(request);
    return nextAnswer();
}

std::optional<ChosenFile> ScriptedPlatform::openFileDialog(const FileDialogRequest& request) {
    openRequests_.push_back(request);
    return nextAnswer();
}

bool ScriptedPlatform::askYesNo(std::string_view question) {
    questions_.emplace_back(question);
    if (questionAnswers_.empty()) return false;
    const bool yes = questionAnswers_.front();
    questionAnswers_.pop_front();
    return yes;
}

bool ScriptedPlatform::isUnwritable(const std::filesystem::path& path) const {
    const auto normal = keyOf(path);
    return std::any_of(unwritable_.begin(), unwritable_.end(), [&](const auto& p) {
        return keyOf(p) == normal;
    });
}

void ScriptedPlatform::putFile(const std::filesystem::path& path, std::vector<std::uint8_t> bytes) {
    memoryFiles_[keyOf(path)] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void ScriptedPlatform::putFile(const std::filesystem::path& path, SharedBytes bytes) {
    memoryFiles_[keyOf(path)] = std::move(bytes);
}

// Null for a path not in the map. The pointer is good only until that path is written or put
// again, unless something else still holds the bytes.
const std::vector<std::uint8_t>* ScriptedPlatform::file(const std::filesystem::path& path) const {
    auto it = memoryFiles_.find(keyOf(path));
    return it == memoryFiles_.end() ? nullptr : it->second.get();
}

OpenedFile ScriptedPlatform::createForWriting(const std::filesystem::path& path) {
    if (isUnwritable(path)) return fileFailure(MessageId::CannotWrite, path);
    const auto key = keyOf(path);
    // A path already in the map stays there even without memory-only mode. It becomes empty at
    // once and gets its new bytes when the file is closed.
    if (memoryOnly_ || memoryFiles_.count(key)) {
        auto& slot = memoryFiles_[key];
        slot = std::make_shared<const std::vector<std::uint8_t>>();
        return std::unique_ptr<BinaryFile>(std::make_unique<MemoryFile>(&slot));
    }
    return Platform::createForWriting(path);
}

OpenedFile ScriptedPlatform::openForReading(const std::filesystem::path& path) {
    // The map comes first, so a registered path hides a file on disk. The open file shares
    // ownership of the bytes, so replacing the entry does not disturb it.
    if (auto it = memoryFiles_.find(keyOf(path)); it != memoryFiles_.end()) {
        return std::unique_ptr<BinaryFile>(std::make_unique<MemoryFile>(it->second));
    }
    if (memoryOnly_) return fileFailure(MessageId::CannotRead, path);
    return Platform::openForReading(path);
}

std::vector<std::filesystem::path> ScriptedPlatform::filesIn(const std::filesystem::path& folder) {
    const auto key = keyOf(folder);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : memoryFiles_) {
        // Only files directly in the folder match, not those in its subfolders.
        if (entry.first.parent_path() == key) files.push_back(entry.first);
    }
    if (!memoryOnly_) {
        for (auto& path : Platform::filesIn(folder)) files.push_back(std::move(path));
    }
    return files;
}

Status ScriptedPlatform::writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (isUnwritable(path)) return fileFailure(MessageId::CannotWrite, path);
    const auto key = keyOf(path);
    if (memoryOnly_ || memoryFiles_.count(key)) {
        memoryFiles_[key] = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        return Status::success();
    }
    Status written = writeFileWhole(path, bytes, disk_);
    // Only a success is taken off the room here: with 100 bytes left, a file of 60 leaves 40.
    // Files kept in memory take none.
    if (written && disk_.bytesUntilFull) *disk_.bytesUntilFull -= bytes.size();
    return written;
}

Status ScriptedPlatform::writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) {
    bool inMemory = memoryOnly_;
    for (std::size_t i = 0; i < files.size(); ++i) {
        failed = i;
        // All paths are checked before the first write, so an unwritable one stops the batch with
        // nothing written and its index in failed.
        if (isUnwritable(files[i].path)) return fileFailure(MessageId::CannotWrite, files[i].path);
        inMemory = inMemory || memoryFiles_.count(keyOf(files[i].path)) > 0;
    }
    // One path in memory sends the whole batch down this route, where writeFileAtomically chooses
    // the place for each file and counts the room for those on disk.
    if (inMemory) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            failed = i;
            if (Status written = writeFileAtomically(files[i].path, files[i].bytes); !written) return written;
        }
        return Status::success();
    }
    Status written = writeFilesWhole(files, failed, disk_);
    if (written && disk_.bytesUntilFull) {
        for (const WholeFile& file : files) *disk_.bytesUntilFull -= file.bytes.size();
    }
    return written;
}

}  // namespace zelm
