#pragma once
// A real device record in the data store of the test's program folder, as the probe or the Add
// dialog would leave it, with one enabled telnet port.

#include <string>

namespace shelltest {

// Writes the device (name at ip) and appends its port 1, enabled, telnet, titled portTitle and
// reached on tcpPort; false when the data store refused either.
bool StoreDeviceWithPort(const std::string& name, const std::string& ip, const std::string& portTitle, int tcpPort);

} // namespace shelltest
