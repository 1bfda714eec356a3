// SPDX-License-Identifier: MIT
#include "folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Larger files are not read: a case's files are small, but for a large one
// that the program failed to empty.
constexpr std::uintmax_t largest_file_read = 1024 * 1024;

} // namespace

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "zelpin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Give back the write and search rights a case took away, so that the
    // folder can be removed by a user who is not root.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Folder snapshot(const fs::path &root)
{
    Folder folder;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            folder[name + '/'] = "";
        else if (entry.is_fifo())
            folder[name] = fifo_content;
        else if (entry.file_size() > largest_file_read)
            folder[name] = "(" + std::to_string(entry.file_size()) + " bytes, too many to read)";
        else
            folder[name] = read_file(entry.path());
    }
    return folder;
}

void make_entries(const fs::path &root, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        const fs::path path = root / entry.path;
        if (entry.path.back() == '/') {
            fs::create_directories(path);
        } else {
            std::ofstream(path, std::ios::binary) << entry.content;
            if (entry.size > entry.content.size())
                fs::resize_file(path, entry.size);
            // A case of a large file would pass with a small one too, and so
            // show nothing of the program's file offsets.
            if (entry.size > entry.content.size() && fs::file_size(path) != entry.size)
                throw std::runtime_error(entry.path + " was made of " + std::to_string(fs::file_size(path)) +
                                         " bytes, not " + std::to_string(entry.size));
        }
        if (entry.mode != fs::perms::unknown)
            fs::permissions(path, entry.mode);
    }
}
