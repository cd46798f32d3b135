// Plain-file access.
#include "foundation/Files.h"

#include "foundation/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryTagLength = 6;
// O_EXCL refuses a name already taken; a few more draws always find a free one.
constexpr int kTemporaryAttempts = 16;
constexpr std::string_view kTagLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

bool IsRegular(int fd)
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Six letters or digits, different for every call of every thread; the process id in the
// name keeps forked writers apart too.
std::string TemporaryTag()
{
    static std::atomic<uint64_t> counter{std::random_device{}()};
    uint64_t v = counter.fetch_add(0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    std::string tag;
    for (size_t i = 0; i < kTemporaryTagLength; ++i) {
        tag += kTagLetters[v % kTagLetters.size()];
        v /= kTagLetters.size();
    }
    return tag;
}

// After a rename the new name lives in the folder's own data; without this a power cut can
// bring the old file back.
void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems refuse to sync a folder; the new file is in place all the same.
    (void)::fsync(fd);
    ::close(fd);
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

// Each failure fills error with the reason; a non-regular file also sets errno to EINVAL, so a
// caller reading errno gets a reason there too.
int OpenRegularFile(const fs::path& path, std::string* error)
{
    // Without O_NONBLOCK opening a pipe waits for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "Cannot open file " + Quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    if (!IsRegular(fd)) {
        ::close(fd);
        if (error)
            *error = "Cannot open file " + Quoted(path) + ": it is not a regular file";
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag has done its work.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Reads 64 KiB at a time until read returns 0, so an empty file gives an empty vector, not
// nothing.
std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path, std::string* error)
{
    int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    bool failed = false;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Any read error drops the bytes already gathered; EINTR alone is retried.
        if (n < 0) {
            failed = true;
            if (error)
                *error = "Cannot read file " + Quoted(path) + ": " + std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    return bytes;
}

// The temporary name looks like "save.dat.tmp-4321-Xy3kQ9": the target, the mark, the process id
// and a fresh tag.
bool WriteFileAtomic(const fs::path& target, std::span<const uint8_t> bytes, std::string* error)
{
    fs::path temp;
    int fd = -1;
    // Only EEXIST draws another tag; any other open failure, such as a folder without write
    // permission, ends the attempts at once.
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
        temp = target;
        temp += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + TemporaryTag();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (error)
            *error = "Cannot create " + Quoted(temp) + ": " + std::strerror(errno);
        return false;
    }
    // fsync comes before the rename so the name never points at data still held only in memory.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Kept because close and rename can overwrite errno; the message reports the write's own
    // failure when that came first.
    int savedErrno = errno;
    // close runs even after a failed write, and its failure also fails the save.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) {
        SyncFolder(target.parent_path());
        return true;
    }
    if (!ok)
        errno = savedErrno;
    if (error)
        *error = "Cannot write " + Quoted(target) + ": " + std::strerror(errno);
    // The temporary file is removed on every failure after it was created, including a failed
    // rename.
    std::remove(temp.c_str());
    return false;
}

