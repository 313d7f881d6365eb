#pragma once
// A fresh data store in the test's program folder, and readers of what it stored.

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dstest {

// Removes data, cnf, log and lib below the program folder and the two registry keys of the store.
void ResetProgramFolder();

// The file's lines (CR LF or LF ends removed), deciphered when asked.
std::vector<std::string> FileLines(const std::string& path, bool decipher = true);

// The bytes of lines each ended by CR LF, enciphered when asked.
std::string StoredBytes(const std::vector<std::string>& lines, bool encipher = true);

std::vector<std::string> DeviceSection(const DeviceInfo& device);
std::vector<std::string> PortSection(const PortInfo& port);

DeviceInfo MakeDevice(const char* name, const char* ip);
PortInfo MakePort(const char* deviceIp, const char* title, const char* number);

// A list of PortInfo* that frees its records.
class PortList {
public:
    PortList() = default;
    ~PortList() { CHMDataManager::FreePortList(&list); }
    PortList(const PortList&) = delete;
    PortList& operator=(const PortList&) = delete;
    void Add(const PortInfo& port) { list.AddTail(new PortInfo(port)); }
    std::vector<std::string> Titles() const;
    const PortInfo& At(int index) const;
    int Count() const { return static_cast<int>(list.GetCount()); }
    CPtrList list;
};

class DataStoreTest : public testing::Test {
protected:
    void SetUp() override;

    std::string DataPath(const std::string& name) const { return m_folder + "data\\" + name; }

    std::string m_folder;  // the program folder, ending in "\"
    CHMDataManager m_store;
};

} // namespace dstest
