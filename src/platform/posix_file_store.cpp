#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/file_store.h"

namespace dvl {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor it holds when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and answers the error of the close, 0 when it went well.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

  private:
    int fd_;
};

constexpr int DIR_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t FILE_MODE = 0644;
constexpr mode_t DIR_MODE = 0755;

int retry_open(int dirfd, const char* name, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::openat(dirfd, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The directory that holds `name` inside `dir`, each part opened without following a link;
// with `create`, missing directories are made. errno tells why when the answer is not ok.
Fd open_parent(const fs::path& dir, const fs::path& name, bool create) {
    if (!is_plain_relative_path(name)) {
        errno = EINVAL;
        return Fd();
    }
    const char* root = dir.empty() ? "." : dir.c_str();
    // The data directory itself is the device's to choose and may well be reached by a link.
    Fd current(retry_open(AT_FDCWD, root, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.ok() && errno == ENOENT && create) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        current = Fd(retry_open(AT_FDCWD, root, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!current.ok()) return current;
    for (const fs::path& part : name.parent_path()) {
        Fd next(retry_open(current.get(), part.c_str(), DIR_FLAGS));
        if (!next.ok() && errno == ENOENT && create) {
            if (::mkdirat(current.get(), part.c_str(), DIR_MODE) != 0 && errno != EEXIST) {
                return Fd();
            }
            next = Fd(retry_open(current.get(), part.c_str(), DIR_FLAGS));
        }
        if (!next.ok()) return next;
        current = std::move(next);
    }
    return current;
}

std::string open_failure(int error) {
    return fmt::format("Не удалось открыть файл: {}", std::strerror(error));
}

std::string write_failure(int error) {
    return fmt::format("Не удалось записать файл: {}", std::strerror(error));
}

// Writes the whole text and flushes it to the disk; the error, 0 when all went well.
int write_all_synced(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        written += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) != 0 ? errno : 0;
}

class PosixFileStore final : public FileStore {
  public:
    Kind kind(const fs::path& dir, const fs::path& name) const override {
        const Fd parent = open_parent(dir, name, false);
        const fs::path leaf = name.filename();
        struct stat st {};
        if (!parent.ok() || ::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A part of the way that is a link or no directory holds nothing of ours either.
            return Kind::NONE;
        }
        return S_ISREG(st.st_mode) ? Kind::REGULAR : Kind::OTHER;
    }

    std::optional<std::string> read(const fs::path& dir, const fs::path& name,
                                    std::uintmax_t max_bytes) const override {
        const Fd parent = open_parent(dir, name, false);
        if (!parent.ok()) return std::nullopt;
        const fs::path leaf = name.filename();
        // Non-blocking, so that a pipe planted under the name cannot stall the game.
        const Fd fd(
            retry_open(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
            return std::nullopt;
        }
        std::string text;
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[1 << 16];
        while (true) {
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            // A file that grows while it is read is held to the same limit.
            if (text.size() + static_cast<std::size_t>(n) > max_bytes) return std::nullopt;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    std::optional<std::string> write(const fs::path& dir, const fs::path& name,
                                     std::string_view text) override {
        Fd parent = open_parent(dir, name, true);
        if (!parent.ok()) return open_failure(errno);
        const std::string leaf = name.filename().string();
        const std::string temp = leaf + std::string(TEMP_SUFFIX);
        // What an earlier crash left under the temporary name goes first; the file is then made
        // afresh, so the text can only ever land in a file of our own.
        ::unlinkat(parent.get(), temp.c_str(), 0);
        Fd out(retry_open(parent.get(), temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FILE_MODE));
        if (!out.ok()) return open_failure(errno);
        int error = write_all_synced(out.get(), text);
        const int close_error = out.close();
        if (error == 0) error = close_error;
        // One step: whoever reads the file sees the old text or the new one whole.
        if (error == 0 && ::renameat(parent.get(), temp.c_str(), parent.get(), leaf.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::unlinkat(parent.get(), temp.c_str(), 0);
            return write_failure(error);
        }
        // Makes the rename durable; should this fail, the rename has still happened and may
        // only be lost with the power.
        ::fsync(parent.get());
        return std::nullopt;
    }

    std::optional<std::string> rename(const fs::path& dir, const fs::path& name,
                                      const fs::path& new_name) override {
        if (!is_plain_relative_path(new_name) || new_name.parent_path() != name.parent_path()) {
            return write_failure(EINVAL);
        }
        const Fd parent = open_parent(dir, name, false);
        if (!parent.ok()) return write_failure(errno);
        const fs::path leaf = name.filename();
        const fs::path new_leaf = new_name.filename();
        struct stat st {};
        if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return write_failure(errno);
        }
        if (!S_ISREG(st.st_mode)) return write_failure(EINVAL);
        if (::renameat(parent.get(), leaf.c_str(), parent.get(), new_leaf.c_str()) != 0) {
            return write_failure(errno);
        }
        ::fsync(parent.get());
        return std::nullopt;
    }

    bool remove(const fs::path& dir, const fs::path& name) override {
        const Fd parent = open_parent(dir, name, false);
        if (!parent.ok()) return errno == ENOENT;
        const fs::path leaf = name.filename();
        if (::unlinkat(parent.get(), leaf.c_str(), 0) == 0 || errno == ENOENT) return true;
        if (errno == EISDIR || errno == EPERM) {
            return ::unlinkat(parent.get(), leaf.c_str(), AT_REMOVEDIR) == 0;
        }
        return false;
    }
};

}  // namespace

bool is_plain_relative_path(const fs::path& name) {
    if (name.empty() || !name.is_relative() || name.has_root_name()) return false;
    if (name.native().find('\0') != std::string::npos) return false;
    for (const fs::path& part : name) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

FileStore& posix_file_store() {
    static PosixFileStore store;
    return store;
}

}  // namespace dvl
