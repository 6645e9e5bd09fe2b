#pragma once
// The platform of the tests: dialogs answered from a queue, messages recorded,
// and files on disk or, for the paths registered here, in memory.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_files.h"
#include "front/user_interface.h"

namespace zelm {

class ScriptedPlatform : public Platform {
public:
    // Queues the answer to the next file dialog; nullopt means "cancel".
    void answer(std::optional<std::filesystem::path> path) { answers_.push_back({std::move(path), 0}); }
    // An answer that also picks entry `filterIndex` of the dialog's filter.
    void answer(std::filesystem::path path, int filterIndex) { answers_.push_back({std::move(path), filterIndex}); }
    void cancelNext() { answers_.push_back({std::nullopt, 0}); }

    std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) override;
    void messageBox(std::string_view message) override { messages_.emplace_back(message); }
    // Questions are answered from their own queue; with none queued the
    // default, No, is taken.
    bool askYesNo(std::string_view question) override;
    void answerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    const std::vector<std::string>& questions() const { return questions_; }  // CP932

    OpenedFile createForWriting(const std::filesystem::path& path) override;
    OpenedFile openForReading(const std::filesystem::path& path) override;
    std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) override;
    Status writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override;
    Status writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) override;

    // Files kept in memory: reads of these paths are served from here, and with
    // memoryOnly set every file written goes here instead of the disk.
    void putFile(const std::filesystem::path& path, std::vector<std::uint8_t> bytes);
    // The same without a copy: the caller may reuse `bytes` once nothing
    // here holds it any more (no open file, no platform), as the fuzz
    // targets do with large files.
    void putFile(const std::filesystem::path& path, std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    const std::vector<std::uint8_t>* file(const std::filesystem::path& path) const;
    void setMemoryOnly(bool memoryOnly) { memoryOnly_ = memoryOnly; }
    // Paths whose creation fails, to test the reports of unwritable files.
    void failCreating(const std::filesystem::path& path) { unwritable_.push_back(path); }
    // The disk fills up: later whole-file writes to disk share `bytes` of room,
    // each taking its file's size, and the one that finds too little fails
    // after writing what room there was.
    void failWritesAfter(std::uint64_t bytes) { disk_.bytesUntilFull = bytes; }

    const std::vector<std::string>& messages() const { return messages_; }  // CP932
    const std::vector<FileDialogRequest>& saveRequests() const { return saveRequests_; }
    const std::vector<FileDialogRequest>& openRequests() const { return openRequests_; }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    std::optional<ChosenFile> nextAnswer();
    bool isUnwritable(const std::filesystem::path& path) const;

    struct Answer {
        std::optional<std::filesystem::path> path;
        int filterIndex = 0;
    };
    std::deque<Answer> answers_;
    std::vector<std::string> messages_;
    std::deque<bool> questionAnswers_;
    std::vector<std::string> questions_;
    std::vector<FileDialogRequest> saveRequests_;
    std::vector<FileDialogRequest> openRequests_;
    // Shared with the files opened for reading, which copy nothing.
    std::map<std::filesystem::path, std::shared_ptr<const std::vector<std::uint8_t>>> memoryFiles_;
    std::vector<std::filesystem::path> unwritable_;
    SimulatedDisk disk_;
    bool memoryOnly_ = false;
};

}  // namespace zelm
