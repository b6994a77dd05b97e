// SaveManager: the save, its backup and the interface settings in the session's data
// directory.
#include <fmt/format.h>

#include <filesystem>

#include "services/save_manager.h"
#include "sim/op_table.h"

namespace dvl::sim {

namespace {

using M = SaveManager;
namespace fs = std::filesystem;

// A script names a save file inside the data directory and nowhere else: a relative path of
// plain names, so that no script writes over a file elsewhere on the machine.
fs::path path_in_data_dir(const std::string& text) {
    const fs::path path(text);
    // A NUL would end the name early for the system, so the file would not be the one named.
    bool plain =
        path.is_relative() && !path.has_root_name() && text.find('\0') == std::string::npos;
    for (const fs::path& part : path) {
        plain = plain && part != ".." && part != "." && !part.empty();
    }
    if (!plain) {
        throw CallError(fmt::format(
            "SaveManager.save_game: the path must name a file inside the data directory "
            "(relative, without \".\", \"..\" or NUL), got \"{}\"",
            shown_name(text)));
    }
    return path;
}

OpTable build_save() {
    OpTable t("SaveManager");
    // Without a path, or with "", the main save file.
    t.add("save_game", {opt("path", "")},
          [](M& m, std::string path) {
              return path.empty() ? m.save_game() : m.save_game(path_in_data_dir(path));
          })
        .add("autosave", {}, [](M& m) { m.autosave(); })
        .add("has_save", {}, [](M& m) { return m.has_save(); })
        .add("load_game", {}, [](M& m) { return m.load_game(); })
        .add("get_save_meta", {}, [](M& m) { return m.get_save_meta(); })
        .add("save_ui_settings", {}, [](M& m) { return m.save_ui_settings(); })
        .add("load_ui_settings", {}, [](M& m) { m.load_ui_settings(); })
        .add("delete_save", {}, [](M& m) { m.delete_save(); })
        .add("autosave_day", {}, [](M& m) { return m.autosave_day(); });
    return t;
}

const TableRegistration save_ops("SaveManager", build_save);

}  // namespace

}  // namespace dvl::sim
