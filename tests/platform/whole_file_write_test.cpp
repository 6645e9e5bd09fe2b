// Every file the program writes is written whole or not at all, through
// links, keeping the replaced file's permissions, and never in place of
// something that is no regular file.

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_path.h"
#include "platform/native_files.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;

// The parentheses pick the constructor that takes a count and a value, so filled(3, 'A') is 41 41
// 41 in hex. The cast keeps values from 0x80 up right where char is signed.
std::vector<std::uint8_t> filled(std::size_t size, char value) {
    return std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(value));
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The order of a directory_iterator is unspecified, so the names are sorted before a test compares
// them with a literal list. A temporary file left behind by a write shows up here as one name too
// many, which is how the tests notice it.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
// Windows has no FIFOs, and links and permission bits are rare there; what it
// can tell is a folder, and the read-only attribute.
TEST(WholeFileWrite, AFolderIsRefusedAsTargetAndAsInputAndLeftAlone) {
    test::TempDir dir;
    const auto folder = dir / "フォルダ 一";
    fs::create_directory(folder);
    ScriptedPlatform platform;
    // The three ways to a file, writing it whole, creating it and opening it for reading, must
    // each give NotAFile for a folder, not the general CannotWrite or CannotRead. The name holds
    // Japanese letters and a space, so the path conversion is exercised as well.
    const Status written = platform.writeFileAtomically(folder, bytesOf("x"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message.id, MessageId::NotAFile);
    const auto created = createFileForWriting(folder);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.failure().message.id, MessageId::NotAFile);
    const auto opened = openFileForReading(folder);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().message.id, MessageId::NotAFile);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"フォルダ 一"});
}

TEST(WholeFileWrite, AReadOnlyFileIsRefused) {
    test::TempDir dir;
    const auto target = dir / "読み取り 専用.txt";
    test::writeFileBytes(target, "old");
    // Without an option fs::permissions replaces all the bits. Taking every write bit away is what
    // sets the read-only attribute on Windows.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ScriptedPlatform platform;
    const Status written = platform.writeFileAtomically(target, bytesOf("new"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message.id, MessageId::CannotWrite);
    EXPECT_EQ(test::fileBytes(target), "old");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"読み取り 専用.txt"});
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);  // so that the folder can go
}
#else
TEST(WholeFileWrite, TargetsThatAreNoRegularFilesAreRefusedAndLeftAlone) {
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    // Opening a FIFO for writing blocks until some process reads it. A writer that opened its
    // target before looking at its type would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The two links lead to things that are no regular files either, so the type has to be judged
    // at the end of the link and not at the link itself.
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink("folder", dir / "to-folder");
    ScriptedPlatform platform;
    for (const char* name : {"folder", "fifo", "device", "to-folder"}) {
        const Status written = platform.writeFileAtomically(dir / name, bytesOf("x"));
        ASSERT_FALSE(written) << name;
        EXPECT_EQ(written.failure().message.id, MessageId::NotAFile) << name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir / "device"));
    // Run as root, a writer that renamed a file over the end of the link could replace the device
    // itself, so the device is checked along with the link.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-folder"));
    // The exact list shows two things at once: the four targets are still there, and no refused
    // write left a temporary file beside them.
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"device", "fifo", "folder", "to-folder"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));

    // The same refusal through writeWholeFile, now as the text a user reads. It names the file by
    // its last component only, without the folder.
    const Status status = writeWholeFile(platform, dir / "fifo", bytesOf("x"));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), ("fifoはファイルではありません"));
}

TEST(WholeFileWrite, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    test::TempDir dir;
    fs::create_directory(dir / "real");
    test::writeFileBytes(dir / "real" / "names.txt", "old");
    fs::create_symlink("real/names.txt", dir / "link.txt");   // relative to the link's folder
    fs::create_symlink(dir / "link.txt", dir / "chain.txt");  // a link to a link
    fs::create_symlink("real/new.txt", dir / "dangling.txt");
    ScriptedPlatform platform;

    // A rename straight onto link.txt would put a regular file in the link's place and leave
    // real/names.txt at "old". The link therefore has to be resolved first and the file it leads
    // to replaced.
    ASSERT_TRUE(platform.writeFileAtomically(dir / "link.txt", bytesOf("first")));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(test::fileBytes(dir / "real" / "names.txt"), "first");
    // Both links of the chain must survive: chain.txt leads to link.txt, which leads to
    // real/names.txt, and only the last of them gets new content.
    ASSERT_TRUE(platform.writeFileAtomically(dir / "chain.txt", bytesOf("second")));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(test::fileBytes(dir / "real" / "names.txt"), "second");
    // The file this link names does not exist yet. The write has to create real/new.txt, where the
    // link points, and neither fail nor replace the link.
    ASSERT_TRUE(platform.writeFileAtomically(dir / "dangling.txt", bytesOf("made")));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(test::fileBytes(dir / "real" / "new.txt"), "made");
    // The files were replaced inside this folder, so leftovers of the writes are looked for here.
    EXPECT_EQ(entriesOf(dir / "real"), (std::vector<std::string>{"names.txt", "new.txt"}));
}

