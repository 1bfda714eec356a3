// SPDX-License-Identifier: MIT
// A Windows program, started under Wine. It receives characters: the run
// passes it the characters that a case's bytes stand for in its ANSI code
// page, and reads the names it creates back in UTF-8, as Wine makes them.
// Cases whose bytes mean something only in one code page belong to the run
// in that code page. Cases of units that no Unix command line carries, and
// those that need a console, are started by a Windows caller (spawn_units.c),
// which also reads back what a console shows.

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

#include "../launcher.h"
#include "process.h"

namespace {

// The code page whose run a case belongs to, or 0 for every run.
int code_page_of(Needs needs)
{
    switch (needs) {
    case Needs::shift_jis:
    case Needs::shift_jis_name:
        return 932;
    case Needs::code_page_1252:
        return 1252;
    default:
        return 0;
    }
}

// The characters that the program's bytes stand for in its code page, in
// UTF-8, as a Windows program under Wine is given them and names its files.
// In code page 65001 they are UTF-8 already, and must be.
std::string in_utf8(const std::string &bytes, int code_page)
{
    const std::string from = code_page == 65001 ? "UTF-8" : "CP" + std::to_string(code_page);
    iconv_t converter = iconv_open("UTF-8", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert from " + from);
    std::string in = bytes;
    std::string out(4 * bytes.size() + 4, '\0');
    char *in_at = in.data();
    char *out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t converted = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        throw std::runtime_error("the bytes of a case are no text in " + from);
    out.resize(out.size() - out_left);
    return out;
}

// The UTF-16 units of a WTF-8 text, four hex digits each, as spawn_units.c
// takes them.
std::string units_in_hex(const std::string &wtf8)
{
    static const unsigned char lead_bits[] = {0x7F, 0x1F, 0x0F, 0x07};
    std::string hex;
    const auto put_unit = [&hex](char32_t unit) {
        char digits[sizeof "FFFFFFFF"]; // what snprintf may write of any unsigned, not only of a unit
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(unit));
        hex += digits;
    };
    for (std::size_t at = 0; at < wtf8.size();) {
        const auto lead = static_cast<unsigned char>(wtf8[at++]);
        const std::size_t trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if ((lead & 0xC0) == 0x80 || lead > 0xF4 || at + trail > wtf8.size())
            throw std::runtime_error("the arguments of a case are no WTF-8");
        char32_t code = lead & lead_bits[trail];
        for (std::size_t i = 0; i < trail; ++i)
            code = code << 6 | (static_cast<unsigned char>(wtf8[at++]) & 0x3F);
        if (code < 0x10000) {
            put_unit(code);
        } else {
            put_unit(0xD800 + ((code - 0x10000) >> 10));
            put_unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return hex;
}

// The name by which a Windows program finds a file of this machine: Wine's
// drive Z: is its root.
std::string windows_path(std::string path)
{
    for (char &c : path) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + path;
}

class WineLauncher : public Launcher {
public:
    explicit WineLauncher(const Options &options)
        : code_page_(options.code_page),
          // wine64 is not position-independent: it is linked at 0x7d000000,
          // and the kernel starts its heap at a random place up to 1 GiB above
          // it. Where the heap covers 0x7ffe0000, Wine cannot map the shared
          // user data page there and exits with status 1 before the program
          // is loaded. Without address randomization the heap starts right
          // after Wine's image.
          process_{options.program, options.launcher, true},
          program_(options.program), windows_caller_{options.spawn, options.launcher, true}
    {
    }

    bool takes(const Case &c) const override
    {
        if (c.needs == Needs::command_tail || c.needs == Needs::write_fault)
            return false;
        const int code_page = code_page_of(c.needs);
        return code_page == 0 || code_page == code_page_;
    }

    std::vector<Platform> platforms() const override { return {Platform::windows}; }

    std::vector<Result> run(const std::vector<Case> &cases) override
    {
        std::vector<Result> results;
        for (const Case &c : cases) {
            const bool by_windows_caller = c.needs == Needs::utf16_units || c.needs == Needs::console_stderr_pipe ||
                                           c.needs == Needs::console_stderr_screen;
            results.push_back(by_windows_caller
                                  ? run_each_in_its_folder(windows_caller_, {started_by_windows_caller(c)})[0]
                                  : run_each_in_its_folder(process_, {c})[0]);
            if (c.needs == Needs::console_stderr_screen)
                results.back().outcome = as_screen(results.back().outcome);
        }
        return results;
    }

protected:
    // The outcome of the run's own code page where the case gives one, and
    // the case's bytes as the characters that they stand for in it.
    Case in_its_terms(Case c) const override
    {
        if (const auto here = c.in_ansi_code_page.find(code_page_); here != c.in_ansi_code_page.end()) {
            c.status = here->second.status;
            c.err = here->second.err;
            c.after = here->second.after;
        }
        c.err = with_crlf_line_ends(c.err);
        if (windows_only(c.needs))
            return c;
        const auto in_code_page = [this](const std::string &bytes) { return in_utf8(bytes, code_page_); };
        for (std::string &arg : c.args)
            arg = in_code_page(arg);
        return with_file_names(std::move(c), in_code_page);
    }

private:
    // The case with the arguments that spawn_units.c takes to start the
    // program with the case's own.
    Case started_by_windows_caller(Case c) const
    {
        std::vector<std::string> args;
        if (c.needs == Needs::console_stderr_pipe)
            args.push_back("--console=" + std::to_string(c.console_output_code_page));
        if (c.needs == Needs::console_stderr_screen)
            args.push_back("--screen=" + std::to_string(c.console_output_code_page));
        args.push_back(windows_path(program_));
        for (const std::string &arg : c.args)
            args.push_back(units_in_hex(arg));
        c.args = std::move(args);
        return c;
    }

    // The outcome of a run whose standard handles were the console's:
    // spawn_units.c puts what the console shows on its standard output, each
    // row a line, and that stands for the program's standard error, with a
    // Windows text stream's line ends. Anything on spawn_units.c's own
    // standard error, which says that it failed, follows it.
    static Outcome as_screen(Outcome outcome)
    {
        outcome.err = with_crlf_line_ends(outcome.out) + outcome.err;
        outcome.out.clear();
        return outcome;
    }

    int code_page_;
    Process process_;
    std::string program_;
    Process windows_caller_;
};

} // namespace

std::unique_ptr<Launcher> wine_launcher(const Options &options) { return std::make_unique<WineLauncher>(options); }
