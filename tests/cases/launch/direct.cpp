// SPDX-License-Identifier: MIT
// A POSIX program, started directly, or under an emulator such as
// qemu-aarch64 when it was built for another processor.

#include "../launcher.h"
#include "process.h"

namespace {

class DirectLauncher : public Launcher {
public:
    explicit DirectLauncher(const Options &options)
        : process_{options.program, options.launcher}, static_binary_(options.static_binary)
    {
    }

    std::vector<Platform> platforms() const override
    {
        std::vector<Platform> these;
        if (!process_.launcher.empty())
            these.push_back(Platform::posix_emulated);
        if (!static_binary_)
            these.push_back(Platform::posix_dynamic);
        these.push_back(Platform::posix);
        return these;
    }

    std::vector<Result> run(const std::vector<Case> &cases) override { return run_each_in_its_folder(process_, cases); }

private:
    Process process_;
    bool static_binary_;
};

} // namespace

std::unique_ptr<Launcher> direct_launcher(const Options &options) { return std::make_unique<DirectLauncher>(options); }