TEST(WholeFileWrite, TheReplacedFileKeepsItsPermissionBitsAndOwner) {
    test::TempDir dir;
    ScriptedPlatform platform;
    const auto target = dir / "image.smc";
    // A newly created file gets its mode from the creating call and the umask, not from the file
    // it replaces. With a umask of 022, for example, 0664 would come out as 0644 unless the mode
    // is set explicitly. Each mode lets the owner write, otherwise the next round could not put
    // "old" back.
    for (const mode_t mode : {0600, 0640, 0644, 0664, 0755, 0604}) {
        test::writeFileBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(platform.writeFileAtomically(target, bytesOf("new"))) << std::oct << mode;
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // The mask drops the file type from st_mode and keeps the permission bits together with
        // the set-user, set-group and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
    if (::geteuid() == 0) {  // only a process that may give files away can test the owner
        // The process runs as user 0, so a replacement file would belong to 0 unless the owner and
        // group were carried over from the old file.
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(platform.writeFileAtomically(target, bytesOf("newer")));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    // The last write depends on the branch above: "newer" if the owner part ran, otherwise the
    // "new" of the last mode.
    EXPECT_EQ(test::fileBytes(target), ::geteuid() == 0 ? "newer" : "new");
}

TEST(WholeFileWrite, AFileTheUserMayNotWriteIsRefused) {
    // Root passes the permission check whatever the mode says, so the refusal cannot be provoked
    // there.
    if (::geteuid() == 0) GTEST_SKIP() << "every file is writable for root";
    test::TempDir dir;
    const auto target = dir / "locked.txt";
    test::writeFileBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ScriptedPlatform platform;
    // A rename needs write permission on the folder, not on the file it replaces. The system alone
    // would let this replacement through, so the refusal has to come from a look at the target's
    // own permissions.
    const Status written = platform.writeFileAtomically(target, bytesOf("new"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message.id, MessageId::CannotWrite);
    EXPECT_EQ(test::fileBytes(target), "old");
}

#endif  // _WIN32

TEST(WholeFileWrite, NamesAsLongAsTheFileSystemAllowsAreWritten) {
    test::TempDir dir;
    ScriptedPlatform platform;
    // 255 is the longest name common file systems take. A temporary name made by adding a suffix
    // to the target's name would be too long at 255, and at 245 as soon as the suffix has more
    // than ten characters.
    for (const std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{245}, std::size_t{255}}) {
        const std::string name(length, 'n');
        // The first write creates the file and the second replaces it, so both paths are tried at
        // each length.
        ASSERT_TRUE(platform.writeFileAtomically(dir / name, bytesOf("first"))) << length;
        ASSERT_TRUE(platform.writeFileAtomically(dir / name, bytesOf("second"))) << length;
        EXPECT_EQ(test::fileBytes(dir / name), "second") << length;
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name}) << length;
        // The listing above expects a single name, so the file of one length must be gone before
        // the next is written.
        fs::remove(dir / name);
    }
}

TEST(WholeFileWrite, AFullDiskLeavesTheEarlierFileAsItWasAndNoOtherFile) {
    test::TempDir dir;
    const auto target = dir / "texts.txt";
    const auto earlier = filled(100000, 'A');
    const auto later = filled(200000, 'B');
    // The new content has 200000 bytes. The rooms make the write fail at once, after one byte,
    // part of the way through, and one byte before the end.
    for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{65536}, std::uint64_t{199999}}) {
        test::writeFileBytes(target, std::string(earlier.begin(), earlier.end()));
        ScriptedPlatform platform;
        platform.failWritesAfter(room);
        const Status written = platform.writeFileAtomically(target, later);
        ASSERT_FALSE(written) << room;
        EXPECT_EQ(written.failure().message.id, MessageId::CannotWrite) << room;
        // The earlier file is shorter than most of the rooms that fail here could overwrite, so
        // writing in place would show up as B bytes or a changed length.
        EXPECT_EQ(test::fileBytes(target), std::string(earlier.begin(), earlier.end())) << room;
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"texts.txt"}) << room;
        // The same failure where no earlier file exists: there is nothing to keep, so nothing may
        // appear under the new name.
        EXPECT_FALSE(platform.writeFileAtomically(dir / "new.txt", later)) << room;
        EXPECT_FALSE(fs::exists(dir / "new.txt")) << room;
    }
    ScriptedPlatform platform;
    platform.failWritesAfter(later.size());  // exactly room enough
    EXPECT_TRUE(platform.writeFileAtomically(target, later));
}

#ifndef _WIN32
// Child processes write the target over and over; whatever happens to them,
// the target is always one whole version and nothing else is left.
pid_t writeInALoop(const fs::path& target, char value, int times) {
    // The parent returns at once with the child's id, or with -1 if fork failed. The callers check
    // for an id above 0 before they wait or kill, because kill with -1 would signal every process
    // the user may reach.
    const pid_t child = ::fork();
    if (child != 0) return child;
    const auto bytes = filled(4 << 20, value);
    // A negative count loops until the process is killed; otherwise the child writes that many
    // times.
    for (int i = 0; times < 0 || i < times; ++i) {
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited from the test process. Status 1 tells the parent that a write failed.
        if (!writeFileWhole(target, bytes)) ::_exit(1);
    }
    ::_exit(0);
}

