// The data store's own operations at 50 to 500 devices, beside a plain read of the same bytes.
// Run by hand under Wine (it is no test and sets no limits):
//   tools/wine-run.sh build/x86_64/bench/bench_datastore.exe [largest N]
// Each real device has 32 ports; there is one virtual device for every ten real ones, holding
// copies of three ports from each of ten real devices, so one real device is copied into one
// virtual device. Figures are milliseconds a call, the best of several runs (the machine's other
// work only ever adds time).
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Ports written to each real device; the last one is titled Port 32.
const int kPortsPerDevice = 32;
// Runs for each measurement; only the fastest one counts.
const int kRuns = 11;

// Milliseconds read from the performance counter. The frequency is fixed, so it is queried once,
// at the first call.
double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The shortest time of a call over several runs; prepare runs untimed before each.
double Best(const std::function<void()>& call, const std::function<void()>& prepare = nullptr)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        if (prepare)
            prepare();
        double start = Now();
        call();
        times.push_back(Now() - start);
    }
    return *std::min_element(times.begin(), times.end());
}

// Formats up to two integers; a format that uses one simply ignores the second.
CString Text(const char* format, int a, int b = 0)
{
    CString text;
    text.Format(format, a, b);
    return text;
}

CString RealName(int n) { return Text("core%04d", n); }
CString VirtualName(int n) { return Text("lab%03d", n); }
// Spreads devices over the last two octets, 200 to a block. Example: device 450 gets 10.1.2.51.
CString Address(int n) { return Text("10.1.%d.%d", n / 200, n % 200 + 1); }

DeviceInfo MakeDevice(const CString& name, const CString& ip)
{
    DeviceInfo device;
    device.name = name;
    device.model = "HX-3200";
    device.ip = ip;
    device.mac = "00-1A-2B-3C-4D-5E";
    device.version = "2.4.1";
    device.loginId = "admin";
    device.loginPassword = "secret";
    device.memo = "rack 4, row 2<EN>console cabling checked";
    return device;
}

PortInfo MakePort(const CString& ip, int number)
{
    PortInfo port;
    port.Reset();
    port.device_ip = ip;
    port.device_mac = "00-1A-2B-3C-4D-5E";
    port.device_ver = "2.4.1";
    port.porttitle = Text("Port %d", number + 1);
    port.port = Text("%d", number);
    port.benable = "1";
    port.baudrate = "9600";
    port.stopbits = "1";
    port.databits = "8";
    port.parity = "0";
    port.flowcontrol = "0";
    port.destip = "0.0.0.0";
    port.localport = Text("%d", 7001 + number);
    port.memo = "spare";
    return port;
}

// Owns its entries: each is a heap copy, and the destructor hands them all to FreePortList.
class PortList {
public:
    ~PortList() { CHMDataManager::FreePortList(&list); }
    void Add(const PortInfo& port) { list.AddTail(new PortInfo(port)); }
    CPtrList list;
};

