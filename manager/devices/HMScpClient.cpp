/*
 * Builds the parameter text for the outside SCP client, reads the registry cache of host keys that
 * client has accepted, matches an address against that cache, and runs the client once.
 * Parameters, ReadKnownHosts and IsKnownHost only work on text. Run is the only part that starts a
 * process, and it blocks the calling thread until the client ends or the stop event is set.
 */
#include "manager/devices/HMScpClient.h"

#include "manager/common/HMCommon.h"
#include "manager/common/RegistryKey.h"

#include <shellapi.h>

namespace {

BOOL IsAddressChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

} // namespace

CString CHMScpClient::Parameters(const DeviceInfo& device, const CString& fileName, const CString& folder)
{
    CString source = device.loginId + "@" + device.ip + ":" + "/tmp/cnf/" + fileName;
    return "-pw " + QuoteCommandArgument(device.loginPassword) + " -2 " + " -q " + QuoteCommandArgument(source) + " " + "\"" +
           folder + "\"" + " ";
}

CString CHMScpClient::ReadKnownHosts()
{
    RegistryKey key;
    if (!key.Open(HKEY_CURRENT_USER, HM_SCP_HOST_KEY_CACHE, KEY_READ))
        return CString();
    CString text;
    char name[1024];
    for (DWORD index = 0;; ++index) {
        // Set again on each round, because the call overwrites it with the length of the name it
        // returned.
        DWORD length = sizeof name;
        LONG status = ::RegEnumValueA(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            continue;   // a name longer than any address entry: not one of ours to match
        // ERROR_NO_MORE_ITEMS past the last value ends the loop here, as does any failure.
        if (status != ERROR_SUCCESS)
            break;
        text += CString(name) + "|";
    }
    return text;
}

BOOL CHMScpClient::IsKnownHost(const CString& knownHosts, const CString& ip)
{
    if (ip.IsEmpty())
        return FALSE;
    CString wanted = ip + "|";
    for (int at = knownHosts.Find(wanted); at >= 0; at = knownHosts.Find(wanted, at + 1)) {
        if (at == 0 || !IsAddressChar(knownHosts[at - 1]))
            return TRUE;
    }
    return FALSE;
}

CHMScpClient::Result CHMScpClient::Run(const CString& program, const CString& parameters, BOOL hidden,
                                       HANDLE stop)
{
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = program;
    info.lpParameters = parameters;
    info.lpDirectory = "";
    info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    if (!::ShellExecuteExA(&info) || info.hProcess == nullptr)
        return NOT_STARTED;
    HANDLE waits[2] = {info.hProcess, stop};
    // With no stop event, only the process handle is waited on.
    DWORD count = stop != nullptr ? 2 : 1;
    Result result = ENDED;
    // Only WAIT_OBJECT_0, the process ending by itself, counts as ENDED. The stop event or a
    // failed wait ends the process.
    if (::WaitForMultipleObjects(count, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        ::TerminateProcess(info.hProcess, 1);
        ::WaitForSingleObject(info.hProcess, 5000);
        // Waits at most 5 s, so a client slow to die cannot hold the caller forever.
        result = STOPPED;
    }
    ::CloseHandle(info.hProcess);
    return result;
}
