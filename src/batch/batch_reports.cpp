/*
 * Runs one operation on images per subcommand and turns its result into text on a stream and an
 * exit status. Each entry point makes its own FileAccess, so nothing is shared between calls.
 * Reports go to `out`, and failures go through one helper that prints the message and yields 1.
 */
#include "batch/batch_reports.h"

#include <ostream>
#include <string_view>

#include "commands/info_command.h"
#include "platform/file_access.h"
#include "platform/file_path.h"
#include "sample/sample_command.h"

namespace zelm {
namespace {

// A message goes to standard error as UTF-8.
int failedWith(std::ostream& errors, std::string_view message) {
    errors << message << '\n';
    errors.flush();
    return 1;
}

}  // namespace

int runInfo(const std::string& image, std::ostream& out, std::ostream& errors) {
    FileAccess files;
    const auto info = imageInfo(files, pathFromUtf8(image));
    if (!info) return failedWith(errors, info.message());
    out << info->report;
    out.flush();
    // The report has been printed and flushed by now, so an image with a refusal still shows its
    // report before the message.
    if (info->refusal) return failedWith(errors, failureText(*info->refusal));
    return 0;
}

int runDiff(const std::string& before, const std::string& after, const std::set<DiffKind>& kinds, bool bytesCount,
            std::ostream& out, std::ostream& errors) {
    FileAccess files;
    const auto difference = compareImageFiles(files, pathFromUtf8(before), pathFromUtf8(after));
    if (!difference) return failedWith(errors, difference.message());
    out << formatImageDifference(*difference, kinds);
    out.flush();
    // A difference gives 1 without any message; a failed load gives 1 with one on `errors`.
    return difference->differsIn(kinds, bytesCount) ? 1 : 0;
}

int runSample(const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout, std::ostream& errors) {
    FileAccess files;
    if (Status written = writeSampleImage(files, path, seed, layout); !written) return failedWith(errors, written.message());
    return 0;
}

}  // namespace zelm
