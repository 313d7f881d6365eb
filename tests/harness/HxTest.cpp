/*
 * Helpers the framework tests share: paths under the test program's folder and the source tree,
 * scratch folders, reading and writing whole files, waiting while pumping this thread's messages,
 * running Unix commands and owning a child process. WaitUntil is the loop that PumpMessages,
 * WaitForWindow and RunLinux build on, so windows owned by the calling thread keep being served
 * while it waits. MakeTempFolder combines ProgramFolder and DeleteTree to give each test an
 * emptied folder ending in a backslash, to which callers append file names. Process holds at most
 * one child handle, and Kill releases it before Start reuses the object and when the object is
 * destroyed.
 */
#include "tests/harness/HxTest.h"

#include <cstdio>
#include <vector>

namespace hxtest {

// Empty when the variable is unset or its value does not fit the 4096 bytes, for then the call
// returns the size needed instead.
std::string Env(const char* name)
{
    char buffer[4096];
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer)
        return std::string();
    return std::string(buffer, n);
}

std::string UnixToWindowsPath(const std::string& unixPath)
{
    // Only slashes change and "Z:" goes in front: "/src/x" becomes "Z:\src\x".
    std::string out = "Z:";
    for (char c : unixPath)
        out += (c == '/') ? '\\' : c;
    return out;
}

std::string SourcePath(const std::string& relative)
{
    std::string root = Env("HX_SOURCE_DIR");
    std::string rel = relative;
    for (char& c : rel)
        if (c == '/')
            c = '\\';
    // With HX_SOURCE_DIR "/src", "tests/a.txt" gives "Z:\src\tests\a.txt".
    return UnixToWindowsPath(root) + "\\" + rel;
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    size_t slash = s.find_last_of('\\');
    // Keeps the trailing backslash so names can be appended directly, and falls back to ".\" when
    // the path has none.
    return slash == std::string::npos ? std::string(".\\") : s.substr(0, slash + 1);
}

// folder must end with a backslash, since names are appended to it directly.
static void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string full = folder + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The subfolder is emptied first because RemoveDirectoryA removes only empty folders.
            DeleteTree(full + "\\");
            RemoveDirectoryA(full.c_str());
        } else {
            // Attributes are reset so that a read-only file can still be deleted.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(full.c_str());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

std::string MakeTempFolder(const std::string& name)
{
    std::string folder = ProgramFolder() + name + "\\";
    // Emptied first so files from earlier runs cannot affect the test; a failed CreateDirectoryA
    // on a folder that still exists is ignored.
    DeleteTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string ReadFileBytes(const std::string& path)
{
    std::string out;
    // A missing file and an empty file both give an empty string.
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The attribute number is appended so that comparing two maps also catches changed
        // attributes.
        std::string attributes = "[attributes " + std::to_string(found.dwFileAttributes) + "]";
        files[found.cFileName] = ReadFileBytes(folder + found.cFileName) + attributes;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and both must succeed.
    return fclose(f) == 0 && ok;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PumpMessages(DWORD ms)
{
    // The condition is never true, so messages are pumped for the full ms.
    WaitUntil([] { return false; }, ms);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (condition())
            return true;
        // Unsigned subtraction keeps the elapsed time right across the tick count's wrap; after
        // the timeout the condition gets one last check.
        if (GetTickCount() - start >= ms)
            return condition();
        // Sleeps up to 10 ms but wakes at once when any message or input arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

HWND WaitForWindow(const char* title, DWORD ms, const char* className)
{
    HWND found = nullptr;
    WaitUntil([&] {
        found = FindWindowA(className, title);
        return found != nullptr;
    }, ms);
    return found;
}

void NoWindowManager()
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // Two bytes: the "N" and its terminator.
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
}

bool RunLinux(const std::string& command, DWORD ms)
{
    // A Unix program gives no handle to wait on: it leaves a file behind when it is done.
    static int serial = 0;
    // The counter gives each call its own marker name.
    const std::string name = "linux-done-" + std::to_string(++serial);
    std::string line = "/bin/sh -c \"" + command + "; touch " + Env("HX_PREFIX") + "/drive_c/prog/" + name + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // Under Wine a Unix program gets no process handle, and what comes back as its thread handle is
    // not ours to close: closing it would close some other handle of this process.
    if (pi.hProcess != nullptr) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // The marker is found only if the program folder is the prefix's drive_c\prog, where the
    // command's touch wrote it.
    const std::string done = ProgramFolder() + name;
    return WaitUntil([&] { return FileExists(done); }, ms);
}

Process::~Process()
{
    Kill();
}

bool Process::Start(const std::string& commandLine, const std::string& folder)
{
    // Ends any previous child and closes its handle before starting another.
    Kill();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    // An empty folder means the program folder.
    std::string dir = folder.empty() ? ProgramFolder() : folder;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
        return false;
    // Only the process handle is kept.
    CloseHandle(pi.hThread);
    m_process = pi.hProcess;
    m_id = pi.dwProcessId;
    return true;
}

bool Process::Wait(DWORD ms)
{
    return m_process && WaitForSingleObject(m_process, ms) == WAIT_OBJECT_0;
}

bool Process::IsRunning() const
{
    // A zero wait that times out means the process has not ended yet.
    return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

DWORD Process::ExitCode() const
{
    // STILL_ACTIVE is returned when no process is held.
    DWORD code = STILL_ACTIVE;
    if (m_process)
        GetExitCodeProcess(m_process, &code);
    return code;
}

void Process::Kill()
{
    if (!m_process)
        return;
    if (IsRunning()) {
        TerminateProcess(m_process, 1);
        // Waits up to five seconds for the end before the handle is closed.
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
    m_process = nullptr;
    m_id = 0;
}

} // namespace hxtest
