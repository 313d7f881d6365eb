#pragma once
// The one process-wide data store of HollixManager: devices, ports, groups, settings, the station
// password and the daily manager log, kept in line files below the program folder.
//
// Every file change writes the new content beside the file and moves it into place when complete,
// and the file operations of the whole process are serialised, so worker threads and the user
// interface may call any operation at any time.

#include "framework/Framework.h"
#include "manager/datastore/HMFile.h"
#include "manager/datastore/HMRecords.h"

#include <string>
#include <vector>

// The default terminal face, written as its code page 949 bytes so that the stored bytes do not
// depend on how the source file is encoded.
#define HM_DEFAULT_FONT_NAME "\xB5\xB8\xBF\xF2\xC3\xBC"

class CTreeCtrlEx;
class CTextProgressCtrl;

class CHMDataManager {
public:
    static CHMDataManager* GetInstance();
    // Deletes the process-wide object (application exit).
    static void DeleteInstance();

    CHMDataManager();
    virtual ~CHMDataManager();
    CHMDataManager(const CHMDataManager&) = delete;
    CHMDataManager& operator=(const CHMDataManager&) = delete;

    // First start: the folders data, cnf, log and lib, and the default settings file.
    void InitDataFolders();
    // The program folder, ending in "\" (empty before InitDataFolders).
    CString GetProgramFolder() const { return m_programFolder; }
    // Program folder + "data\" + name.
    CString GetDataFilePath(CString fileName) const;

    // Names that may become part of a file name: not empty, none of \ / : * ? " < > |, no control
    // character, not "." or "..", not ending in a dot or a blank.
    static BOOL IsValidDeviceName(CString name);
    // A MAC text made of hex digit pairs, optionally separated by "-".
    static BOOL IsValidMacText(CString mac);
    // Program folder + "cnf\" + MAC text, or an empty text for a MAC text that is not valid.
    CString GetConfigFolder(CString mac) const;

    // Settings file.
    CString GetLogPath();
    void SetLogPath(CString folder);
    CString GetXManagerPath();
    void SetXManagerPath(CString path);
    CString GetRemoteAccessPath();
    void SetRemoteAccessPath(CString path);
    COLORREF GetTerminalFontColor();
    void SetTerminalFontColor(COLORREF color);
    COLORREF GetTerminalBackColor();
    void SetTerminalBackColor(COLORREF color);
    CString GetTerminalFontName();
    void SetTerminalFontName(CString face);
    int GetTerminalFontSize();
    void SetTerminalFontSize(int size);
    CString GetExternalTerminalPath();
    void SetExternalTerminalPath(CString path);
    int GetExternalTerminalUse();
    void SetExternalTerminalUse(CString use);
    CString GetExternalTerminalParam();
    void SetExternalTerminalParam(CString param);

    // Registry of the current user.
    CString GetSyslogPath();
    void SetSyslogPath(CString folder);
    DWORD GetSyslogPeriod();
    void SetSyslogPeriod(DWORD days);
    CString GetSyslogPattern();
    void SetSyslogPattern(CString patterns);
    BOOL GetPingCheck();
    void SetPingCheck(BOOL on);
    DWORD GetPingCheckTime();
    void SetPingCheckTime(DWORD milliseconds);

    // Station password (delf.dat, enciphered, read-only and hidden between calls). Empty when the
    // file cannot be read; the dialogs ask ReadPassword, which tells that apart.
    CString GetPassword();
    // FALSE when the password file is there but cannot be read or holds no password line. A missing
    // file is made with the default password.
    BOOL ReadPassword(CString* password);
    // TRUE when the password was stored.
    BOOL SetPassword(CString password);

    // Manager log: one file a day in the log folder.
    void WriteLog(CString text);
    BOOL LogFileExists(CTime date);
    BOOL ReadLogFile(CTime date, CString* text, int firstLine, int lastLine);
    BOOL DeleteLogFile(CTime date);
    CString GetLogFilePath(CTime date);

    // Device files.
    BOOL CopyFileCiphered(CString destination, CString source);
    BOOL IsDeviceIpUsed(int kind, CString ip);
    CString DeviceNameFromFileName(int kind, CString fileName);
    BOOL ListDeviceFiles(int kind, CStringArray& names);
    BOOL WriteDeviceSection(int kind, DeviceInfo* device);
    BOOL ReadDeviceSection(int kind, DeviceInfo* device);
    // The list holds DeviceInfo* made with new; its holder deletes them.
    BOOL GetDeviceList(int kind, CPtrList* devices);
    BOOL DeleteDevice(int kind, CString name);
    BOOL UpdateDeviceSection(int kind, CString oldName, DeviceInfo* device);
    BOOL RemoveAllPorts(int kind, CString name);
    CString GetDeviceFilePath(int kind, CString name) const;

