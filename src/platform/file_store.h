#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dvl {

// The files the game keeps on the device. A file is named by a directory the game owns (its
// data directory, trusted as it is) and a relative path inside it: plain names only, no "."
// or "..". No part of that path is followed when it is a symbolic link, on the way or at the
// end, so nothing planted in the data directory can lead a read or a write anywhere else.
class FileStore {
  public:
    enum class Kind { NONE, REGULAR, OTHER };

    // A file is written under its own name followed by this, then renamed into place.
    static constexpr std::string_view TEMP_SUFFIX = ".tmp";

    virtual ~FileStore() = default;

    // What the entry is, the entry itself and not what a link points to.
    virtual Kind kind(const std::filesystem::path& dir,
                      const std::filesystem::path& name) const = 0;
    // The whole content of a regular file of at most max_bytes; none for anything else, for a
    // larger file and for a file that cannot be read.
    virtual std::optional<std::string> read(const std::filesystem::path& dir,
                                            const std::filesystem::path& name,
                                            std::uintmax_t max_bytes) const = 0;
    // Replaces the file by the text, whole or not at all: the text goes to a temporary file
    // that is created afresh, is flushed to the disk and renamed over the file, and the rename
    // is flushed with its directory. Missing directories on the way are made. On failure the
    // player's reason ("Не удалось открыть файл: …" when the temporary file cannot be created,
    // "Не удалось записать файл: …" otherwise); the old file is then untouched.
    virtual std::optional<std::string> write(const std::filesystem::path& dir,
                                             const std::filesystem::path& name,
                                             std::string_view text) = 0;
    // Gives a regular file another name in the same directory, in one step: whatever held the
    // new name (a link included, never followed) is replaced. Anything but a regular file is
    // left where it is. On failure the reason; both names are then as they were.
    virtual std::optional<std::string> rename(const std::filesystem::path& dir,
                                              const std::filesystem::path& name,
                                              const std::filesystem::path& new_name) = 0;
    // Removes the entry (a link itself, never its target; a directory only when empty). True
    // when nothing is left there.
    virtual bool remove(const std::filesystem::path& dir, const std::filesystem::path& name) = 0;
};

// Whether a path can name a file of a FileStore: relative, not empty, plain names only, and
// no NUL byte (which the system would take as the end of the name).
bool is_plain_relative_path(const std::filesystem::path& name);

// The device's own files through the POSIX calls; one for the whole process.
FileStore& posix_file_store();

}  // namespace dvl