bool isOneWholeVersion(const fs::path& target, std::string_view values) {
    // A whole version has exactly 4 MiB, starts with one of `values` and repeats that byte to the
    // end. A file that begins with A and goes on with B fails the last condition. The size is
    // checked first, so bytes[0] is not read from an empty file.
    const std::string bytes = test::fileBytes(target);
    if (bytes.size() != std::size_t{4} << 20) return false;
    return values.find(bytes[0]) != std::string_view::npos &&
           bytes.find_first_not_of(bytes[0]) == std::string::npos;
}

TEST(WholeFileWrite, AProcessKilledInMidWriteLeavesAWholeFile) {
    test::TempDir dir;
    const auto target = dir / "image.smc";
    ASSERT_TRUE(writeFileWhole(target, filled(4 << 20, 'A')));
    for (int round = 0; round < 5; ++round) {
        // Rounds 0 to 4 write B to F, so the content tells which round it came from. The child
        // loops without end and can only stop by the signal or a failed write.
        const pid_t child = writeInALoop(target, static_cast<char>('B' + round), -1);
        ASSERT_GT(child, 0);
        // The waits of 20, 35, 50, 65 and 80 ms let the kill fall at different points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // If a write had failed, the child would have left by itself with status 1 and this would
        // be false.
        EXPECT_TRUE(WIFSIGNALED(status)) << round;
        // A is allowed too, since the kill may come before the child has replaced the first file.
        EXPECT_TRUE(isOneWholeVersion(target, "ABCDEF")) << round;
        // Only a kill in the last step, between linking the finished file in
        // and renaming it over the target, can leave it beside the target,
        // and then whole.
        for (const std::string& name : entriesOf(dir.path())) {
            // A is missing from the values here because the child does not write it: a leftover
            // can only hold the child's own content.
            if (name != "image.smc") {
                EXPECT_TRUE(isOneWholeVersion(dir / name, "BCDEF")) << name;
            }
        }
        // A leftover of this round must not be seen in the next, so the whole folder is made anew
        // and the target starts again as A.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        ASSERT_TRUE(writeFileWhole(target, filled(4 << 20, 'A')));
    }
}

TEST(WholeFileWrite, TwoProcessesAtOnceLeaveOneWholeFile) {
    test::TempDir dir;
    const auto target = dir / "image.smc";
    const pid_t first = writeInALoop(target, 'X', 8);
    const pid_t second = writeInALoop(target, 'Y', 8);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (const pid_t child : {first, second}) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // Status 0 means that all eight writes of the child succeeded. Neither process may fail
        // because the other replaced the target or wrote its own temporary file in the meantime.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Which of the two finishes last is open, so either value will do, but not a mixture.
    EXPECT_TRUE(isOneWholeVersion(target, "XY"));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"image.smc"});
}

#endif  // _WIN32

TEST(WholeFileWrite, MessagesNameTheFileInEitherLanguage) {
    // A failure stores the message and its parts, not a finished text. The same two objects are
    // rendered in Japanese here and in English further down, after ZELM_LANG is set.
    const Failure notAFile = fileFailure(MessageId::NotAFile, "/dev/fifo");
    // The size is 40 GiB, ten times 2 to the power of 32. A size cut to 32 bits would be printed
    // as 0.
    const Failure tooLarge = fileTooLargeFailure("big.txt", 42949672960);
    const auto rendered = [](const Failure& failure) { return failureText(failure); };
    EXPECT_EQ(rendered(notAFile), "fifoはファイルではありません");
    EXPECT_EQ(rendered(tooLarge), "big.txtは大きすぎます（42949672960バイト）");
    // An empty name has a sentence of its own, since there is nothing to quote. A name like
    // "out/", which ends in a separator, is quoted as it stands.
    EXPECT_EQ(rendered(noFileNameFailure("")), "ファイル名がありません");
    EXPECT_EQ(rendered(withFileName(notAFile, "読む.txt")), "読む.txtはファイルではありません") << "named as the caller shows it";
    EXPECT_EQ(rendered(fileFailure(MessageId::CannotRead, "in/a.txt", MessageId::ReasonNoSuchFile)),
              "a.txtが読み込めません（ファイルかフォルダがありません）");
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    EXPECT_EQ(rendered(notAFile), "fifo is not a file");
    EXPECT_EQ(rendered(tooLarge), "big.txt is too large (42949672960 bytes)");
    EXPECT_EQ(rendered(noFileNameFailure("out/")), "out/ names no file");
    // Replacing the name by an empty one also changes the sentence to the one for a missing name,
    // instead of quoting nothing.
    EXPECT_EQ(rendered(withFileName(noFileNameFailure("out/"), "")), "no file name was given");
}

}  // namespace
}  // namespace zelm
