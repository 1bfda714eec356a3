// SPDX-License-Identifier: MIT
#include "launcher.h"

bool Launcher::takes(const Case &c) const
{
    return !windows_only(c.needs) && c.needs != Needs::command_tail && c.needs != Needs::write_fault;
}

namespace {

// The entry of the first of the run's platforms that the map holds.
template <typename Value>
const Value *first_of(const std::map<Platform, Value> &by_platform, const std::vector<Platform> &platforms)
{
    // The order of the platforms decides, not the map's: with entries for both the first and
    // second platform, the first's wins. The pointer returned is into the caller's map.
    for (Platform platform : platforms) {
        if (const auto entry = by_platform.find(platform); entry != by_platform.end())
            return &entry->second;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> Launcher::reason_to_skip(const Case &c) const
{
    if (const std::string *reason = first_of(c.cannot_set_up, platforms()))
        return *reason;
    return std::nullopt;
}

Case Launcher::as_seen_here(Case c) const
{
    if (const Expected *here = first_of(c.outcome_on, platforms())) {
        // All three are replaced together; nothing of the table's general outcome is merged in.
        c.status = here->status;
        c.err = here->err;
        c.after = here->after;
    }
    // Last, so that a platform's own outcome is translated too, and because `here` points into c.
    return in_its_terms(std::move(c));
}

std::string with_crlf_line_ends(const std::string &text)
{
    std::string crlf;
    for (char c : text) {
        // "a\n" becomes "a\r\n", but "a\r\n" becomes "a\r\r\n", so convert only once.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}
