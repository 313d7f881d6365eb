#pragma once
// Real syslog datagrams to 127.0.0.1:514, sent from a Python socket on the Linux side as a device's
// syslog client sends them (tests/syslog/send_syslog.py), or from this process when one must arrive
// within milliseconds of a step.

#include <string>
#include <vector>

namespace syslogtest {

// The datagrams in order, from one Python program; false when it did not run to its end.
bool SendFromPython(const std::vector<std::string>& datagrams);

// One datagram from a socket of this process: no program to start between the step and its arrival.
bool SendFromHere(const std::string& datagram);

} // namespace syslogtest
