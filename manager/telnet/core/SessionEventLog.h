#pragma once
// The event log of one session, kept in memory from its first connect: the newest lines up to a
// bound, each stamped with the local time it was added. The configuration dialog shows them.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class SessionEventLog {
public:
    enum { kMaxLines = 2000 };

    // Adds "yyyy-mm-dd hh:mm:ss\t" + line; the oldest line goes once the bound is reached.
    void Add(const char* line);
    // Adds the line as it stands (no stamp), for callers that keep their own time.
    void AddRaw(const std::string& line);
    std::vector<std::string> Lines() const;
    std::size_t Count() const { return m_lines.size(); }
    // All lines, each ending in CR LF, as the clipboard copy takes them.
    std::string Text() const;

private:
    std::deque<std::string> m_lines;
};
