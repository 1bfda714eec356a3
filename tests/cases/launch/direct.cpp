// SPDX-License-Identifier: MIT
// A POSIX program, started directly, or under an emulator such as
// qemu-aarch64 when it was built for another processor.

#include "../launcher.h"
#include "process.h"

namespace {

Skips skips_of(const Options &options)
{
    const std::string backslash = "only Windows and DOS read a backslash in a file name as a directory separator";
    Skips skips = {{"BackslashPathTagname", backslash}, {"MissingFolderBackslash", backslash}};
    if (!options.launcher.empty())
        skips["NoDescriptorLeft"] = "the emulator needs descriptors of its own to start the program";
    else if (!options.static_binary)
        skips["NoDescriptorLeft"] = "the program is linked dynamically, and its loader needs a descriptor to start";
    return skips;
}

class DirectLauncher : public Launcher {
public:
    explicit DirectLauncher(const Options &options)
        : Launcher(skips_of(options)), process_{options.program, options.launcher}
    {
    }

    std::vector<Result> run(const std::vector<Case> &cases) override { return run_each_in_its_folder(process_, cases); }

private:
    Process process_;
};

} // namespace

std::unique_ptr<Launcher> direct_launcher(const Options &options) { return std::make_unique<DirectLauncher>(options); }
