#include "manager/devices/HMGetParametersWorker.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMFile.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMScpClient.h"

namespace {

const char* const kFileNames[] = {"system.cnf", "redirect.cnf"};

// The manager log keeps one line per entry: the line ending of the log edit stays out of it.
CString WithoutLineEnd(CString line)
{
    line.TrimRight("\r\n");
    return line;
}

// Owns the port records a parse makes.
class PortListHolder {
public:
    ~PortListHolder() { CHMDataManager::FreePortList(&ports); }
    CPtrList ports;
};

} // namespace

CHMGetParametersWorker::CHMGetParametersWorker(HWND window, HANDLE stop, const std::vector<DeviceInfo>& devices)
    : m_window(window), m_stop(stop), m_devices(devices)
{
}

BOOL CHMGetParametersWorker::Stopped() const
{
    return m_stop != nullptr && ::WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0;
}

void CHMGetParametersWorker::Run()
{
    m_program = CHMDataManager::GetInstance()->GetProgramFolder() + "lib" + "\\" + "scpclient.exe";
    m_knownHosts = CHMScpClient::ReadKnownHosts();
    for (const DeviceInfo& device : m_devices) {
        if (Stopped() || !FetchDevice(device))
            return;
    }
    ::PostMessageA(m_window, WM_HM_WORKER_DONE, 0, reinterpret_cast<LPARAM>(new CString(m_summary)));
}

void CHMGetParametersWorker::PostLine(const CString& line)
{
    CString* text = new CString(line);
    if (!::PostMessageA(m_window, WM_HM_WORKER_LOG, 0, reinterpret_cast<LPARAM>(text)))
        delete text;
}

void CHMGetParametersWorker::Report(const CString& line, const DeviceInfo& device)
{
    CHMDataManager::GetInstance()->WriteLog(WithoutLineEnd(line) + " " + device.name);
    PostLine(line);
}

// A copy that fails because the client never ran says so, and where the client was looked for.
void CHMGetParametersWorker::ReportClientNotStarted(const DeviceInfo& device)
{
    if (FileExists(m_program))
        Report("The SCP client could not be started: " + m_program + "\r\n", device);
    else
        Report("The SCP client is missing: " + m_program + "\r\n", device);
}

BOOL CHMGetParametersWorker::FetchFile(const DeviceInfo& device, const CString& folder, const CString& fileName,
                                       BOOL* copied)
{
    *copied = FALSE;
    CString copy = folder + "\\" + fileName;
    // A MAC that names no folder of its own fetches nothing: its work folder would be cnf itself.
    if (!folder.IsEmpty()) {
        BOOL hidden = CHMScpClient::IsKnownHost(m_knownHosts, device.ip);
        CHMScpClient::Result result =
            CHMScpClient::Run(m_program, CHMScpClient::Parameters(device, fileName, folder), hidden, m_stop);
        if (result == CHMScpClient::STOPPED)
            return FALSE;
        if (result == CHMScpClient::NOT_STARTED)
            ReportClientNotStarted(device);
        *copied = FileExists(copy) && CHMDataManager::GetInstance()->CopyFileCiphered(copy + ".dat", copy);
    }
    CString line = (*copied ? "Copy success! " : "Copy fail! ") + device.ip + "   " + "File:" + fileName + "\r\n";
    Report(line, device);
    if (!folder.IsEmpty())
        ::DeleteFileA(copy);
    ::PostMessageA(m_window, WM_HM_WORKER_PROGRESS, ++m_step, 0);
    return TRUE;
}

BOOL CHMGetParametersWorker::FetchDevice(const DeviceInfo& device)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString folder = data->GetConfigFolder(device.mac);
    if (!folder.IsEmpty()) {
        DeleteFolder(folder);
        ::CreateDirectoryA(folder, nullptr);
    }
    data->WriteLog("Starting get parameters : " + device.name);
    int copies = 0;
    for (const char* fileName : kFileNames) {
        BOOL copied = FALSE;
        if (Stopped() || !FetchFile(device, folder, fileName, &copied))
            return FALSE;
        copies += copied ? 1 : 0;
    }
    BOOL changed = copies == 2 && StoreParameters(device, folder);
    CString line = (changed ? "Change success! " : "Change fail! ") + device.ip + " Parameters  " + "\r\n";
    m_summary += line;
    PostLine(line);
    data->WriteLog(WithoutLineEnd(line));
    return TRUE;
}

BOOL CHMGetParametersWorker::StoreParameters(DeviceInfo device, const CString& folder)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    // Held across the whole rebuild: no other thread sees the device gone or its port-block count
    // set between the parse and the append.
    CHMFile::Lock lock;
    PortListHolder parsed;
    BOOL stored = data->DeleteDevice(DEVICE_KIND_REL, device.name) &&
                  data->WriteDeviceSection(DEVICE_KIND_REL, &device) &&
                  data->ParseSystemCnf(folder + "\\" + kFileNames[0] + ".dat", &device, &parsed.ports) &&
                  data->ParseRedirectCnf(folder + "\\" + kFileNames[1] + ".dat", &device, &parsed.ports) &&
                  data->UpdateDeviceSection(DEVICE_KIND_REL, device.name, &device) &&
                  data->AppendPorts(DEVICE_KIND_REL, device.name, &parsed.ports);
    // A count left from the parse would cut the ports of the next append of any device.
    if (!stored)
        data->ClearPortBlockCount();
    return stored;
}
