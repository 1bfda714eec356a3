// SPDX-License-Identifier: MIT
#include "launcher.h"

bool Launcher::takes(const Case &c) const
{
    return !windows_only(c.needs) && c.needs != Needs::command_tail && c.needs != Needs::write_fault;
}

std::optional<std::string> Launcher::reason_to_skip(const Case &c) const
{
    if (const auto skip = skips_.find(c.name); skip != skips_.end())
        return skip->second;
    return std::nullopt;
}

std::string with_crlf_line_ends(const std::string &text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}