bool WriteFileAtomic(const fs::path& target, std::string_view text, std::string* error)
{
    return WriteFileAtomic(target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// fs::status follows links, so a link to a device takes the direct path; a status error, a missing
// target, a regular file or a folder take the atomic one.
bool WriteOutputFile(const fs::path& target, std::span<const uint8_t> bytes, std::string* error)
{
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (ec || !fs::exists(status) || fs::is_regular_file(status) || fs::is_directory(status))
        return WriteFileAtomic(target, bytes, error);
    // A stream or a device has no folder entry to replace; its reader takes the bytes.
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "Cannot open " + Quoted(target) + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // errno is taken before close can change it.
    const int writeErrno = errno;
    ::close(fd);
    if (!ok && error)
        *error = "Cannot write " + Quoted(target) + ": " + std::strerror(writeErrno);
    return ok;
}

bool WriteOutputFile(const fs::path& target, std::string_view text, std::string* error)
{
    return WriteOutputFile(target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// "save.dat.tmp-4321-Xy3kQ9": the tag "Xy3kQ9" is cut, the '-' dropped, four digits cut, leaving
// "save.dat.tmp-", which ends with the mark and is longer than it, so true.
bool IsAtomicTemporaryName(std::string_view name)
{
    // "<target>.tmp-<pid>-<tag>": the tag, then the pid, then the mark, from the end.
    if (name.size() < kTemporaryTagLength + 1)
        return false;
    std::string_view tag = name.substr(name.size() - kTemporaryTagLength);
    if (tag.find_first_not_of(kTagLetters) != std::string_view::npos)
        return false;
    std::string_view rest = name.substr(0, name.size() - kTemporaryTagLength);
    if (!rest.ends_with('-'))
        return false;
    rest.remove_suffix(1);
    // When rest is all digits find_last_not_of gives npos, and npos + 1 wraps to 0, so digits is
    // the whole size; the length check below then fails.
    const size_t digits = rest.size() - (rest.find_last_not_of("0123456789") + 1);
    if (digits == 0 || digits > 10)
        return false;
    rest.remove_suffix(digits);
    return rest.size() > kTemporaryMark.size() && rest.ends_with(kTemporaryMark);
}

int RemoveLeftoverTemporaries(const fs::path& folder)
{
    int removed = 0;
    std::error_code ec;
    // An error opening or stepping through the folder ends the scan, and the count so far is
    // returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsAtomicTemporaryName(name))
            continue;
        std::error_code typeError;
        // A link or folder with a matching name is left alone.
        if (!it->is_regular_file(typeError))
            continue;
        // Cuts "-<tag>", leaving "...tmp-<pid>"; the name was already checked, so digits follow
        // the last '-'.
        const std::string_view withoutTag = std::string_view(name).substr(0, name.size() - kTemporaryTagLength - 1);
        const long pid = std::atol(std::string(withoutTag.substr(withoutTag.rfind('-') + 1)).c_str());
        // A process that exists but may not be signalled counts as running, so its file stays.
        if (!ProcessIsGone(pid))
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

// O_APPEND puts every write at the current end, even when other writers append between calls.
bool AppendToFile(const fs::path& path, std::string_view text, std::string* error)
{
    // O_NONBLOCK: a pipe in the log's place must not hold the game until someone reads it.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = "Cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    if (!IsRegular(fd)) {
        ::close(fd);
        if (error)
            *error = "Cannot write " + Quoted(path) + ": it is not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!ok && error)
        *error = "Cannot write " + Quoted(path) + ": " + std::strerror(errno);
    // close runs on every path and its failure also counts.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Backslashes are refused too, so a name written with another platform's separator cannot reach a
// subfolder here.
bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.find_first_of("/\\") != std::string_view::npos)
        return false;
    if (name.find('\0') != std::string_view::npos)
        return false;
    // A drive prefix such as "C:" names another root.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    return true;
}

// Exact match first saves a folder scan; otherwise the sorted listing decides ties: for "DATA.BIN"
// with "Data.bin" and "data.bin" present, both lower to the same text and 'D' sorts before 'd', so
// "Data.bin" is chosen.
std::optional<fs::path> ResolveFileNoCase(const fs::path& folder, std::string_view name)
{
    if (!IsBareFileName(name))
        return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / std::string(name);
    // Only a regular file matches exactly; a folder of that name falls through to the scan, which
    // lists none.
    if (fs::is_regular_file(exact, ec))
        return exact;
    for (const std::string& entry : ListFolder(folder))
        if (EqualsNoCase(entry, name))
            return folder / entry;
    return std::nullopt;
}

// A folder that cannot be read gives a shorter or empty list, never an error.
std::vector<std::string> ListFolder(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    // Lowering both names puts "apple" and "Banana" in that order; names equal once lowered fall
    // back to byte order, so "B" comes before "b" and the order stays total.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = AsciiLower(a), lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}
