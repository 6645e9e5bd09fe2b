/*
 * Examines paths before files are opened or replaced: follows links to the real target, refuses
 * paths that cannot name a file, and picks the name that messages show.
 */
#include "platform/native_files.h"

#include <string>
#include <system_error>

#include "platform/file_path.h"
#include "platform/file_access.h"
#include "platform/stdio_file.h"

namespace zelm {

namespace fs = std::filesystem;

namespace native {

fs::path throughLinks(fs::path path) {
    // The limit ends a cycle of links; the path reached by then is returned, even if it is still a
    // link.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(path, error)) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link counts from its own folder: "/a/x" pointing to "b/y" leads to "/a/b/y".
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace native

std::optional<Failure> pathProblem(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return noFileNameFailure(path);
    if (path.is_relative()) {
        std::error_code error;
        [[maybe_unused]] const fs::path working = fs::current_path(error);
        if (error) return fileFailure(MessageId::NoWorkingFolder, path);
    }
    return std::nullopt;
}

std::string nameForMessages(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return utf8FromPath(path);
    return utf8FromPath(name);
}

}  // namespace zelm
