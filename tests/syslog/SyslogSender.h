#pragma once
// Real syslog datagrams to 127.0.0.1:514, sent from a Python socket on the Linux side as a device's
// syslog client sends them (tests/syslog/send_syslog.py).

#include <string>
#include <vector>

namespace syslogtest {

// The datagrams in order, from one Python program; false when it did not run to its end.
bool SendFromPython(const std::vector<std::string>& datagrams);

} // namespace syslogtest
