// Snapshots of a directory tree for the fault tests.
#include "file_tree.h"

#include <sys/stat.h>

#include <filesystem>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Walks the tree recursively with lstat, so links are recorded by target and never followed. A
// directory the iterator cannot open adds nothing, since the error goes to ec.
void addEntries(const std::string& root, const std::string& relative, Tree& tree) {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(root + "/" + relative, ec)) {
    const std::string name =
        (relative.empty() ? "" : relative + "/") + item.path().filename().string();
    const std::string path = root + "/" + name;
    struct stat st;
    // An entry that vanished between listing and lstat is skipped.
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                        std::to_string(st.st_gid) + " ";
    if (S_ISLNK(st.st_mode)) {
      entry += "-> " + fs::read_symlink(path).string();
    } else if (S_ISREG(st.st_mode)) {
      Bytes bytes = readFile(path);
      entry.append(bytes.begin(), bytes.end());
    }
    // Directories get only mode and owner; their contents appear as entries of their own.
    tree[name] = entry;
    if (S_ISDIR(st.st_mode)) addEntries(root, name, tree);
  }
}

}  // namespace

Tree snapshot(const std::string& root) {
  Tree tree;
  addEntries(root, "", tree);
  return tree;
}

// Both trees are sorted maps. With before {a, b} and after {b changed, c}, the result is "removed
// a", "changed b", "added c".
std::vector<std::string> changes(const Tree& before, const Tree& after) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : before) {
    auto found = after.find(name);
    if (found == after.end())
      names.push_back("removed " + name);
    else if (found->second != entry)
      names.push_back("changed " + name);
  }
  for (const auto& [name, entry] : after)
    if (!before.count(name)) names.push_back("added " + name);
  return names;
}

std::vector<std::string> temporariesUnder(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : snapshot(root)) {
    size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Only the last path component is tested, so a ".tw" folder higher up does not match its
    // children.
    if (base.compare(0, 3, ".tw") == 0) names.push_back(name);
  }
  return names;
}