    // Port sections. Lists hold PortInfo* made with new; their holder deletes them.
    BOOL AppendPort(int kind, CString name, const PortInfo& port);
    BOOL AppendPorts(int kind, CString name, CPtrList* ports);
    BOOL ReadPort(int kind, CString name, PortInfo* port);
    BOOL GetPortList(int kind, CString name, CPtrList* ports);
    BOOL RemovePort(int kind, CString name, CString deviceIp, CString portTitle);
    BOOL UpdatePort(int kind, CString name, CString deviceIp, CString portTitle, const PortInfo& port);
    BOOL UpdatePortEverywhere(CString name, CString deviceIp, CString portTitle, const PortInfo& port);

    // Device configuration parsing.
    BOOL ParseSystemCnf(CString path, DeviceInfo* device, CPtrList* ports);
    BOOL ParseRedirectCnf(CString path, DeviceInfo* device, CPtrList* ports);
    int MakeUniquePortTitle(CPtrList* ports, CString title, int firstNumber);
    int GetPortBlockCount() const { return m_portBlockCount; }
    // For a caller that parsed but will not append.
    void ClearPortBlockCount() { m_portBlockCount = 0; }

    // Group tree files (plain lines): the branch below an item of the device tree.
    void SaveGroupTree(int kind, CTreeCtrlEx* tree, HTREEITEM branch);
    // FALSE when the group file is there but could not be read (a missing one reads as empty).
    BOOL LoadGroupTree(int kind, CTreeCtrlEx* tree, HTREEITEM parent);
    // Appends the records of the item (and its subtree) to the group file.
    void WriteGroupNode(CString path, CTreeCtrlEx* tree, HTREEITEM item, BOOL isBranchRoot);
    // Inserts the items of the group file below the parent; never climbs above it.
    BOOL ReadGroupNodes(CString path, CTreeCtrlEx* tree, HTREEITEM parent);
    CString GetGroupFilePath(int kind) const;

    // Export and import bundle of every group and device file. The progress control may be null.
    BOOL ExportData(CString bundlePath, CTextProgressCtrl* progress);
    BOOL ImportData(CString bundlePath, CTextProgressCtrl* progress);
    // The same with any receiver of the progress.
    class ProgressSink {
    public:
        virtual ~ProgressSink() = default;
        virtual void SetRange(int lower, int upper) = 0;
        virtual void SetPos(int position) = 0;
        // Asked between steps: TRUE ends the work there, changing nothing it has not finished.
        virtual BOOL IsCancelled() const { return FALSE; }
    };
    BOOL ExportBundle(CString bundlePath, ProgressSink* progress);
    BOOL ImportBundle(CString bundlePath, ProgressSink* progress);
    // A name that a bundle may bring: a bare GRP_*.dat or DVI_*.dat file name.
    static BOOL IsBundleFileName(CString name);

    // Removes every record of a list of PortInfo* (or DeviceInfo*) and empties it.
    static void FreePortList(CPtrList* ports);
    static void FreeDeviceList(CPtrList* devices);

private:
    typedef CHMFile::Lines Lines;

    CString SettingsPath() const;
    CString ReadSetting(LPCSTR key);
    void StoreSetting(LPCSTR key, CString value);
    void ReplaceSetting(LPCSTR key, CString value);
    CString ReadProgramPathSetting(LPCSTR key);
    COLORREF ReadColor(LPCSTR key, COLORREF fallback);
    static CString FormatColor(COLORREF color);
    CString DefaultLogFolder() const;

    std::string Enc(const std::string& line) const;
    std::string Dec(const std::string& line) const;
    // The stored lines (or bytes) of the existing file of a device, found by kind and name, in one
    // open; its path is handed back for the write. The caller holds the file lock across the change.
    BOOL ReadDeviceLines(int kind, const CString& name, CString* path, Lines* stored);
    BOOL ReadDeviceBytes(int kind, const CString& name, CString* path, std::string* bytes);
    // Every closed port section of the stored lines, as GetPortList hands them out.
    void CollectPorts(const Lines& stored, CPtrList* ports) const;
    bool MayHoldAddress(const std::string& bytes, const std::vector<CString>& addresses) const;
    void DropFromVirtualDevices(const CPtrList& realPorts);
    BOOL ReplacePortSections(const CString& path, const Lines& stored, CPtrList* ports);
    BOOL RewritePortLines(const CString& path, const Lines& stored, const CString& deviceIp,
                          const CString& portTitle, const PortInfo* replacement);
    void AppendPortLines(const PortInfo& port, Lines* lines) const;
    struct ImportedFile {
        CString name;
        CString temp;  // staged beside the data files
    };
    BOOL CommitImport(const CString& folder, const std::vector<ImportedFile>& sections);
    void CollectGroupNode(CTreeCtrlEx* tree, HTREEITEM item, bool isBranchRoot, Lines* lines);
    bool IsInsideDataFolder(const CString& path) const;
    void AppendPortKeyLines(const PortInfo& port, Lines* lines) const;
    BOOL RewritePorts(int kind, CString name, CString deviceIp, CString portTitle, const PortInfo* port);
    BOOL RewriteWithPorts(int kind, CString name, CPtrList* ports);
    BOOL ReadConfigLines(const CString& path, std::vector<std::pair<std::string, std::string>>* pairs,
                         bool* opened);

    CString m_programFolder;
    CHMFile m_file;
    int m_cipher = 1;
    int m_portBlockCount = 0;
};
