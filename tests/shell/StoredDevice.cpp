/*
 * Fills one device record and one port record with fixed values and hands both to the process-wide
 * data manager after it prepares its data folders. The port is appended only once the device
 * section has been written.
 */
#include "tests/shell/StoredDevice.h"

#include "manager/datastore/HMDataManager.h"

namespace shelltest {

bool StoreDeviceWithPort(const std::string& name, const std::string& ip, const std::string& portTitle, int tcpPort)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->InitDataFolders();
    DeviceInfo device;
    device.name = name.c_str();
    device.ip = ip.c_str();
    if (!data->WriteDeviceSection(DEVICE_KIND_REL, &device))
        return false;
    PortInfo port;
    port.Reset();
    port.port = "1";
    port.benable = "1";
    port.protocol = "0";
    port.destport = std::to_string(tcpPort).c_str();
    port.porttitle = portTitle.c_str();
    port.device_ip = ip.c_str();
    // AppendPort's result is compared with FALSE to turn it into a bool.
    return data->AppendPort(DEVICE_KIND_REL, name.c_str(), port) != FALSE;
}

} // namespace shelltest
