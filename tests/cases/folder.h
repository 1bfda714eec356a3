// SPDX-License-Identifier: MIT
// Scratch folders for the cases: made fresh, filled with a case's entries,
// read back whole, and removed.
#ifndef ZELPIN_TESTS_FOLDER_H
#define ZELPIN_TESTS_FOLDER_H

#include <filesystem>
#include <string>
#include <vector>

#include "cases.h"

// A fresh temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path &path);

// Every file and folder below root, with every file's bytes; a file over a
// MiB by its size alone.
Folder snapshot(const std::filesystem::path &root);

void make_entries(const std::filesystem::path &root, const std::vector<Entry> &entries);

#endif
