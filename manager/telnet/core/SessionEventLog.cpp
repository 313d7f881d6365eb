/*
 * Add prefixes each line with the local time and passes it to AddRaw, which drops the oldest lines
 * first so at most kMaxLines stay; Lines and Text copy them out oldest first.
 */
#include "manager/telnet/core/SessionEventLog.h"

#include <ctime>

void SessionEventLog::Add(const char* line)
{
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm* local = std::localtime(&now);
    // If localtime fails the stamp stays empty and the line goes in with no time.
    if (local)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S\t", local);
    AddRaw(std::string(stamp) + (line ? line : ""));
}

void SessionEventLog::AddRaw(const std::string& line)
{
    while (m_lines.size() >= kMaxLines)
        m_lines.pop_front();
    m_lines.push_back(line);
}

std::vector<std::string> SessionEventLog::Lines() const
{
    return std::vector<std::string>(m_lines.begin(), m_lines.end());
}

std::string SessionEventLog::Text() const
{
    std::string text;
    for (const auto& line : m_lines)
        text += line + "\r\n";
    return text;
}
