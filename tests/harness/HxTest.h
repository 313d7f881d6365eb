#pragma once
// Helpers shared by the test programs: paths, files, processes and windows under Wine.

#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace hxtest {

// The value of an environment variable, empty when unset.
std::string Env(const char* name);

// A Linux path as Wine sees it (the Z: drive), with back slashes.
std::string UnixToWindowsPath(const std::string& unixPath);

// A file below the source tree (tests/..., fixtures), as a Windows path.
std::string SourcePath(const std::string& relative);

// The folder of the running test program, ending in "\": a fresh program folder per run that also
// holds HollixManager.exe and HollixSysLog.exe.
std::string ProgramFolder();

// A fresh empty folder below the program folder, ending in "\".
std::string MakeTempFolder(const std::string& name);

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Every file of the folder (its path ending in "\"), by name, with its bytes and its attributes: a
// folder compared before and after an operation shows any file it changed, made or removed.
std::map<std::string, std::string> FolderFiles(const std::string& folder);

// Dispatches this thread's messages for about ms milliseconds.
void PumpMessages(DWORD ms);

// Pumps messages until the condition holds or ms milliseconds pass; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, DWORD ms);

// The top-level window with this exact title (and class, when given), waiting up to ms for it.
HWND WaitForWindow(const char* title, DWORD ms, const char* className = nullptr);

// Tells Wine that no window manager runs (Xvfb has none); otherwise it waits for one, about two
// seconds, at every unmap of a captioned window.
void NoWindowManager();

// Runs a Linux command line beside the test program (Wine starts Unix programs too) and waits up to
// ms until it has finished; false when it could not start or did not finish in time. The program
// folder must be the prefix's C:\prog, as the test scripts lay it out.
bool RunLinux(const std::string& command, DWORD ms = 30000);

// A child process that is ended when the object goes.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the command line in the folder (the program folder when empty).
    bool Start(const std::string& commandLine, const std::string& folder = std::string());
    // TRUE once the process has ended within ms.
    bool Wait(DWORD ms);
    bool IsRunning() const;
    DWORD ExitCode() const;
    void Kill();
    HANDLE Handle() const { return m_process; }
    DWORD Id() const { return m_id; }

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

} // namespace hxtest
