/*
 * Lets the test program stand in for scpclient.exe. Install copies the running executable into the
 * program folder's lib subfolder under that name. When the program runs under that name
 * (IsStandInRun), Run appends one record to scp-calls.txt beside itself, holding the process id,
 * show state, raw parameter text and arguments. It then copies the fixture for the address in the
 * source argument into the target folder, or waits forever if a hang-<address> file exists.
 * ReadCalls splits the records back into Call values and ClearCalls deletes the file, so a test
 * clears the calls, lets the program run scp, then reads them.
 */
#include "tests/devices/ScpStandIn.h"

#include "tests/harness/HxTest.h"

#include <shellapi.h>

#include <sstream>

namespace scpstandin {

namespace {

const char kFieldSeparator = '\x1f';
const char kRecordEnd = '\x1e';

std::string OwnFolder()
{
    char self[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self);
    // Keeps the trailing backslash: "C:\a\b.exe" gives "C:\a\".
    return path.substr(0, path.rfind('\\') + 1);
}

std::string Narrow(const wchar_t* text)
{
    // The first call returns the size including the terminator. The string is sized without it and
    // filled in place, and an empty input (size 1) stays empty.
    int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

// The command line after the program's name (quoted or not) and the one blank behind it.
std::string ParameterText()
{
    // For `"C:\lib\scpclient.exe" -q x`, the text starts after the closing quote and the one blank
    // behind it, giving "-q x". An unquoted name ends at its first blank.
    std::string line = ::GetCommandLineA();
    size_t at = 0;
    if (!line.empty() && line[0] == '"')
        at = line.find('"', 1) + 1;
    else
        at = line.find(' ');
    if (at == std::string::npos || at >= line.size())
        return std::string();
    return line.substr(at + 1);
}

std::vector<std::string> Arguments()
{
    int count = 0;
    LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; list != nullptr && i < count; ++i)
        args.push_back(Narrow(list[i]));
    ::LocalFree(list);
    return args;
}

void Record(const std::vector<std::string>& args)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    // -1 when the starter passed no show state.
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    std::ostringstream record;
    record << ::GetCurrentProcessId() << kFieldSeparator << show << kFieldSeparator << ParameterText();
    for (const std::string& arg : args)
        record << kFieldSeparator << arg;
    record << kRecordEnd;
    std::string path = OwnFolder() + "scp-calls.txt";
    // Two clients never run at once, but the test may read while one writes: append whole records.
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string bytes = record.str();
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

} // namespace

bool IsStandInRun()
{
    char self[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    const char* name = strrchr(self, '\\');
    return name != nullptr && lstrcmpiA(name + 1, "scpclient.exe") == 0;
}

int Run()
{
    std::vector<std::string> args = Arguments();
    Record(args);
    // Fewer than six arguments, or a source without "@" and ":", ends with exit code 2 after the
    // call has been recorded. The source is args[4] and the target folder args[5].
    if (args.size() < 6)
        return 2;
    // user@address:/tmp/cnf/file, then the folder.
    const std::string& source = args[4];
    size_t at = source.rfind('@');
    size_t colon = source.find(':', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos)
        return 2;
    std::string address = source.substr(at + 1, colon - at - 1);
    std::string file = source.substr(source.rfind('/') + 1);
    std::string lib = OwnFolder();
    if (hxtest::FileExists(lib + "hang-" + address)) {
        HANDLE never = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ::WaitForSingleObject(never, INFINITE);
    }
    std::string fixture = lib + "fixtures\\" + address + "\\" + file;
    // Without a fixture for that address and file, nothing is copied, yet the run still exits with
    // 0.
    if (hxtest::FileExists(fixture))
        ::CopyFileA(fixture.c_str(), (args[5] + "\\" + file).c_str(), FALSE);
    return 0;
}

void Install(const std::string& programFolder)
{
    char self[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    ::CreateDirectoryA((programFolder + "lib").c_str(), nullptr);
    ::CopyFileA(self, (programFolder + "lib\\scpclient.exe").c_str(), FALSE);
}

std::vector<Call> ReadCalls(const std::string& programFolder)
{
    std::string bytes = hxtest::ReadFileBytes(programFolder + "lib\\scp-calls.txt");
    std::vector<Call> calls;
    size_t start = 0;
    // Reads records up to each kRecordEnd. Bytes after the last end, such as a record still being
    // written, are left for a later read.
    for (size_t end = bytes.find(kRecordEnd); end != std::string::npos; end = bytes.find(kRecordEnd, start)) {
        std::vector<std::string> fields;
        std::string record = bytes.substr(start, end - start);
        size_t from = 0;
        for (size_t sep = record.find(kFieldSeparator); ; sep = record.find(kFieldSeparator, from)) {
            fields.push_back(record.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
            if (sep == std::string::npos)
                break;
            from = sep + 1;
        }
        start = end + 1;
        // Records with fewer than the three fixed fields are skipped; the fields after the third
        // are the arguments.
        if (fields.size() < 3)
            continue;
        Call call;
        call.processId = static_cast<DWORD>(strtoul(fields[0].c_str(), nullptr, 10));
        call.showState = atoi(fields[1].c_str());
        call.parameters = fields[2];
        call.args.assign(fields.begin() + 3, fields.end());
        calls.push_back(call);
    }
    return calls;
}

void ClearCalls(const std::string& programFolder)
{
    ::DeleteFileA((programFolder + "lib\\scp-calls.txt").c_str());
}

} // namespace scpstandin