// Reads at most limit bytes, in 64 KB chunks, with the file shared for both reading and writing. A
// file that cannot be opened gives the same empty string as an empty file.
std::string ReadBytes(const CString& path, DWORD limit = 0xFFFFFFFF)
{
    std::string bytes;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    // Each read is clipped to what is left of the limit, so a section read stops at its last byte.
    while (bytes.size() < limit) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(sizeof buffer, limit - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(file, buffer, want, &got, nullptr) || got == 0)
            break;
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

// Replaces the whole file. A failed open or write is not reported.
void WriteBytes(const CString& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The bytes of the stored device section: its nine lines and their ends.
DWORD SectionBytes(const std::string& bytes)
{
    // Counts bytes up to and including the ninth newline; a file with fewer lines gives its full
    // size. Example: nine lines of 10 bytes, each ending in CR LF, give 108.
    size_t at = 0;
    for (int line = 0; line < 9 && at != std::string::npos; ++line) {
        at = bytes.find('\n', at);
        if (at != std::string::npos)
            ++at;
    }
    return static_cast<DWORD>(at == std::string::npos ? bytes.size() : at);
}

// Counts position reports only, so Run can show how many reports an operation makes.
class CountingProgress : public CHMDataManager::ProgressSink {
public:
    void SetRange(int, int) override {}
    void SetPos(int) override { ++reports; }
    int reports = 0;
};

class Bench {
public:
    explicit Bench(CHMDataManager* store) : m_store(store) {}

    void Fill(int count)
    {
        // Starts from an empty data folder, then writes real devices, virtual devices and both
        // group files. Virtual device v copies ports 0 to 2 of real devices 10v to 10v+9. With 50
        // devices, that gives 5 virtual devices of 30 ports each.
        Clear();
        m_count = count;
        for (int n = 0; n < count; ++n) {
            DeviceInfo device = MakeDevice(RealName(n), Address(n));
            m_store->WriteDeviceSection(DEVICE_KIND_REL, &device);
            PortList ports;
            for (int p = 0; p < kPortsPerDevice; ++p)
                ports.Add(MakePort(Address(n), p));
            m_store->AppendPorts(DEVICE_KIND_REL, device.name, &ports.list);
        }
        // There is always at least one virtual device. With fewer than ten real devices, it copies
        // from all of them.
        for (int v = 0; v < std::max(1, count / 10); ++v) {
            DeviceInfo device = MakeDevice(VirtualName(v), "");
            m_store->WriteDeviceSection(DEVICE_KIND_VTL, &device);
            PortList ports;
            for (int k = 0; k < 10 && v * 10 + k < count; ++k)
                for (int p = 0; p < 3; ++p)
                    ports.Add(MakePort(Address(v * 10 + k), p));
            m_store->AppendPorts(DEVICE_KIND_VTL, device.name, &ports.list);
        }
        WriteGroupFile(DEVICE_KIND_REL, count, RealName);
        WriteGroupFile(DEVICE_KIND_VTL, std::max(1, count / 10), VirtualName);
    }

    // Every device of the kind straight below the tree's branch, as the tree stores it.
    void WriteGroupFile(int kind, int count, CString (*name)(int))
    {
        // One CHILD link opens the branch and NEXT links each following sibling. PARENT, then
        // LAST, close the branch and the file.
        std::string lines = "GRP_DVI_LINK=CHILD\r\n";
        for (int n = 0; n < count; ++n) {
            if (n > 0)
                lines += "GRP_DVI_LINK=NEXT\r\n";
            lines += "GRP_DVI_NAME=" + name(n).str() + "\r\nGRP_DVI_ATTR=16777216\r\n[/DIVIDE-GRP]\r\n";
        }
        lines += "GRP_DVI_LINK=PARENT\r\n[/DIVIDE-GRP]\r\nGRP_DVI_LINK=LAST\r\n[/DIVIDE-GRP]\r\n";
        WriteBytes(m_store->GetGroupFilePath(kind), lines);
    }

    void Run(std::map<std::string, std::vector<double>>* table)
    {
        // The floor rows time plain reads of the same REL device files, both whole and only up to
        // the end of their device section, as a baseline for the store's own calls.
        CStringArray names;
        m_store->ListDeviceFiles(DEVICE_KIND_REL, names);
        std::vector<CString> paths;
        std::vector<DWORD> sections;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            paths.push_back(m_store->GetDataFilePath(names[i]));
            sections.push_back(SectionBytes(ReadBytes(paths.back())));
        }
        auto add = [table](const char* row, double ms) { (*table)[row].push_back(ms); };

        add("floor: read every device file whole", Best([&] {
                for (const CString& path : paths)
                    ReadBytes(path);
            }));
        add("floor: read every device section", Best([&] {
                for (size_t i = 0; i < paths.size(); ++i)
                    ReadBytes(paths[i], sections[i]);
            }));
        add("ListDeviceFiles", Best([&] {
                CStringArray listed;
                m_store->ListDeviceFiles(DEVICE_KIND_REL, listed);
            }));
        add("IsDeviceIpUsed (address not used)",
            Best([&] { m_store->IsDeviceIpUsed(DEVICE_KIND_REL, "192.168.77.77"); }));
        add("GetDeviceList", Best([&] {
                CPtrList devices;
                m_store->GetDeviceList(DEVICE_KIND_REL, &devices);
                CHMDataManager::FreeDeviceList(&devices);
            }));

        // The single-device operations all use the device in the middle of the list.
        CString middle = RealName(m_count / 2);
        CString middleIp = Address(m_count / 2);
        add("ReadDeviceSection (one device)", Best([&] {
                DeviceInfo device;
                device.name = middle;
                m_store->ReadDeviceSection(DEVICE_KIND_REL, &device);
            }));
        add("GetPortList (one device)", Best([&] {
                PortList ports;
                m_store->GetPortList(DEVICE_KIND_REL, middle, &ports.list);
            }));
        add("ReadPort (last port)", Best([&] {
                PortInfo port;
                // Ports are titled from 1, so Port 32 is the last of 32.
                port.porttitle = Text("Port %d", kPortsPerDevice);
                m_store->ReadPort(DEVICE_KIND_REL, middle, &port);
            }));
        // Port 2 is port number 1, the one changed here.
        PortInfo changed = MakePort(middleIp, 1);
        changed.memo = "changed";
        add("UpdatePort (one device)", Best([&] {
                m_store->UpdatePort(DEVICE_KIND_REL, middle, middleIp, "Port 2", changed);
            }));
        add("UpdatePortEverywhere", Best([&] {
                m_store->UpdatePortEverywhere(middle, middleIp, "Port 2", changed);
            }));
        DeviceInfo device = MakeDevice(middle, middleIp);
        add("WriteDeviceSection (existing)", Best([&] { m_store->WriteDeviceSection(DEVICE_KIND_REL, &device); }));
        add("UpdateDeviceSection (memo)", Best([&] { m_store->UpdateDeviceSection(DEVICE_KIND_REL, middle, &device); }));
        // Number 32 is past the last port. The port is added and then removed, so the file ends
        // each run as it began.
        PortInfo extra = MakePort(middleIp, kPortsPerDevice);
        add("AppendPort + RemovePort", Best([&] {
                m_store->AppendPort(DEVICE_KIND_REL, middle, extra);
                m_store->RemovePort(DEVICE_KIND_REL, middle, middleIp, extra.porttitle);
            }));

        // Before each run every device file is put back, so each run deletes a device that exists.
        // After the row, the files are put back once more for the rows that follow.
        std::map<CString, std::string> saved = SaveDeviceFiles();
        add("DeleteDevice (real, copied in one virtual)",
            Best([&] { m_store->DeleteDevice(DEVICE_KIND_REL, middle); }, [&] { Restore(saved); }));
        Restore(saved);

        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        // The bundle goes to the temp folder. Importing it writes back the data set it was just
        // exported from.
        CString bundle = CString(folder) + "hx-bench.hme";
        CountingProgress exportProgress;
        add("ExportBundle (all)", Best([&] { m_store->ExportBundle(bundle, &exportProgress); }));
        CountingProgress importProgress;
        add("ImportBundle (all)", Best([&] { m_store->ImportBundle(bundle, &importProgress); }));
        // The counters add up over all runs, so dividing by the run count gives reports per call.
        add("progress reports per export", exportProgress.reports / static_cast<double>(kRuns));
        add("progress reports per import", importProgress.reports / static_cast<double>(kRuns));
        DeleteFileA(bundle);
    }

private:
    // Bytes of every device file, keyed by file name.
    std::map<CString, std::string> SaveDeviceFiles()
    {
        std::map<CString, std::string> saved;
        CStringArray names;
        if (ListFiles(m_store->GetProgramFolder() + "data", "DVI_*.dat", names))
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                saved[names[i]] = ReadBytes(m_store->GetDataFilePath(names[i]));
        return saved;
    }

    // Rewrites only files whose bytes differ. A deleted file reads as empty, so it is written back
    // too.
    void Restore(const std::map<CString, std::string>& saved)
    {
        for (const auto& entry : saved) {
            CString path = m_store->GetDataFilePath(entry.first);
            if (ReadBytes(path) != entry.second)
                WriteBytes(path, entry.second);
        }
    }

    // Clears every .dat file from the data folder. The read-only bit is cleared first, because
    // deleting a read-only file fails.
    void Clear()
    {
        CStringArray names;
        if (!ListFiles(m_store->GetProgramFolder() + "data", "*.dat", names))
            return;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            CString path = m_store->GetDataFilePath(names[i]);
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path);
        }
    }

    CHMDataManager* m_store;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number. That leaves no sizes, and only the header is
    // printed.
    int largest = argc > 1 ? atoi(argv[1]) : 500;
    CHMDataManager store;
    store.InitDataFolders();
    Bench bench(&store);
    std::vector<int> sizes;
    for (int n : {50, 100, 200, 500})
        if (n <= largest)
            sizes.push_back(n);

    std::map<std::string, std::vector<double>> table;
    // Each size refills the data folder, so the sizes do not build on each other. Each row gets
    // one value per size, in order.
    for (int n : sizes) {
        bench.Fill(n);
        bench.Run(&table);
    }
    // Rows print in this fixed order, and the names must match those that Run adds.
    std::vector<std::string> rows = {
        "floor: read every device file whole", "floor: read every device section",
        "ListDeviceFiles", "IsDeviceIpUsed (address not used)", "GetDeviceList", "ReadDeviceSection (one device)",
        "GetPortList (one device)", "ReadPort (last port)", "UpdatePort (one device)", "UpdatePortEverywhere",
        "WriteDeviceSection (existing)", "UpdateDeviceSection (memo)", "AppendPort + RemovePort",
        "DeleteDevice (real, copied in one virtual)", "ExportBundle (all)", "ImportBundle (all)",
        "progress reports per export", "progress reports per import"};
    printf("| operation (ms a call) |");
    for (int n : sizes)
        printf(" N=%d |", n);
    printf("\n|---|");
    for (size_t i = 0; i < sizes.size(); ++i)
        printf("---:|");
    printf("\n");
    for (const std::string& row : rows) {
        printf("| %s |", row.c_str());
        for (double value : table[row])
            printf(row.find("reports") != std::string::npos ? " %.0f |" : " %.2f |", value);
        printf("\n");
    }
    return 0;
}
